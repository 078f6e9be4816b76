#include "app/startup.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <sstream>
#include <string>
#include <algorithm>
#include <vector>

#include "app/fatal.hpp"
#include "app/paths.hpp"
#include "platform/run_error.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

const std::string kUsage =
    "\n"
    "BBS- Offline Kestroller   Browse, tag and download   v1.1\n"
    "\n"
    "Usage: kestrol [OPTIONS] LIST\n"
    "\n";

struct Outcome {
  int code = -1;
  std::string out, err;
};

struct RunAs {
  bool stdinPipe = false;  // standard input from a pipe instead of /dev/null
  bool otherUser = false;  // as the unprivileged "nobody" when the test runs as root
};

// Root reads every file, so an unreadable one needs another user: root becomes "nobody".
bool BecomeNobody() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// Whether the built program can be run as the other user (its directories may be closed).
bool OtherUserCanRunTheProgram() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(BecomeNobody() && ::access(KESTROL_BINARY, X_OK) == 0 ? 0 : 1);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the built program with `args` (no terminal).
Outcome RunBinary(const std::vector<std::string>& args, RunAs how = {}) {
  TempDir dir;
  const std::string outPath = dir / "stdout", errPath = dir / "stderr";
  std::vector<char*> argv{const_cast<char*>(KESTROL_BINARY)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  if (how.stdinPipe && ::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = how.stdinPipe ? pipeFds[0] : ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::setsid();  // no controlling terminal: nothing here may reach the test's terminal
    if (how.otherUser && !BecomeNobody()) ::_exit(125);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (how.stdinPipe) ::close(pipeFds[0]);
  Outcome o;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (how.stdinPipe) ::close(pipeFds[1]);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = ReadFileBytes(outPath);
  o.err = ReadFileBytes(errPath);
  return o;
}

// Texts that are no list are refused as any file of no kind: the inferred kind takes none.
TEST(Program, TextsThatAreNoListAreRefused) {
  const std::string dir = std::string(KESTROL_SAMPLES_DIR) + "/../tests/filelist/";
  for (const char* file :
       {"inferred/no-prose.txt", "inferred/no-source.txt", "inferred/no-csv.txt",
        "inferred/no-menu.txt", "inferred/no-manpage.txt", "inferred/no-log.txt",
        "generic/capture-snakepit.cp437.crlf.txt"}) {
    SCOPED_TRACE(file);
    const Outcome o = RunBinary({dir + file});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, kUsage + "Error: Invalid data file\n");
  }
}

TEST(Program, CommandLineCases) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);  // the other user must reach the unreadable list
  const std::string text = dir.Write("letter.txt", "Dear sysop,\r\nplease add more files.\r\n");
  const std::string empty = dir.Write("empty.lst", "");
  const std::string locked = dir.Write("locked.lst", "Directory: /utils/ \r\n");
  ::chmod(locked.c_str(), 0);
  const std::string lockedFolder = dir.path() + "/locked";
  ::mkdir(lockedFolder.c_str(), 0);
  const std::string notFound = kUsage + "Error: File not found\n";
  const std::string unreadable = kUsage + "Error: Cannot read file\n";
  const std::string needed = kUsage + "kestrol: a list file is needed\n";
  const std::string invalid = kUsage + "Error: Invalid data file\n";
  const std::string mustBeAFile = "the list must be a file, which is read by seeking";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string out, err;
    int code;
    RunAs how = {};
  } cases[] = {
      {"no argument", {}, "", needed, 2},
      {"an empty argument", {""}, "", needed, 2},
      {"only options", {"--theme", "contrast"}, "", needed, 2},
      {"an unknown option", {"-s", text}, "", kUsage + "kestrol: unknown option '-s'\n", 2},
      {"an unknown long option with a value",
       {"--colour=red", text},
       "",
       kUsage + "kestrol: unknown option '--colour'\n",
       2},
      {"an option without its value", {"--workdir"}, "",
       kUsage + "kestrol: option '--workdir' needs a value\n", 2},
      {"a value the option does not take",
       {"--encoding=ebcdic", text},
       "",
       kUsage + "kestrol: invalid value 'ebcdic' for '--encoding' (cp437, utf-8 or latin1)\n",
       2},
      {"+/ without a text", {"+/", text}, "", kUsage + "kestrol: invalid value '+/'\n", 2},
      {"a search longer than the box's field",
       {"--search", std::string(41, 'x'), text},
       "",
       kUsage + "kestrol: invalid value '" + std::string(41, 'x') +
           "' for '--search' (1 to 40 characters)\n",
       2},
      {"a search and an area before the list",
       {"+/doom", "--search=x", "--area", "/utils/", text},
       invalid,
       "",
       1},
      {"-- ends the options", {"--", "-s"}, notFound, "kestrol: -s: No such file or directory\n", 1},
      {"options with values before the list",
       {"--theme", "contrast", "--encoding=utf-8", "--workdir", dir.path(), text},
       invalid,
       "",
       1},
      {"a missing file",
       {dir / "NOSUCH.LST"},
       notFound,
       "kestrol: " + dir / "NOSUCH.LST" + ": No such file or directory\n",
       1},
      {"a path through a file",
       {text + "/x.lst"},
       notFound,
       "kestrol: " + text + "/x.lst: Not a directory\n",
       1},
      {"an unreadable file",
       {locked},
       unreadable,
       "kestrol: " + locked + ": Permission denied\n",
       1,
       {.otherUser = true}},
      {"a device",
       {"/dev/null"},
       unreadable,
       "kestrol: /dev/null: not a regular file: " + mustBeAFile + "\n",
       1},
      {"standard input as -",
       {"-"},
       notFound,
       "kestrol: -: " + mustBeAFile + ", not standard input\n",
       1},
      {"a pipe as /dev/stdin",
       {"/dev/stdin"},
       unreadable,
       "kestrol: /dev/stdin: not a regular file: " + mustBeAFile + "\n",
       1,
       {.stdinPipe = true}},
      {"a text of no kind", {text}, invalid, "", 1},
      // What only looks like a list of the families of real lists.
      {"a captured online session",
       {std::string(KESTROL_SAMPLES_DIR) + "/../tests/filelist/families/session.txt"},
       invalid,
       "",
       1},
      {"a README quoting totals lines",
       {std::string(KESTROL_SAMPLES_DIR) + "/../tests/filelist/families/readme-totals.txt"},
       invalid,
       "",
       1},
      {"an empty file", {empty}, invalid, "", 1},
      // A folder, or more lists than one, make a shelf of boards: every list must exist.
      {"an unreadable folder",
       {lockedFolder},
       unreadable,
       "kestrol: " + lockedFolder + ": Permission denied\n",
       1,
       {.otherUser = true}},
      {"a missing list among several",
       {text, dir / "NOSUCH.LST"},
       notFound,
       "kestrol: " + dir / "NOSUCH.LST" + ": No such file or directory\n",
       1},
      {"an option after the list is one more list",
       {text, "--version"},
       notFound,
       "kestrol: --version: No such file or directory\n",
       1},
      {"--version", {"--version"}, "kestrol v1.1\n", "", 0},
      {"--version with a list after it", {"--version", text}, "kestrol v1.1\n", "", 0},
  };
  const bool otherUser = OtherUserCanRunTheProgram();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.how.otherUser && !otherUser) continue;
    const Outcome o = RunBinary(c.args, c.how);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
  }
  if (!otherUser)
    GTEST_SKIP() << "the unreadable list was not tried: user nobody cannot run " << KESTROL_BINARY;
}

TEST(Program, HelpShowsTheUsageTextTheOptionsAndTheKeys) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const Outcome o = RunBinary({option});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.err, "");
    ASSERT_EQ(o.out.rfind(kUsage, 0), 0u) << o.out;
    for (const char* shown : {"-h, --help", "--version", "--theme", "--encoding", "--workdir",
                              "--search", "+/TEXT", "--area", "NO_COLOR", "Enter", "Space", "F2", "F3", "Alt+F"})
      EXPECT_NE(o.out.find(shown), std::string::npos) << shown;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = o.out.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(o.out.substr(start, end - start));
      EXPECT_LE(lines.back().size(), 80u) << lines.back();
    }
    EXPECT_EQ(start, o.out.size()) << "the text ends with a line end";
    // Prose is filled: a line that ends mid-sentence had no room for the next line's first word.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      const std::string& line = lines[i];
      const std::string& next = lines[i + 1];
      if (line.empty() || line[0] == ' ' || line.back() == '.' || line.back() == ':' || next.empty() ||
          next[0] == ' ')
        continue;
      EXPECT_GT(line.size() + 1 + std::min(next.find(' '), next.size()), 80u) << "needlessly short: " << line;
    }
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
       5, "/kestrol/", 0},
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

TEST(StartProgram, UsageErrorsAndOptionsNeverReachTheInteractivePart) {
  TempDir dir;
  Harness h;
  EXPECT_EQ(h.Start(dir.Write("empty", "")), 1);
  EXPECT_EQ(h.Start(dir / "missing"), 1);
  EXPECT_EQ(h.Start("--version"), 0);
  EXPECT_EQ(h.runs, 0);
  EXPECT_EQ(h.out.str(), kUsage + "Error: Invalid data file\n" + kUsage +
                             "Error: File not found\nkestrol v1.1\n");
  EXPECT_EQ(h.err.str(), "kestrol: " + dir / "missing" + ": No such file or directory\n");
}

TEST(StartProgram, TheCauseOfAFailedOpenIsTheErrorMet) {
  Harness h;
  h.fs.SetFault([](FileOp op, const std::string& path) {
    return op == FileOp::Open && path == kBbbsSample ? EACCES : 0;
  });
  EXPECT_EQ(h.Start(kBbbsSample), 1);
  EXPECT_EQ(h.out.str(), kUsage + "Error: Cannot read file\n");
  EXPECT_EQ(h.err.str(), "kestrol: " + kBbbsSample + ": Permission denied\n");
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
