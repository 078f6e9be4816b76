// What a limit, a signal or a second session does to the files a save writes: the real program
// under prlimit and kill, each ending with its files whole and its temporaries gone.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

const std::string kPrlimit = "/usr/bin/prlimit";

std::string Sample(const char* name) {
  return std::string(KESTROL_SAMPLES_DIR) + "/" + name;
}

// TAGGED.LST of `lines` records of 72 bytes.
std::string History(int lines) {
  std::string out;
  for (int i = 0; i < lines; ++i) {
    std::string name = "F" + std::to_string(1000000 + i).substr(1) + ".ZIP ";
    name.resize(41, ' ');
    out += name + "Friday 5 May 1995 - FILES.TXT\r\n";
  }
  return out;
}

// The names in `dir` that a save's temporary file takes.
std::vector<std::string> Temporaries(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(".kestrol-")) found.push_back(name);
  }
  return found;
}

// The program on BBBS.LST in `inst`, run by `runner` (prlimit and its options) when given.
PtyOptions Under(const Installation& inst, std::vector<std::string> runner) {
  PtyOptions o = inst.Options(Sample("BBBS.LST"));
  if (!runner.empty()) {
    runner.push_back("--");
    runner.push_back(inst.binary());
    runner.insert(runner.end(), o.args.begin(), o.args.end());
    o.args = std::move(runner);
  }
  return o;
}

// From the root into /comms/terminals/, TERMPAL3.ZIP tagged under the bar.
::testing::AssertionResult TagTermpal(PtyRun& run) {
  if (!run.WaitForText(Counter(1, 9)))
    return ::testing::AssertionFailure() << "no start:\n" << run.ScreenText();
  run.WaitQuiet();
  for (const char* k : {key::kDown, key::kEnter, key::kDown}) {
    run.Send(k);
    run.WaitQuiet(50);
  }
  if (auto r = Press(run, key::kEnter, ": /comms/terminals/*"); !r) return r;
  if (auto r = Press(run, key::kDown, Counter(2, 6)); !r) return r;
  return Press(run, " ", "Files: 1 ");
}

struct LimitCase {
  const char* name;
  int historyLines;   // TAGGED.LST before the save
  const char* fsize;  // bytes a file may grow to
  int failedRow;      // the step that shows the error
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class FileSizeLimit : public ::testing::TestWithParam<LimitCase> {};

// Over the limit a write fails with an error, never a signal: the program stays, the step
// shows it, TAGGED.LST is cut back whole, no temporary stays and the tags stay.
TEST_P(FileSizeLimit, AWriteOverItFailsInTheSaveBoxAndLosesNothing) {
  const LimitCase& c = GetParam();
  Installation inst(KESTROL_BINARY);
  const std::string history = History(c.historyLines);
  if (c.historyLines > 0) {
    std::ofstream(inst.home() + "/TAGGED.LST", std::ios::binary) << history;
  }
  auto run = Launch(kPrlimit, Under(inst, {std::string("--fsize=") + c.fsize}));
  ASSERT_TRUE(TagTermpal(*run));
  ASSERT_TRUE(Press(*run, key::kF2, "Updating tagged.lst file..:"));
  ASSERT_TRUE(run->WaitForText("Error ")) << run->ScreenText();
  run->WaitQuiet();
  EXPECT_EQ(run->Text(48, c.failedRow, 6), "Error ") << run->ScreenText();
  EXPECT_EQ(run->Text(48, 11, 7), c.failedRow == 11 ? "Error 1" : "Skiped!");
  EXPECT_EQ(inst.HomeFile("TAGGED.LST").value_or(""), history);
  EXPECT_EQ(Temporaries(inst.work()), std::vector<std::string>{});
  run->Send(key::kEnter);
  ASSERT_TRUE(run->WaitQuiet());
  EXPECT_EQ(run->cell(1, 5).DosAttr(), 0x04);  // still tagged, not marked as fetched
  ASSERT_FALSE(run->exited());
  ASSERT_TRUE(Press(*run, key::kF3, "Want to quit Kestrol ?"));
  ASSERT_TRUE(Press(*run, key::kEnter, "Want to save changes ?"));
  run->Send(key::kTab);
  run->Send(key::kEnter);
  ASSERT_TRUE(run->WaitExit());
  EXPECT_EQ(run->exit_code(), 0);
  EXPECT_EQ(RestoreFaults(*run), "");
}

const LimitCase kLimits[] = {
    // 3,960 bytes and room for 10 more: the new record crosses the limit.
    {"TaggedLst", 55, "3970", 11},
    // No byte may be written: the script's temporary file is made and must go again.
    {"Script", 0, "0", 9},
};

INSTANTIATE_TEST_SUITE_P(Steps, FileSizeLimit, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

// A small stack is enough: no buffer of the program lives on it.
TEST(StackLimit, TheProgramStartsAndEndsUnder64KB) {
  Installation inst(KESTROL_BINARY);
  auto run = Launch(kPrlimit, Under(inst, {"--stack=65536"}));
  ASSERT_TRUE(run->WaitForText(Counter(1, 9))) << run->ScreenText();
  ASSERT_TRUE(Press(*run, key::kF3, "Want to quit Kestrol ?"));
  run->Send(key::kEnter);
  ASSERT_TRUE(run->WaitExit());
  EXPECT_EQ(run->exit_code(), 0);
  EXPECT_EQ(RestoreFaults(*run), "");

  // A signal still ends it as it ends a program with the usual stack.
  run = Launch(kPrlimit, Under(inst, {"--stack=65536"}));
  ASSERT_TRUE(run->WaitForText(Counter(1, 9))) << run->ScreenText();
  run->Signal(SIGTERM);
  ASSERT_TRUE(run->WaitExit());
  EXPECT_EQ(run->term_signal(), SIGTERM);
  EXPECT_EQ(RestoreFaults(*run), "");
}

}  // namespace
}  // namespace kestrol::e2e
