#include "core/startup.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "core/fatal.hpp"
#include "core/paths.hpp"
#include "core/run_error.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

const std::string kUsage =
    "\n"
    "BBS- Offline Kestroller   Browse, tag and download   v1.1\n"
    "\n"
    "Usage: KESTROL [c:\\path\\filename.ext]\n"
    "\n";

struct Outcome {
  int code = -1;
  std::string out, err;
};

// Runs the built program with `args` (no terminal, stdin from /dev/null).
Outcome RunBinary(const std::vector<std::string>& args) {
  TempDir dir;
  const std::string outPath = dir / "stdout", errPath = dir / "stderr";
  std::vector<char*> argv{const_cast<char*>(KESTROL_BINARY)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::setsid();  // no controlling terminal: nothing here may reach the test's terminal
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Outcome o;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = ReadFileBytes(outPath);
  o.err = ReadFileBytes(errPath);
  return o;
}

TEST(Program, UsageErrorsComeOnStandardOutputWithExitCode1) {
  TempDir dir;
  const std::string text = dir.Write("letter.txt", "Dear sysop,\r\nplease add more files.\r\n");
  const std::string empty = dir.Write("empty.lst", "");
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {"no argument", {}, "Error: File not found"},
      {"an empty argument", {""}, "Error: File not found"},
      {"a missing file", {dir / "NOSUCH.LST"}, "Error: File not found"},
      {"a directory", {dir.path()}, "Error: File not found"},
      {"a text of no kind", {text}, "Error: Invalid data file"},
      {"an empty file", {empty}, "Error: Invalid data file"},
      {"further arguments are ignored", {text, "NOSUCH.LST"}, "Error: Invalid data file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunBinary(c.args);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, kUsage + c.error + "\n");
    EXPECT_EQ(o.err, "");
  }
}

// StartProgram with a fake interactive part that records what it was given.
struct Harness {
  FileSystem fs;
  std::ostringstream out, err;
  int runs = 0;
  StartupInfo seen;
  std::function<int()> body = [] { return 0; };

  int Start(const std::string& list) {
    const char* argv[] = {"kestrol", list.c_str(), nullptr};
    return StartProgram(
        2, argv, fs,
        [this](const StartupInfo& info, const FileSystem&) {
          ++runs;
          seen = info;
          return body();
        },
        out, err);
  }
};

const std::string kBbbsSample = std::string(KESTROL_SAMPLES_DIR) + "/BBBS.LST";

TEST(StartProgram, HandsTheDetectedListAndThePlacesToTheInteractivePart) {
  Harness h;
  h.body = [] { return 0; };
  EXPECT_EQ(h.Start(kBbbsSample), 0);
  ASSERT_EQ(h.runs, 1);
  EXPECT_EQ(h.seen.ListFileName, kBbbsSample);
  EXPECT_EQ(h.seen.Format, ListFormat::BBBS);
  EXPECT_EQ(h.seen.HomeDir, ProgramDirectory());
  EXPECT_EQ(h.seen.DataDir, h.seen.HomeDir);  // the build directory is writable
  EXPECT_EQ(h.out.str(), "");
  EXPECT_EQ(h.err.str(), "");
}

TEST(StartProgram, AFatalErrorRestoresTheTerminalOnceThenReportsOnStandardError) {
  const struct {
    const char* name;
    std::function<void(Harness&)> setup;
    int code;
    std::string message;  // a part of the message
    int runs;
  } cases[] = {
      {"the list cannot be read",
       [](Harness& h) {
         h.fs.SetFault([](FileOp op, const std::string& path) {
           return op == FileOp::Read && path == kBbbsSample ? EIO : 0;
         });
       },
       100, "Runtime error 100 (disk read error): " + kBbbsSample, 0},
      {"the user's data directory cannot be made",
       [](Harness& h) {
         h.fs.SetFault([](FileOp op, const std::string&) {
           return op == FileOp::Write ? EROFS : op == FileOp::MakeDir ? EACCES : 0;
         });
       },
       5, "/.config/kestrol/", 0},
      {"a file operation fails in the interactive part",
       [](Harness& h) {
         h.body = []() -> int { ThrowFileError(ENOSPC, FileOp::Write, "/tmp/Script.CMD"); };
       },
       101, "Runtime error 101 (disk write error): /tmp/Script.CMD", 1},
      {"memory runs out", [](Harness& h) { h.body = []() -> int { throw std::bad_alloc(); }; }, 203,
       "Runtime error 203 (out of memory)", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    c.setup(h);
    int restored = 0;
    std::string errWhenRestored = "unset";
    SetTerminalRestore([&] {
      ++restored;
      errWhenRestored = h.err.str();
    });
    EXPECT_EQ(h.Start(kBbbsSample), c.code);
    EXPECT_EQ(h.runs, c.runs);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(errWhenRestored, "") << "the message must come after the terminal is restored";
    EXPECT_NE(h.err.str().find(c.message), std::string::npos) << h.err.str();
    EXPECT_EQ(h.err.str().back(), '\n');
    EXPECT_EQ(h.out.str(), "");
    RestoreTerminal();  // already spent: must not run again
    EXPECT_EQ(restored, 1);
    SetTerminalRestore(nullptr);
  }
}

TEST(StartProgram, UsageErrorsNeverReachTheInteractivePart) {
  TempDir dir;
  Harness h;
  EXPECT_EQ(h.Start(dir.Write("empty", "")), 1);
  EXPECT_EQ(h.Start(dir / "missing"), 1);
  EXPECT_EQ(h.runs, 0);
  EXPECT_EQ(h.out.str(),
            kUsage + "Error: Invalid data file\n" + kUsage + "Error: File not found\n");
}

TEST(RestoreTerminal, WithNothingRegisteredDoesNothing) {
  SetTerminalRestore(nullptr);
  RestoreTerminal();
  std::ostringstream err;
  EXPECT_EQ(ReportFatal(7, "message", err), 7);
  EXPECT_EQ(err.str(), "message\n");
}

}  // namespace
}  // namespace kestrol
