// The ZOC and LiveWire scripts run under Regina REXX, as a user would start them outside the
// terminal program. REXX hands each add line to its host environment: first a stub that only
// logs what it is handed, then the real one, which runs every line through /bin/sh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scripts/script_writer.hpp"
#include "support/scratch.hpp"

namespace kestrol {
namespace {

using testing::FileBytes;
using testing::ScratchDir;
using testing::Tagged;

// Regina's own executable: "rexx", its smaller twin, cannot route commands to an environment
// that the program names itself.
std::string FindRegina() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/regina";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Runs `regina program` in `dir`, its output into `log`; returns the exit status.
int RunRegina(const std::string& regina, const std::string& dir, const std::string& program,
              const std::string& log) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execl(regina.c_str(), "regina", program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> LogLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    lines.push_back(text.substr(pos, end - pos));
    pos = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Hostile and harmless names and BBBS paths, one file each.
TagList Hostile() {
  return Tagged({
      {"/c++/", "!BIPBOP2.ZIP   12 x"},
      {"/c++/", "#1ARCTIC.ARJ   12 x"},
      {"/files/", "A+B,C=D[1].ZIP 12 x"},
      {"/files/", "(X){Y}~Z@_-.ZIP 12 x"},
      {"/files/", std::string("\x80\x9a\xfe.ZIP 12 x")},
      {"/files/", "$BANK$.EXE     12 x"},
      {"/files/", "IT'S.ZIP       12 x"},
      {"/files/", "A$(touch${IFS}X).ZIP 12 x"},
      {"/files/", "A$(touch X).ZIP 12 x"},
      {"/files/", "B`touch${IFS}X`.ZIP 12 x"},
      {"/files/", "C&touch${IFS}X&.ZIP 12 x"},
      {"/files/", "D;touch${IFS}X;.ZIP 12 x"},
      {"/files/", "E|touch${IFS}X|.ZIP 12 x"},
      {"/files/", "F>X 12 x"},
      {"/files/", "G\";'touch${IFS}X';\" 12 x"},
      {"/files/", "-rf 12 x"},
      {"/files/", "... 12 x"},
      {"/x$(touch X)/", "FINE.ZIP 12 x"},
      {"/y;touch X;/", "FINE.ZIP 12 x"},
  });
}

struct HostCase {
  int comProgram;
  ListFormat format;
  const char* command;  // the word REXX makes of the send function's name
};
void PrintTo(const HostCase& c, std::ostream* os) {
  *os << "dialect " << c.comProgram << ", list format " << static_cast<int>(c.format);
}

class RexxHost : public ::testing::TestWithParam<HostCase> {
 protected:
  void SetUp() override {
    regina_ = FindRegina();
    if (regina_.empty())
      GTEST_SKIP() << "Regina REXX is not installed (Debian package regina-rexx): the ZOC and "
                      "LiveWire scripts are not run";
  }
  std::string regina_;
};

TEST_P(RexxHost, AStubHostIsHandedOnlyTheIntendedSendLines) {
  const HostCase& c = GetParam();
  ScratchDir dir;
  const std::string script = BuildScript(Hostile(), c.comProgram, c.format).text;
  // The script unchanged, between a line that points REXX at an environment of no name it
  // knows, so that every command raises a condition instead of running, and a handler that
  // logs the command.
  dir.Write("stub.rexx",
            "address KESTROLSTUB; call on error name Logged; call on failure name Logged\r\n" +
                script + "exit\r\nLogged: call lineout 'host.log', condition('D'); return\r\n");
  ASSERT_EQ(RunRegina(regina_, dir.path(), dir / "stub.rexx", dir / "regina.out"), 0)
      << FileBytes(dir / "regina.out");

  const bool bbbs = c.format == ListFormat::BBBS;
  const std::string z = bbbs ? "^Z" : "^X";
  const std::string cmd = c.command;
  std::vector<std::string> want{cmd + " Using: Kestrol v1.1  BBS Offline Kestroller" + z,
                                cmd + " Written for you by Kestrol - happy downloading!" + z,
                                cmd + " " + z, cmd + " f^M"};
  auto add = [&](const std::string& path, const std::string& name) {
    want.push_back(cmd + " add " + (bbbs ? path : "") + name + " ^M");
  };
  add("/c++/", "!BIPBOP2.ZIP");
  add("/c++/", "#1ARCTIC.ARJ");
  add("/files/", "A+B,C=D[1].ZIP");
  add("/files/", "(X){Y}~Z@_-.ZIP");
  add("/files/", "\x80\x9a\xfe.ZIP");
  if (!bbbs) {
    add("", "FINE.ZIP");
    add("", "FINE.ZIP");
  }
  for (const std::string& s : {z, "Using: Kestrol v1.1  BBS Offline Kestroller" + z,
                               "Written for you by Kestrol - happy downloading!" + z, z,
                               std::string(bbbs ? "hget ^M" : "get ^M")})
    want.push_back(cmd + " " + s);
  EXPECT_EQ(LogLines(FileBytes(dir / "host.log")), want);
}

TEST_P(RexxHost, WithShAsTheHostNothingIsCreated) {
  const HostCase& c = GetParam();
  ScratchDir out;  // Regina's own output, kept apart from the directory watched
  {
    // The check can fail: a line that does hand sh a command creates its file.
    ScratchDir control;
    control.Write("Script.CMD", "/* */\r\nsend \"add $(touch CANARY) ^M\"\r\n");
    RunRegina(regina_, control.path(), control / "Script.CMD", out / "control.out");
    ASSERT_EQ(control.Listing(), "CANARY Script.CMD ") << FileBytes(out / "control.out");
  }
  ScratchDir dir;
  dir.Write("Script.CMD", BuildScript(Hostile(), c.comProgram, c.format).text);
  RunRegina(regina_, dir.path(), dir / "Script.CMD", out / "regina.out");
  EXPECT_EQ(dir.Listing(), "Script.CMD ") << FileBytes(out / "regina.out");
  // The lines did reach sh: it looked for the command and found none.
  EXPECT_NE(FileBytes(out / "regina.out").find(std::string(c.command) + ": "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ZocAndLiveWire, RexxHost,
                         ::testing::Values(HostCase{1, ListFormat::BBBS, "SEND"},
                                           HostCase{1, ListFormat::MBBS, "SEND"},
                                           HostCase{3, ListFormat::BBBS, "SENDLW"},
                                           HostCase{3, ListFormat::MBBS, "SENDLW"}),
                         [](const auto& info) {
                           return std::string(info.param.comProgram == 1 ? "Zoc" : "LiveWire") +
                                  (info.param.format == ListFormat::BBBS ? "Bbbs" : "Mbbs");
                         });

}  // namespace
}  // namespace kestrol
