// Bad input end to end: lists and files of the program's own that are broken, huge, hostile or
// not files at all. Each must give a clear error or be shown safely: never a crash, a hang, a
// terminal left in the program's modes, or a file of the user's lost.
//
//   input                                   outcome
//   list of random bytes                    "Error: Invalid data file", exit 1, no terminal taken
//   list of one 24 MB line without LF       "Error: Invalid data file", exit 1, within seconds
//   list with a 24 MB line inside a section shown, the line cut; browsing and quitting work
//   list with NUL, ESC and C1 bytes         shown as glyphs, no sequence reaches the terminal
//   list cut in the middle of a line        shown up to the cut, the last line partial
//   directories named "..", " " and ""      shown in quotes, entered, their files listed; Esc
//                                           comes back with the bar on them
//   list that shrinks while browsed         the lost part shows as empty; quitting gives 0
//   list deleted, or moved away and a FIFO  still read as opened at start: browsing goes on, no
//   or another file put in its place        wait for a writer, quitting gives 0
//   list that is a FIFO                     "Error: Cannot read file", exit 1, no wait for a writer
//   TAGGED.LST a directory                  browsed without the history; a save shows the error
//                                           and keeps the program, nothing is lost
//   TAGGED.LST a FIFO                       the same, without waiting for a reader
//   TAGGED.LST a symbolic link              the same; its target is left alone
//   names with ESC, BEL, CR and OSC         SCRIPT.ion and TAGGED.LST carry '?' for each: no
//                                           control byte but their own CR LF
//   Script.CMD setuid                       replaced without the setuid bit
//   Script.CMD or KESTROL.CFG read-only     not replaced: the save shows "Error 5" and the file,
//                                           the settings dialog a message naming the file
//   README.NOW a directory or a FIFO        F6 says README.NOW is missing
//   KESTROL.CFG of 4 bytes                  "Runtime error 100" naming the file, exit 100
//   KESTROL.CFG with values out of range    ZOC and 14.4k used and shown in the dialog
//   KESTROL.CFG a FIFO                      taken as missing: the settings dialog opens
//   a history TAGGED.LST of 300 lines       still all there after a save, one line longer
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kGoodConfig[] = "\x01\x01\x01\x01\x01\x00\x05\x40\x38";  // ZOC, all on, 14.4k

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Sample(const char* name) {
  return ReadAll(fs::path(KESTROL_SAMPLES_DIR) / name);
}

// The program copied into home/ with README.NOW and settings beside it, started on home/LIST
// from work/.
class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::path(dir_.path()) / "home";
    work_ = fs::path(dir_.path()) / "work";
    fs::create_directories(home_);
    fs::create_directories(work_);
    fs::copy_file(KESTROL_BINARY, home_ / "kestrol");
    fs::copy_file(fs::path(KESTROL_BINARY).parent_path() / "README.NOW", home_ / "README.NOW");
    WriteHome("KESTROL.CFG", std::string(kGoodConfig, 9));
  }

  void WriteHome(const std::string& name, const std::string& bytes) {
    fs::remove_all(home_ / name);
    std::ofstream(home_ / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void MakeFifo(const std::string& name) {
    fs::remove_all(home_ / name);
    ASSERT_EQ(::mkfifo((home_ / name).c_str(), 0600), 0);
  }
  void MakeDir(const std::string& name) {
    fs::remove_all(home_ / name);
    fs::create_directory(home_ / name);
  }
  fs::path List() const { return home_ / "LIST"; }

  PtyRun& Start() {
    PtyOptions o;
    o.args = {List().string()};
    o.cwd = work_.string();
    run_ = Launch((home_ / "kestrol").string(), o);
    return *run_;
  }
  // Started and showing its frame.
  PtyRun& Browse() {
    PtyRun& run = Start();
    EXPECT_TRUE(run.WaitForText("[F1]-Help")) << run.ScreenText();
    run.WaitQuiet();
    return run;
  }
  void Keys(const std::string& bytes) {
    run_->Send(bytes);
    run_->WaitQuiet(100, 5000);
  }
  // F2, and the save box once its last step has shown its result.
  void Save() {
    run_->Send("\x1bOQ");
    EXPECT_TRUE(run_->WaitSaveEnded()) << run_->ScreenText();
  }
  bool Shows(const std::string& text) const {
    return run_->ScreenText().find(text) != std::string::npos;
  }
  // F3 and yes; no to saving when asked.
  void Quit() {
    Keys("\x1bOR");
    ASSERT_TRUE(run_->WaitForText("Want to quit", 3000)) << run_->ScreenText();
    Keys("\r");
    if (Shows("Want to save")) Keys("\t\r");
  }
  void ExpectEnded(int code) {
    ASSERT_TRUE(run_->WaitExit(10000)) << "still running:\n" << run_->ScreenText();
    EXPECT_EQ(run_->exit_code(), code) << run_->ScreenText();
    EXPECT_TRUE(run_->cursor_visible());
    EXPECT_FALSE(run_->alt_screen());
    EXPECT_TRUE(SameModes(run_->modes_now(), run_->modes_at_start()));
  }

  TempDir dir_;
  fs::path home_, work_;
  std::unique_ptr<PtyRun> run_;
};

// Lists that never get as far as the screen: the reason on the terminal, exit 1.
TEST_F(BadInput, ListsOfNoKindOrNoFileAreRefusedAtOnce) {
  std::mt19937 rng(1996);
  std::string random(256 * 1024, '\0');
  for (char& c : random) c = static_cast<char>(rng());
  const struct {
    const char* name;
    std::function<void()> make;
    const char* message;
  } cases[] = {
      {"random bytes", [&] { WriteHome("LIST", random); }, "Error: Invalid data file"},
      {"one line of 24 MB", [&] { WriteHome("LIST", std::string(24 << 20, 'x')); },
       "Error: Invalid data file"},
      {"a FIFO", [&] { MakeFifo("LIST"); }, "Error: Cannot read file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    const auto start = std::chrono::steady_clock::now();
    Start();
    ExpectEnded(1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_TRUE(Shows(c.message)) << run_->ScreenText();
    EXPECT_EQ(run_->output().find("\x1b[?1049h"), std::string::npos) << "took the screen";
  }
}

// Lists the program reads: each is browsed through every directory it shows, with the tree and
// the README; it quits with 0 and the terminal back.
TEST_F(BadInput, DamagedListsAreShownSafely) {
  const std::string bbbs = Sample("BBBS.LST");
  const std::size_t second = bbbs.find("Directory:", 10);
  std::string hostile = bbbs;
  // Names and descriptions with NUL, ESC sequences, an OSC title, BEL and 8-bit CSI.
  using namespace std::string_literals;
  const std::string bad =
      " EVIL\x1b[2J.ZIP 960101   12     1 \x1b]0;PWNED\x07 \x00\x9b"
      "6n\x1b[?1049l\x1b"
      "c tail\r\n"s;
  hostile.insert(bbbs.find("\r\n", bbbs.find("-----")) + 2, bad.data(), bad.size());
  std::string huge = bbbs;
  huge.insert(second, std::string(24 << 20, 'A') + "\r\n");
  const struct {
    const char* name;
    std::string bytes;
    bool hostile = false;
  } cases[] = {
      {"NUL, ESC and C1 bytes", hostile, true},
      {"a line of 24 MB inside a section", huge},
      {"cut in the middle of a line", bbbs.substr(0, bbbs.size() / 2 + 7)},
      {"its sections out of place", bbbs.substr(bbbs.size() / 2) + bbbs.substr(0, bbbs.size() / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHome("LIST", c.bytes);
    Browse();
    for (int d = 0; d < 8; ++d) {
      // Into the d-th entry of the root, down a page, tag, and back.
      std::string down;
      for (int i = 0; i < d; ++i) down += "\x1b[B";
      Keys("\x1b[H" + down + "\r");
      if (d == 0 && c.hostile) {
        EXPECT_TRUE(Shows("EVIL\u2190[2J.ZIP")) << run_->ScreenText();
      }
      Keys("\x1b[6~\x1b[B\x1b[B \x1b[5~\x1b[D");
    }
    Keys("\x1b[15~");  // the tree
    Keys("\x1b[6~\x1b[F\r");
    Keys("\x1b[17~\x1b[6~");  // README.NOW
    Keys("\x1b");
    EXPECT_EQ(run_->title(), "");
    // Before quitting, and not the clear ncurses sends itself: these could come only from the list.
    for (const std::string seq : {"\x1b]", "\x07",
                                  "\x1b"
                                  "c",
                                  "\x9b"
                                  "6n"})
      EXPECT_EQ(run_->output().find(seq), std::string::npos) << "a sequence reached the terminal";
    Quit();
    ExpectEnded(0);
  }
}

// A board whose areas are named "..", a blank and nothing: only the program's own ".." climbs.
TEST_F(BadInput, DirectoriesNamedDotDotOrBlankAreEnteredNotClimbed) {
  const std::string rule = "\r\n\r\n File name     Date    kB  Dlds File description\r\n ---\r\n";
  WriteHome("LIST", "Directory: /../ " + rule + " DOTS.ZIP     960312  180    57 dots\r\n" +
                        "Directory: /utils/ /x/ " + rule + " DEEP.ZIP     960312    1     1 x\r\n" +
                        "Directory: /utils// " + rule + " EMPTY.ZIP    960312    1     1 e\r\n");
  auto barOn = [&](int row) { return ((run_->cell(1, row).DosAttr() >> 4) & 7) == 4; };
  Browse();
  EXPECT_EQ(run_->Text(1, 4, 4), "\"..\"");
  EXPECT_EQ(run_->Text(20, 4, 11), "<directory>");
  Keys("\r");
  EXPECT_TRUE(Shows("LIST: /../* ")) << run_->ScreenText();
  EXPECT_EQ(run_->Text(1, 5, 8), "DOTS.ZIP");
  Keys("\x1b");
  EXPECT_EQ(run_->Text(1, 4, 4), "\"..\"") << run_->ScreenText();
  EXPECT_TRUE(barOn(4));
  Keys("\x1b[B\r");  // utils: "..", " ", ""
  EXPECT_EQ(run_->Text(1, 5, 3), "\" \"") << run_->ScreenText();
  EXPECT_EQ(run_->Text(1, 6, 2), "\"\"");
  Keys("\x1b[B\r\x1b[B\r");  // " ", then x
  EXPECT_TRUE(Shows("LIST: /utils/ /x/* ")) << run_->ScreenText();
  EXPECT_EQ(run_->Text(1, 5, 8), "DEEP.ZIP");
  Keys("\x1b");
  Keys("\x1b");
  EXPECT_TRUE(barOn(5)) << run_->ScreenText();
  Keys("\x1b[B\r");
  EXPECT_EQ(run_->Text(1, 5, 9), "EMPTY.ZIP") << run_->ScreenText();
  Keys("\r");  // the way up
  EXPECT_TRUE(barOn(6)) << run_->ScreenText();
  Quit();
  ExpectEnded(0);
}

TEST_F(BadInput, AListThatShrinksWhileBrowsedShowsWhatIsLeft) {
  const std::string bbbs = Sample("BBBS.LST");
  WriteHome("LIST", bbbs);
  Browse();
  // Cut in the middle of a line: every section after it is gone or partial.
  fs::resize_file(List(), bbbs.size() / 3 + 5);
  for (int d = 0; d < 8; ++d) {
    std::string down;
    for (int i = 0; i < d; ++i) down += "\x1b[B";
    Keys("\x1b[H" + down + "\r\x1b[6~ \x1b[D");
  }
  EXPECT_TRUE(Shows("[F1]-Help")) << run_->ScreenText();
  Quit();
  ExpectEnded(0);
}

// The list is read through the file opened at start: whatever becomes of its name, each
// directory is read as it was, and a FIFO in its place makes nothing wait.
TEST_F(BadInput, AListDeletedOrReplacedWhileBrowsedIsStillReadAsOpened) {
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"deleted", [&] { fs::remove(List()); }},
      {"moved away and a FIFO in its place",
       [&] {
         fs::rename(List(), home_ / "LIST.away");
         MakeFifo("LIST");
       }},
      {"another file in its place", [&] { WriteHome("LIST", "Not a list at all.\r\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHome("LIST", Sample("BBBS.LST"));
    Browse();
    c.change();
    Keys("\r");  // into /utils/: its section is read from the list again
    EXPECT_TRUE(run_->WaitForText("TXTVIEW3.ZIP", 3000)) << run_->ScreenText();
    Keys("\x1b\x1b[B\r");  // back, and into the next directory
    EXPECT_TRUE(Shows("[F1]-Help")) << run_->ScreenText();
    Quit();
    ExpectEnded(0);
  }
}

// TAGGED.LST that cannot be read or written: the list is browsed without the history; a save
// reports the error in its dialog and the program goes on, the tags kept.
TEST_F(BadInput, ATaggedLstThatIsNoFileNeitherHangsNorEndsTheProgram) {
  WriteHome("LIST", Sample("BBBS.LST"));
  const std::string theirs = "someone else's file\r\n";
  const fs::path target = fs::path(dir_.path()) / "elsewhere";
  const struct {
    const char* name;
    std::function<void()> make;
    fs::file_type kind;
  } cases[] = {
      {"a directory", [&] { MakeDir("TAGGED.LST"); }, fs::file_type::directory},
      {"a FIFO", [&] { MakeFifo("TAGGED.LST"); }, fs::file_type::fifo},
      {"a symbolic link",
       [&] {
         fs::remove_all(home_ / "TAGGED.LST");
         std::ofstream(target, std::ios::binary) << theirs;
         fs::create_symlink(target, home_ / "TAGGED.LST");
       },
       fs::file_type::symlink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    Browse();
    Keys("\r\x1b[F ");  // into the first directory, tag its last file
    Save();
    EXPECT_NE(run_->RowText(11).find("Error 5"), std::string::npos) << run_->ScreenText();
    EXPECT_NE(run_->RowText(14).find("TAGGED.LST"), std::string::npos) << run_->ScreenText();
    Keys("\r");
    EXPECT_TRUE(Shows("Files: 1")) << run_->ScreenText();
    Quit();
    ExpectEnded(0);
    EXPECT_EQ(fs::symlink_status(home_ / "TAGGED.LST").type(), c.kind);
  }
  EXPECT_EQ(ReadAll(target), theirs) << "the link's target is left alone";
}

// Names and descriptions with control bytes reach the written files only as '?': `cat` of
// SCRIPT.ion or TAGGED.LST runs no sequence, and a CR in a list line forges no record.
TEST_F(BadInput, ControlBytesInNamesNeverReachTheWrittenFiles) {
  using namespace std::string_literals;
  std::string bbbs = Sample("BBBS.LST");
  const std::string evil =
      " EV\x1b]0;PWNED\x07IL.ZIP 960101   12     1 Desc \x1b[2J\x1b]52;c;eA==\x07 end\r\n"
      " CR\rFORGED.ZIP 960101   12     1 Carriage\x0d return\r\n"s;
  bbbs.insert(bbbs.find("\r\n", bbbs.find("-----")) + 2, evil);
  WriteHome("LIST", bbbs);
  Browse();
  Keys("\r*");  // into /utils/ and tag every file
  Save();
  EXPECT_NE(run_->RowText(11).find("Done!"), std::string::npos) << run_->ScreenText();
  EXPECT_EQ(run_->RowText(11).find("Error"), std::string::npos) << run_->ScreenText();
  Keys("\r");
  Quit();
  ExpectEnded(0);
  for (const fs::path& written : {work_ / "SCRIPT.ion", home_ / "TAGGED.LST"}) {
    SCOPED_TRACE(written.filename().string());
    const std::string bytes = ReadAll(written);
    ASSERT_FALSE(bytes.empty());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      const bool lineEnd = (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ||
                           (b == '\n' && i > 0 && bytes[i - 1] == '\r');
      ASSERT_TRUE(b >= 32 || lineEnd) << "byte " << int(b) << " at " << i;
    }
    // SCRIPT.ion lists every tagged file; the script leaves this name out, so it is no
    // history either.
    const bool listed = written.filename() == "SCRIPT.ion";
    EXPECT_EQ(bytes.find("EV?]0;PWNED?IL.ZIP") != std::string::npos, listed) << bytes;
    // The listing drops a CR of a list line; whatever is left never starts a record.
    EXPECT_NE(bytes.find("CRFORGED.ZIP"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("\r\nFORGED.ZIP"), std::string::npos) << bytes;
  }
}

// The user's own script files: a setuid bit never survives the replacement, and a read-only
// file is not replaced at all.
TEST_F(BadInput, ScriptAndSettingsFilesKeepTheUsersProtection) {
  WriteHome("LIST", Sample("BBBS.LST"));
  const fs::path script = work_ / "Script.CMD";
  const mode_t mask = ::umask(0);
  ::umask(mask);
  {
    SCOPED_TRACE("setuid");
    std::ofstream(script, std::ios::binary) << "old";
    ASSERT_EQ(::chmod(script.c_str(), 04755), 0);
    Browse();
    Keys("\r\x1b[F ");
    Save();
    EXPECT_NE(run_->RowText(9).find("Done!"), std::string::npos) << run_->ScreenText();
    Keys("\r");
    Quit();
    ExpectEnded(0);
    struct stat st {};
    ASSERT_EQ(::stat(script.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u & ~mask);
  }
  {
    SCOPED_TRACE("read-only");
    std::ofstream(script, std::ios::binary | std::ios::trunc) << "old";
    ASSERT_EQ(::chmod(script.c_str(), 0444), 0);
    Browse();
    Keys("\r\x1b[F ");
    Save();
    EXPECT_NE(run_->RowText(9).find("Error 5"), std::string::npos) << run_->ScreenText();
    EXPECT_NE(run_->RowText(14).find("Script.CMD"), std::string::npos) << run_->ScreenText();
    Keys("\r");
    Quit();
    ExpectEnded(0);
    EXPECT_EQ(ReadAll(script), "old");
  }
  {
    SCOPED_TRACE("read-only settings");
    const fs::path cfg = home_ / "KESTROL.CFG";
    ASSERT_EQ(::chmod(cfg.c_str(), 0444), 0);
    Browse();
    Keys("\x1bOS\t \r");  // F4, a switch turned off, Enter
    EXPECT_TRUE(run_->WaitForText("They hold for this run.")) << run_->ScreenText();
    EXPECT_NE(run_->RowText(16).find("Error 5"), std::string::npos) << run_->ScreenText();
    EXPECT_NE(run_->RowText(17).find("KESTROL.CFG"), std::string::npos) << run_->ScreenText();
    Keys("\r");
    EXPECT_TRUE(Shows("[F1]-Help")) << run_->ScreenText();
    Quit();
    ExpectEnded(0);
    EXPECT_EQ(ReadAll(cfg), std::string(kGoodConfig, 9));
  }
}

TEST_F(BadInput, AReadmeThatIsNoFileShowsAsMissing) {
  WriteHome("LIST", Sample("BBBS.LST"));
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a directory");
    if (fifo) {
      MakeFifo("README.NOW");
    } else {
      MakeDir("README.NOW");
    }
    Browse();
    Keys("\x1b[17~");
    EXPECT_TRUE(run_->WaitForText("README.NOW is missing", 3000)) << run_->ScreenText();
    Keys("\x1b");
    Quit();
    ExpectEnded(0);
  }
}

TEST_F(BadInput, AShortSettingsFileEndsWithError100NamingIt) {
  WriteHome("LIST", Sample("BBBS.LST"));
  WriteHome("KESTROL.CFG", "\x01\x01\x01\x01");
  Start();
  ExpectEnded(100);
  EXPECT_TRUE(Shows("Runtime error 100")) << run_->ScreenText();
  EXPECT_TRUE(Shows("KESTROL.CFG is damaged")) << run_->ScreenText();
  EXPECT_EQ(ReadAll(home_ / "KESTROL.CFG"), "\x01\x01\x01\x01");  // left for the user to see
}

TEST_F(BadInput, SettingsOutOfRangeAreUsedWithinRange) {
  WriteHome("LIST", Sample("BBBS.LST"));
  // ComProgram 99, switches 7, SpeedIndex 0, Baud 0.
  const std::string wild("\x63\x07\x07\x07\x07\x07\x00\x00\x00", 9);
  WriteHome("KESTROL.CFG", wild);
  Browse();
  Keys("\x1bOS");  // F4: the settings as they are used
  const std::string zoc = run_->RowText(9), speed = run_->RowText(13);
  EXPECT_NE(zoc.find("[\u25a0] ZOC"), std::string::npos) << zoc;
  EXPECT_NE(speed.find("14.4k [\u25a0]"), std::string::npos) << speed;
  Keys("\x1b");
  Quit();
  ExpectEnded(0);
  EXPECT_EQ(ReadAll(home_ / "KESTROL.CFG"), wild);  // Esc writes nothing
}

TEST_F(BadInput, ASettingsFifoIsTakenAsMissing) {
  WriteHome("LIST", Sample("BBBS.LST"));
  MakeFifo("KESTROL.CFG");
  Start();
  ASSERT_TRUE(run_->WaitForText("Config")) << run_->ScreenText();
  Keys("\r");  // keeps the defaults and writes them over the FIFO
  EXPECT_TRUE(run_->WaitForText("[F1]-Help")) << run_->ScreenText();
  Quit();
  ExpectEnded(0);
  EXPECT_EQ(fs::file_size(home_ / "KESTROL.CFG"), 9u);
}

// The history is only ever added to: a save after a long one leaves every old line in place.
TEST_F(BadInput, TaggedLstKeepsEveryOldLineThroughASave) {
  WriteHome("LIST", Sample("BBBS.LST"));
  std::string history;
  for (int i = 0; i < 300; ++i) {
    std::string name = "OLD" + std::to_string(i) + ".ZIP ";
    name.resize(41, ' ');
    history += name + "Monday 1 Jan 1996 - FILES.LST\r\n";
  }
  history += "A LINE WITHOUT ITS END";
  WriteHome("TAGGED.LST", history);
  Browse();
  Keys("\r\x1b[F ");
  Save();
  EXPECT_NE(run_->RowText(11).find("Done!"), std::string::npos) << run_->ScreenText();
  Keys("\r");
  Quit();
  ExpectEnded(0);
  const std::string after = ReadAll(home_ / "TAGGED.LST");
  ASSERT_GT(after.size(), history.size());
  EXPECT_EQ(after.substr(0, history.size()), history);
}

}  // namespace
}  // namespace kestrol::e2e
