// Tagging and saving end to end: the real program on each sample tags with Space, Ins and '*',
// writes the script, SCRIPT.ion and TAGGED.LST where they belong, answers the save question of
// the quit flow, and survives a save that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

std::string Sample(const char* name) {
  return std::string(KESTROL_SAMPLES_DIR) + "/" + name;
}

std::string Status(int files, int kb, const char* time) {
  char s[64];
  std::snprintf(s, sizeof s, "Files: %-6dBytes: %-8sTime: %s", files,
                (std::to_string(kb) + "k").c_str(), time);
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Every line ends with CR LF: no LF stands alone and nothing follows the last line end.
bool CrLfOnly(const std::string& text) {
  std::size_t lf = 0, crlf = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++lf;
    if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') ++crlf;
  }
  return lf == crlf && text.ends_with("\r\n");
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

// "Friday 5 May 1995" for a moment, in local time as the program writes it.
std::string DateText(std::time_t t) {
  static const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  ::localtime_r(&t, &tm);
  return std::string(kDays[tm.tm_wday]) + " " + std::to_string(tm.tm_mday) + " " +
         kMonths[tm.tm_mon] + " " + std::to_string(tm.tm_year + 1900);
}

std::string Padded(std::string name, std::size_t width) {
  name.resize(std::max(name.size(), width), ' ');
  return name;
}

struct SampleCase {
  const char* file;
  const char* terminals;  // the board path of /comms/terminals/ as the list spells it
  int entries;            // in that directory
  int termpalKB;          // TERMPAL3.ZIP: 1311 kB, or 1342177 bytes
  bool descriptionLines;  // TERMPAL3.ZIP has two continuation lines
  const char* terminator;
  const char* download;
};

void PrintTo(const SampleCase& c, std::ostream* os) {
  *os << c.file;
}

const SampleCase kSamples[] = {
    {"BBBS.LST", "/comms/terminals/", 6, 1311, true, "^Z", "hget ^M"},
    {"MBBS.LST", "/COMMS/TERMINALS/", 4, 1311, false, "^X", "get ^M"},
    {"ABBS.LST", "/Comms/Terminals/", 4, 1310, false, "^X", "get ^M"},
    {"MAXIMUS.LST", "/COMMS/TERMINALS/", 6, 1310, true, "^X", "get ^M"},
};

std::string SampleName(const SampleCase& c) {
  const std::string n = c.file;
  return n.substr(0, n.find('.'));
}

// Down, Enter, Down, Enter: from the root into /comms/terminals/, the cursor on "..".
::testing::AssertionResult OpenTerminals(PtyRun& run, const SampleCase& c) {
  if (!run.WaitForText(Counter(1, 9)))
    return ::testing::AssertionFailure() << "no start:\n" << run.ScreenText();
  run.WaitQuiet();
  for (const char* k : {key::kDown, key::kEnter, key::kDown}) {
    run.Send(k);
    run.WaitQuiet(50);
  }
  return Press(run, key::kEnter, std::string(": ") + c.terminals + "*");
}

// The download time at 14400 bit/s, as the status line shows it.
std::string Time(int kb) {
  const long long seconds = kb * 10240LL / 14400;
  char s[16];
  std::snprintf(s, sizeof s, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return s;
}

class TagSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TagSample, SpaceInsAndStarThenF2WritesScriptScriptIonAndTaggedLst) {
  const SampleCase& c = GetParam();
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(Sample(c.file)));
  ASSERT_TRUE(OpenTerminals(run, c));
  const int termpalRows = c.descriptionLines ? 3 : 1;
  const int vt220Index = 2 + termpalRows;
  const int kb = c.termpalKB;

  // Space tags TERMPAL3.ZIP with its description lines and moves on to the next file.
  ASSERT_TRUE(Press(run, key::kDown, Counter(2, c.entries)));
  ASSERT_TRUE(Press(run, " ", Status(1, kb, Time(kb).c_str())));
  EXPECT_EQ(run.Text(37, 3, 7), Counter(vt220Index, c.entries));
  for (int row = 5; row < 5 + termpalRows; ++row) EXPECT_EQ(run.cell(1, row).DosAttr(), 0x04);
  EXPECT_EQ(run.cell(1, 5 + termpalRows).DosAttr(), 0x4F);  // VT220EM.ARJ under the bar

  // '*' flips every file line, Ins flips them back.
  ASSERT_TRUE(Press(run, "*", Status(2, 242, "0:02:52")));
  EXPECT_EQ(run.cell(1, 5).DosAttr(), 0x07);
  EXPECT_EQ(run.cell(1, 5 + termpalRows).DosAttr(), 0x4C);
  EXPECT_EQ(run.cell(1, 6 + termpalRows).DosAttr(), 0x04);
  ASSERT_TRUE(Press(run, key::kIns, Status(1, kb, Time(kb).c_str())));
  EXPECT_EQ(run.cell(1, 5).DosAttr(), 0x04);
  EXPECT_EQ(run.cell(1, 6 + termpalRows).DosAttr(), 0x07);
  // Space on the last entry tags it and leaves the cursor there.
  ASSERT_TRUE(Press(run, key::kEnd, Counter(c.entries, c.entries)));
  ASSERT_TRUE(Press(run, " ", Status(2, kb + 9, Time(kb + 9).c_str())));
  EXPECT_EQ(run.Text(37, 3, 7), Counter(c.entries, c.entries));

  const std::time_t before = std::time(nullptr);
  run.Send(key::kF2);
  // The rows are written one after another: the first "Done!" can arrive before the last.
  ASSERT_TRUE(run.WaitSaveEnded()) << run.ScreenText();
  for (int row : {9, 10, 11}) EXPECT_EQ(run.Text(48, row, 8), "Done!   ") << row;
  // Any key but F1 and ';' closes the box.
  ASSERT_TRUE(PressAway(run, key::kRight, "Creating script file"));
  const std::time_t after = std::time(nullptr);
  // The view is built again, the bar still on the last entry: both files are tagged and now
  // in TAGGED.LST, so magenta (under the bar, its bright form on red).
  EXPECT_EQ(run.Text(37, 3, 7), Counter(c.entries, c.entries));
  EXPECT_EQ(run.cell(1, 5).DosAttr(), 0x05);
  EXPECT_EQ(run.cell(1, 3 + c.entries).DosAttr(), 0x05 ^ 0x48);
  EXPECT_EQ(run.cell(1, 2 + c.entries).DosAttr(), 0x07);  // VT220EM.ARJ

  // The script and SCRIPT.ion in the working directory, TAGGED.LST beside the program.
  EXPECT_EQ(Names(inst.work()), (std::set<std::string>{"SCRIPT.ion", "Script.CMD"}));
  EXPECT_EQ(Names(inst.home()),
            (std::set<std::string>{"KESTROL.CFG", "README.NOW", "TAGGED.LST", "kestrol"}));

  const std::string script = inst.WorkFile("Script.CMD").value_or("");
  EXPECT_TRUE(CrLfOnly(script));
  const std::vector<std::string> lines = Lines(script);
  ASSERT_GE(lines.size(), 20u);
  EXPECT_EQ(lines[1], "/*    BBS- Offline Kestroller - Script file for ZOC-REXX     */");
  const std::string dir = c.file == std::string("BBBS.LST") ? c.terminals : "";
  std::vector<std::string> sent;
  for (const std::string& l : lines)
    if (l.starts_with("send \"")) sent.push_back(l);
  ASSERT_EQ(sent.size(), 11u) << script;
  EXPECT_EQ(sent[0], std::string("send \"Using: Kestrol v1.1  BBS Offline Kestroller") +
                         c.terminator + "\"");
  EXPECT_EQ(sent[2], std::string("send \"") + c.terminator + "\"");
  EXPECT_EQ(sent[3], "send \"f^M\"");
  EXPECT_EQ(sent[4], "send \"add " + dir + "TERMPAL3.ZIP ^M\"");
  EXPECT_EQ(sent[5], "send \"add " + dir + "SCRIPTS.ZIP ^M\"");
  EXPECT_EQ(sent[6], std::string("send \"") + c.terminator + "\"");
  EXPECT_EQ(sent[10], std::string("send \"") + c.download + "\"");
  EXPECT_TRUE(script.ends_with(sent[10] + "\r\n\r\n"));  // ZOC's closing line is empty

  // One line per file: its name, then its description pieces in columns of 41.
  std::string termpal = "TERMPAL3.ZIP Terminal with Zmodem, ANSI music and a";
  if (c.descriptionLines)
    termpal = Padded(termpal, 13 + 41) + Padded("dialing directory of 200 entries.", 41) +
              "Caf\x82-menu look with \xB0\xB1\xB2 shading.";
  EXPECT_EQ(inst.WorkFile("SCRIPT.ion").value_or(""),
            termpal + "\r\nSCRIPTS.ZIP Login scripts for forty boards\r\n");

  // Names padded to column 41, the date of the save from column 42, and the list's own name.
  const std::string tagged = inst.HomeFile("TAGGED.LST").value_or("");
  const auto historyFor = [&](std::time_t t) {
    const std::string tail = DateText(t) + " - " + c.file + "\r\n";
    return Padded("TERMPAL3.ZIP ", 41) + tail + Padded("SCRIPTS.ZIP ", 41) + tail;
  };
  EXPECT_TRUE(tagged == historyFor(before) || tagged == historyFor(after)) << tagged;

  // Saved: quitting asks nothing more.
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
}

INSTANTIATE_TEST_SUITE_P(Samples, TagSample, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return SampleName(info.param); });

enum class SaveAnswer { Yes, No, Esc };

void PrintTo(SaveAnswer a, std::ostream* os) {
  *os << (a == SaveAnswer::Yes ? "Yes" : a == SaveAnswer::No ? "No" : "Esc");
}

class QuitWithUnsavedTags : public ::testing::TestWithParam<std::tuple<SampleCase, SaveAnswer>> {};

TEST_P(QuitWithUnsavedTags, TheSaveQuestionSavesQuitsOrKeepsRunning) {
  const auto& [c, answer] = GetParam();
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(Sample(c.file)));
  ASSERT_TRUE(OpenTerminals(run, c));
  ASSERT_TRUE(Press(run, key::kDown, Counter(2, c.entries)));
  const std::string status = Status(1, c.termpalKB, Time(c.termpalKB).c_str());
  ASSERT_TRUE(Press(run, " ", status));
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  ASSERT_TRUE(Press(run, key::kEnter, "Want to save changes ?"));

  switch (answer) {
    case SaveAnswer::Yes:
      run.Send(key::kEnter);
      ASSERT_TRUE(run.WaitSaveEnded()) << run.ScreenText();
      run.Send(key::kEnter);
      ASSERT_TRUE(run.WaitExit());
      EXPECT_EQ(run.exit_code(), 0);
      EXPECT_NE(inst.WorkFile("Script.CMD").value_or("").find("TERMPAL3.ZIP ^M\""),
                std::string::npos);
      EXPECT_TRUE(inst.WorkFile("SCRIPT.ion").value_or("").starts_with("TERMPAL3.ZIP "));
      EXPECT_TRUE(inst.HomeFile("TAGGED.LST").value_or("").starts_with("TERMPAL3.ZIP "));
      break;
    case SaveAnswer::No:
      run.Send(key::kTab);
      run.Send(key::kEnter);
      ASSERT_TRUE(run.WaitExit());
      EXPECT_EQ(run.exit_code(), 0);
      EXPECT_TRUE(Names(inst.work()).empty());
      EXPECT_FALSE(inst.HomeFile("TAGGED.LST"));
      break;
    case SaveAnswer::Esc:
      PressEsc(run);
      EXPECT_EQ(run.ScreenText().find("Want to"), std::string::npos);
      EXPECT_NE(run.ScreenText().find(status), std::string::npos);
      // Still browsing, with the tags: the question comes again at the next quit.
      ASSERT_TRUE(Press(run, key::kHome, Counter(1, c.entries)));
      ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
      ASSERT_TRUE(Press(run, key::kEnter, "Want to save changes ?"));
      run.Send(key::kTab);
      run.Send(key::kEnter);
      ASSERT_TRUE(run.WaitExit());
      EXPECT_EQ(run.exit_code(), 0);
      EXPECT_TRUE(Names(inst.work()).empty());
      break;
  }
  EXPECT_EQ(RestoreFaults(run), "");
}

std::string QuitCaseName(const ::testing::TestParamInfo<std::tuple<SampleCase, SaveAnswer>>& info) {
  static const char* const kAnswers[] = {"Yes", "No", "Esc"};
  return SampleName(std::get<0>(info.param)) + kAnswers[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Samples, QuitWithUnsavedTags,
                         ::testing::Combine(::testing::ValuesIn(kSamples),
                                            ::testing::Values(SaveAnswer::Yes, SaveAnswer::No,
                                                              SaveAnswer::Esc)),
                         QuitCaseName);

class SaveFails : public ::testing::TestWithParam<SampleCase> {};

// As root no permission bit stops a write, so the working directory is taken away instead: the
// script cannot be created there, and the box offers another directory; Esc gives up.
TEST_P(SaveFails, IntoAWorkingDirectoryThatIsGoneTheOfferShowsAndTheTagsStay) {
  const SampleCase& c = GetParam();
  Installation inst(KESTROL_BINARY);
  const std::string gone = inst.work() + "/gone";
  std::filesystem::create_directory(gone);
  PtyOptions options = inst.Options(Sample(c.file));
  options.cwd = gone;
  PtyRun run(inst.binary(), options);
  ASSERT_TRUE(OpenTerminals(run, c));
  std::filesystem::remove(gone);
  ASSERT_TRUE(Press(run, key::kDown, Counter(2, c.entries)));
  const std::string status = Status(1, c.termpalKB, Time(c.termpalKB).c_str());
  ASSERT_TRUE(Press(run, " ", status));

  const auto expectFailedSave = [&] {
    // The question and the directory in its field: the screen may come in more than one read.
    ASSERT_TRUE(run.WaitUntil([](const PtyRun& r) {
      return r.ScreenText().find("Cannot write in this directory:") != std::string::npos &&
             r.Text(20, 10, 44).find_first_not_of(' ') != std::string::npos;
    })) << run.ScreenText();
    ASSERT_TRUE(PressAway(run, key::kEsc, "Cannot write in this directory:"));
    EXPECT_TRUE(run.WaitForText(status)) << run.ScreenText();
  };
  run.Send(key::kF2);
  expectFailedSave();
  EXPECT_EQ(run.cell(1, 5).DosAttr(), 0x04);  // still tagged, and not marked as fetched

  // In the quit flow a failed save keeps the program running.
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  ASSERT_TRUE(Press(run, key::kEnter, "Want to save changes ?"));
  run.Send(key::kEnter);
  expectFailedSave();
  EXPECT_FALSE(run.exited());

  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  ASSERT_TRUE(Press(run, key::kEnter, "Want to save changes ?"));
  run.Send(key::kTab);
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
  EXPECT_FALSE(inst.HomeFile("TAGGED.LST"));
}

// F2 with nothing tagged says so on the totals row, writes nothing, and the totals come back
// at the next key; q says how to quit.
TEST(NoSilentKey, F2WithNothingTaggedAndQSayWhy) {
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(Sample("BBBS.LST")));
  ASSERT_TRUE(run.WaitForText(Counter(1, 9)));
  run.WaitQuiet();
  const std::set<std::string> workBefore = Names(inst.work());
  ASSERT_TRUE(Press(run, key::kF2, "Nothing is tagged"));
  EXPECT_EQ(run.ScreenText().find("Creating script file"), std::string::npos);
  ASSERT_TRUE(Press(run, "q", "q does nothing here: F3 or Alt+X quits"));
  ASSERT_TRUE(Press(run, key::kDown, Status(0, 0, "0:00:00")));
  EXPECT_EQ(run.ScreenText().find("does nothing"), std::string::npos);
  EXPECT_EQ(Names(inst.work()), workBefore) << "nothing was written";
  ASSERT_TRUE(Press(run, key::kAltX, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
}

// Esc, Left and Backspace each leave the Tab view for the directory Tab was pressed in, the bar
// where it was; the tagged line's area stands on the path line.
TEST(WaysOut, EscLeftAndBackspaceLeaveTheTabView) {
  const SampleCase& c = kSamples[0];
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(Sample(c.file)));
  ASSERT_TRUE(OpenTerminals(run, c));
  ASSERT_TRUE(Press(run, key::kDown, Counter(2, c.entries)));
  ASSERT_TRUE(Press(run, " ", Counter(5, c.entries)));
  for (const char* back : {key::kEsc, key::kLeft, key::kBackspace}) {
    SCOPED_TRACE(back);
    ASSERT_TRUE(Press(run, key::kTab, ": /Your.Tagged.Files/* "));
    ASSERT_TRUE(Press(run, key::kDown, std::string("/Your.Tagged.Files/ in ") + c.terminals));
    run.Send(back);
    ASSERT_TRUE(run.WaitForText(std::string(": ") + c.terminals + "* ")) << run.ScreenText();
    ASSERT_TRUE(run.WaitForText(Counter(5, c.entries))) << run.ScreenText();
  }
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  ASSERT_TRUE(Press(run, key::kEnter, "Want to save changes ?"));
  run.Send(key::kTab);
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
}

// End in /comms/ puts the bar on QWKREAD.ZIP's continuation line; Space there tags the file.
TEST(ContinuationLine, SpaceOnItTagsItsFile) {
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(Sample("BBBS.LST")));
  ASSERT_TRUE(run.WaitForText(Counter(1, 9)));
  run.WaitQuiet();
  run.Send(key::kDown);
  ASSERT_TRUE(run.WaitForText(Counter(2, 9)));
  ASSERT_TRUE(Press(run, key::kEnter, ": /comms/* "));
  ASSERT_TRUE(Press(run, key::kEnd, Counter(6, 6)));
  EXPECT_EQ(run.Text(1, 9, 10), std::string(10, ' ')) << "the bar rests on a continuation line";
  run.Send(" ");
  ASSERT_TRUE(run.WaitUntil([](const PtyRun& r) {
    return r.ScreenText().find(Status(1, 403, Time(403).c_str())) != std::string::npos;
  })) << run.ScreenText();
  EXPECT_EQ(run.cell(1, 8).DosAttr(), 0x04) << "QWKREAD.ZIP shows tagged";
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  ASSERT_TRUE(Press(run, key::kEnter, "Want to save changes ?"));
  run.Send(key::kTab);
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
}

// Two areas that list the same file line: tagged in /D1/, the line in /D0/ stays untagged;
// tagged in both, the script adds each with its own directory, and TAGGED.LST names it once.
TEST(AreaTags, TheSameLineInTwoAreasIsTwoTags) {
  const std::string header =
      " File name     Date    kB  Dlds File description\r\n"
      " ------------ ------ ----- ---- --------------------------------------------\r\n";
  const std::string same = " F.ZIP        960312  180    57 The same file in two areas\r\n";
  auto area = [&](const char* dir, const char* other) {
    return std::string("Directory: ") + dir + " \r\n\r\n" + header + same + " " + other +
           " 960312    9    57 A file of its own\r\n\r\nTotal of the area\r\n";
  };
  TempDir dir;
  const std::string list = dir.path() + "/TWO.LST";
  std::ofstream(list, std::ios::binary)
      << "Generated file list: 2 areas\r\n\r\n" + area("/D0/", "A0.ZIP      ") +
             area("/D1/", "A1.ZIP      ");
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(list));
  ASSERT_TRUE(run.WaitForText(Counter(1, 4))) << run.ScreenText();
  run.WaitQuiet();
  ASSERT_TRUE(Press(run, key::kDown, Counter(2, 4)));
  ASSERT_TRUE(Press(run, key::kEnter, ": /D1/* "));
  ASSERT_TRUE(Press(run, key::kDown, Counter(2, 3)));
  ASSERT_TRUE(Press(run, " ", Status(1, 180, Time(180).c_str())));
  ASSERT_TRUE(Press(run, key::kEsc, Counter(2, 4)));
  ASSERT_TRUE(Press(run, key::kUp, Counter(1, 4)));
  ASSERT_TRUE(Press(run, key::kEnter, ": /D0/* "));
  ASSERT_EQ(run.Text(1, 5, 5), "F.ZIP");
  EXPECT_EQ(run.cell(1, 5).DosAttr(), 0x07) << "/D0/F.ZIP is another file: untagged";
  ASSERT_TRUE(Press(run, key::kDown, Counter(2, 3)));
  ASSERT_TRUE(Press(run, " ", Status(2, 360, Time(360).c_str())));
  EXPECT_EQ(run.cell(1, 5).DosAttr(), 0x04);

  run.Send(key::kF2);
  ASSERT_TRUE(run.WaitSaveEnded()) << run.ScreenText();
  ASSERT_TRUE(PressAway(run, key::kRight, "Creating script file"));
  std::vector<std::string> adds;
  for (const std::string& l : Lines(inst.WorkFile("Script.CMD").value_or("")))
    if (l.starts_with("send \"add ")) adds.push_back(l);
  EXPECT_EQ(adds, (std::vector<std::string>{"send \"add /D1/F.ZIP ^M\"",
                                            "send \"add /D0/F.ZIP ^M\""}));
  const std::vector<std::string> fetched = Lines(inst.HomeFile("TAGGED.LST").value_or(""));
  ASSERT_FALSE(fetched.empty());
  EXPECT_EQ(std::count_if(fetched.begin(), fetched.end(),
                          [](const std::string& l) { return l.starts_with("F.ZIP "); }),
            1)
      << "TAGGED.LST names the file once";
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
}

INSTANTIATE_TEST_SUITE_P(Samples, SaveFails, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return SampleName(info.param); });

}  // namespace
}  // namespace kestrol::e2e
