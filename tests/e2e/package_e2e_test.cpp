// The Debian package: cpack makes it from this build, its control file and contents are
// checked, and it is installed into a scratch root, run there and removed again.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

namespace fs = std::filesystem;

// The command's standard output; `ok` says whether it ended with exit code 0.
std::string Output(const std::string& command, bool* ok = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = ::pclose(p);
  if (ok) *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return out;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// Every file and link below `dir`, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& dir) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (!e.is_directory() || e.is_symlink())
      files.insert(e.path().lexically_relative(dir).string());
  return files;
}

const char kSbinPath[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin ";

// Makes the package of this build in `dir` with cpack and returns its path. One cpack at a
// time: each builds the tree first, and two makes in one tree at once get in each other's way.
std::string MakeDeb(const TempDir& dir) {
  const int lock = ::open((std::string(KESTROL_BUILD_DIR) + "/cpack-test.lock").c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock >= 0) ::flock(lock, LOCK_EX);
  struct Unlock {
    int fd;
    ~Unlock() {
      if (fd >= 0) ::close(fd);
    }
  } unlock{lock};
  bool ok = false;
  const std::string log = Output(std::string("cd '") + KESTROL_BUILD_DIR + "' && '" +
                                     KESTROL_CPACK + "' -G DEB -B '" + dir.path() + "' 2>&1",
                                 &ok);
  EXPECT_TRUE(ok) << log;
  const std::string arch = Trimmed(Output("dpkg --print-architecture"));
  const std::string deb = dir.path() + "/kestrol_1.1_" + arch + ".deb";
  EXPECT_TRUE(fs::exists(deb)) << log;
  return deb;
}

const char* const kSamples[] = {"ABBS.LST",   "AVAILIST.LST", "BBBS.LST",    "FBUTIL.LST",
                                "FEBBS.LST",  "LISTEM.LST",   "MAXIMUS.LST", "MBBS.LST",
                                "PCBOARD.LST", "README"};

TEST(Package, CpackMakesADebThatInstallsRunsAndRemovesCleanly) {
  if (Output("command -v dpkg-deb").empty()) GTEST_SKIP() << "dpkg-deb is not installed";
  TempDir dir;
  bool ok = false;
  const std::string deb = MakeDeb(dir);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const std::string arch = Trimmed(Output("dpkg --print-architecture"));

  auto field = [&](const char* name) {
    return Trimmed(Output("dpkg-deb -f '" + deb + "' " + name));
  };
  EXPECT_EQ(field("Package"), "kestrol");
  EXPECT_EQ(field("Version"), "1.1");
  EXPECT_EQ(field("Architecture"), arch);
  const std::string depends = field("Depends");
  EXPECT_NE(depends.find("libncursesw6"), std::string::npos) << depends;
  EXPECT_NE(depends.find("libc6"), std::string::npos) << depends;
  EXPECT_FALSE(field("Maintainer").empty());
  EXPECT_FALSE(field("Description").empty());

  const std::string contents = Output("dpkg-deb -c '" + deb + "'");
  for (const char* entry :
       {" ./usr/bin/kestrol -> ../lib/kestrol/kestrol\n", " ./usr/lib/kestrol/kestrol\n",
        " ./usr/lib/kestrol/README.NOW\n", " ./usr/lib/kestrol/INSTALLED\n",
        " ./usr/share/man/man1/kestrol.1.gz\n", " ./usr/share/doc/kestrol/copyright\n",
        " ./usr/share/doc/kestrol/changelog.gz\n", " ./usr/share/kestrol/samples/BBBS.LST\n"})
    EXPECT_NE(contents.find(entry), std::string::npos) << entry << " in\n" << contents;

  if (::geteuid() != 0) GTEST_SKIP() << "installing into a scratch root needs root";
  // A dpkg database of its own: nothing of this system is touched, its libraries are not there
  // (so the dependencies are overridden) and the program runs on the system's.
  const fs::path root = fs::path(dir.path()) / "root";
  fs::create_directories(root / "var/lib/dpkg/info");
  fs::create_directories(root / "var/lib/dpkg/updates");
  dir.Write("root/var/lib/dpkg/status", "");
  dir.Write("root/var/lib/dpkg/available", "");
  const std::string dpkg = std::string(kSbinPath) + "dpkg --root='" + root.string() + "' ";
  ASSERT_TRUE((Output(dpkg + "--force-depends -i '" + deb + "' 2>&1", &ok), ok));
  std::set<std::string> files{"bin/kestrol",
                              "lib/kestrol/INSTALLED",
                              "lib/kestrol/README.NOW",
                              "lib/kestrol/kestrol",
                              "share/doc/kestrol/changelog.gz",
                              "share/doc/kestrol/copyright",
                              "share/lintian/overrides/kestrol",
                              "share/man/man1/kestrol.1.gz"};
  for (const char* sample : kSamples) files.insert(std::string("share/kestrol/samples/") + sample);
  EXPECT_EQ(FilesBelow(root / "usr"), files);
  EXPECT_EQ(Output("cmp '" + (root / "usr/share/kestrol/samples/BBBS.LST").string() + "' '" +
                   KESTROL_SAMPLES_DIR + "/BBBS.LST' && echo same"),
            "same\n");
  EXPECT_EQ(Output((root / "usr/bin/kestrol").string() + " --version"), "kestrol v1.1\n");
  EXPECT_EQ(Output("cmp '" + (root / "usr/lib/kestrol/README.NOW").string() + "' '" +
                   KESTROL_SOURCE_DIR + "/README.NOW' && echo same"),
            "same\n");

  const std::string removed = Output(dpkg + "--purge kestrol 2>&1", &ok);
  ASSERT_TRUE(ok) << removed;
  EXPECT_FALSE(fs::exists(root / "usr")) << "every file and directory the package brought is gone";
  EXPECT_NE(Output(dpkg + "-s kestrol 2>&1").find("not installed"), std::string::npos);
}

// What a distribution asks of a package: lintian finds no error and no warning (the overrides
// it honours are in packaging/lintian-overrides, each with its reason).
TEST(Package, LintianFindsNoErrorOrWarning) {
  if (Output("command -v dpkg-deb").empty()) GTEST_SKIP() << "dpkg-deb is not installed";
  if (Output("command -v lintian").empty())
    GTEST_SKIP() << "lintian is not installed (Debian package lintian, in tools/deps --tests)";
  TempDir dir;
  const std::string deb = MakeDeb(dir);
  ASSERT_FALSE(::testing::Test::HasFailure());
  bool ok = false;
  const std::string said =
      Output("lintian --allow-root --fail-on error,warning '" + deb + "' 2>&1", &ok);
  EXPECT_TRUE(ok) << said;
  const std::string lines = "\n" + said;
  EXPECT_EQ(lines.find("\nE: "), std::string::npos) << said;
  EXPECT_EQ(lines.find("\nW: "), std::string::npos) << said;
}

}  // namespace
}  // namespace kestrol::e2e
