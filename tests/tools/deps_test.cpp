// tools/deps against fakes of dpkg-query, id, clang and apt-get placed first on PATH: which
// packages each set asks for, what another user is told, and what root runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string out, err;
};

// Runs `argv` with exactly the environment `env`, stdin from /dev/null.
Outcome Run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const TempDir& dir) {
  const std::string outPath = dir.path() + "/stdout", errPath = dir.path() + "/stderr";
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  args.push_back(nullptr);
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  Outcome o;
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = ReadFile(outPath).value_or("");
  o.err = ReadFile(errPath).value_or("");
  return o;
}

void Script(const TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.Write(name, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
}

// A system of the given user, installed packages and clang version (empty: no clang), with apt's
// package lists present or not. apt-get only logs what it is asked and answers as apt does.
struct FakeSystem {
  TempDir bin, lists, work;
  std::string uid = "1000", installed, clang;

  FakeSystem() {
    Script(bin, "dpkg-query",
           "for p; do :; done\n"
           "case \" $FAKE_INSTALLED \" in *\" $p \"*) printf 'install ok installed' ;;\n"
           "  *) echo \"dpkg-query: no packages found matching $p\" >&2; exit 1 ;; esac\n");
    Script(bin, "id", "echo \"$FAKE_UID\"\n");
    Script(bin, "clang",
           "[ -n \"$FAKE_CLANG\" ] || exit 127\n"
           "echo \"Debian clang version $FAKE_CLANG\"\necho 'Target: x86_64-pc-linux-gnu'\n");
    Script(bin, "apt-get",
           "echo \"apt-get $*\" >>\"$FAKE_LOG\"\n"
           "echo \"Reading package lists...\"\n"
           "[ \"$1\" = install ] || exit 0\n"
           "echo 'debconf: delaying package configuration, since apt-utils is not installed' >&2\n"
           "echo \"Setting up $3 ...\"\n");
  }
  void WithLists() const {
    lists.Write("deb.debian.org_debian_dists_bookworm_main_binary-amd64_Packages.lz4", "x");
  }
  std::string AptLog() const { return ReadFile(work.path() + "/apt.log").value_or(""); }

  Outcome Deps(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"/bin/bash", std::string(KESTROL_SOURCE_DIR) + "/tools/deps"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv,
               {"PATH=" + bin.path() + ":/usr/bin:/bin", "FAKE_UID=" + uid,
                "FAKE_INSTALLED=" + installed, "FAKE_CLANG=" + clang,
                "FAKE_LOG=" + work.path() + "/apt.log", "KESTROL_APT_LISTS=" + lists.path()},
               work);
  }
};

const std::string kBuild = "g++ cmake make pkg-config libncurses-dev libpcre2-dev";
const std::string kTestsAdd =
    "dpkg-dev libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux valgrind regina-rexx "
    "clang lintian";

TEST(Deps, AnotherUserIsToldTheCommandForRootWithTheUpdateAndNothingRuns) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string installed, clang;
    std::string missing;
  } cases[] = {
      {"a fresh system, building only", {}, "", "", kBuild},
      {"a fresh system, with the tests",
       {"--tests"},
       "",
       "",
       kBuild + " " + kTestsAdd + " libclang-rt-dev"},
      {"the build set installed: the tests' packages, clang 16's runtime",
       {"--tests"},
       kBuild + " clang",
       "16",
       "dpkg-dev libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux valgrind "
       "regina-rexx lintian libclang-rt-16-dev"},
      {"building needs only the compiler when the rest is there",
       {},
       "cmake make pkg-config libncurses-dev libpcre2-dev libgtest-dev",
       "14",
       "g++"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem sys;
    sys.installed = c.installed;
    sys.clang = c.clang;
    const Outcome o = sys.Deps(c.args);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "kestrol: missing Debian packages: " + c.missing +
                         "\n"
                         "kestrol: install them as root, then try again (as root after "
                         "`su -`, without sudo):\n"
                         "    sudo sh -c 'apt-get update && apt-get install " +
                         c.missing + "'\n");
    EXPECT_EQ(sys.AptLog(), "");
  }
}

// The printed command, pasted as it stands, runs both apt-get calls under sudo.
TEST(Deps, ThePrintedCommandRunsWholeUnderSudo) {
  FakeSystem sys;
  const Outcome o = sys.Deps({"--package"});
  EXPECT_EQ(o.code, 1);
  const std::size_t at = o.err.find("    sudo ");
  ASSERT_NE(at, std::string::npos) << o.err;
  const std::string command = o.err.substr(at + 4, o.err.find('\n', at) - at - 4);
  Script(sys.bin, "sudo", "UNDER_SUDO=as-root exec \"$@\"\n");
  Script(sys.bin, "apt-get", "echo \"apt-get $* ${UNDER_SUDO:-as-the-user}\" >>\"$FAKE_LOG\"\n");
  const Outcome ran = kestrol::e2e::Run({"/bin/sh", "-c", command},
                          {"PATH=" + sys.bin.path() + ":/usr/bin:/bin",
                           "FAKE_LOG=" + sys.work.path() + "/apt.log"},
                          sys.work);
  EXPECT_EQ(ran.code, 0) << ran.err;
  EXPECT_EQ(sys.AptLog(), "apt-get update as-root\napt-get install " + kBuild + " dpkg-dev as-root\n")
      << command;
}

TEST(Deps, NothingMissingSaysNothing) {
  FakeSystem sys;
  sys.clang = "14";
  sys.installed = kBuild + " " + kTestsAdd + " libclang-rt-14-dev";
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--tests"}}) {
    const Outcome o = sys.Deps(args);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out + o.err, "");
  }
  sys.uid = "0";
  EXPECT_EQ(sys.Deps({"--tests"}).code, 0);
  EXPECT_EQ(sys.AptLog(), "");
}

TEST(Deps, RootUpdatesOnlyWithoutPackageListsAndShowsAptsProgress) {
  for (const bool haveLists : {false, true}) {
    SCOPED_TRACE(haveLists ? "package lists present" : "no package lists");
    FakeSystem sys;
    sys.uid = "0";
    sys.installed = "cmake make pkg-config";
    if (haveLists) sys.WithLists();
    const Outcome o = sys.Deps({});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(sys.AptLog(), std::string(haveLists ? "" : "apt-get update\n") +
                                "apt-get install -y g++ libncurses-dev libpcre2-dev\n");
    EXPECT_EQ(o.out, std::string(haveLists ? "" : "Reading package lists...\n") +
                         "Reading package lists...\nSetting up g++ ...\n");
    EXPECT_EQ(o.err, std::string(haveLists ? ""
                                           : "kestrol: apt has no package lists yet: "
                                             "apt-get update\n") +
                         "kestrol: installing g++ libncurses-dev libpcre2-dev\n");
  }
}

TEST(Deps, AFailingInstallFailsAndAnUnknownOptionIsRefused) {
  FakeSystem sys;
  sys.uid = "0";
  sys.WithLists();
  Script(sys.bin, "apt-get", "echo 'E: Unable to locate package g++' >&2\nexit 100\n");
  EXPECT_EQ(sys.Deps({}).code, 100);
  const Outcome o = sys.Deps({"--test"});
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.err, "usage: tools/deps [--package | --tests]\n");
}

}  // namespace
}  // namespace kestrol::e2e
