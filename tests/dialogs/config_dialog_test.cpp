#include "dialogs/config_dialog.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "platform/run_error.hpp"
#include "screen/draw.hpp"
#include "settings/config_file.hpp"
#include "support/fake_console.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

using testing::FakeConsole;
using testing::RowText;

constexpr std::uint8_t kWhiteOnRed = 0x4F;
constexpr std::uint8_t kGreyOnRed = 0x47;

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

class ConfigTest : public ::testing::Test {
 protected:
  ConfigTest() {
    char tmpl[] = "/tmp/kestrol-config-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    dir_ += "/";
  }
  ~ConfigTest() override { std::filesystem::remove_all(dir_); }

  std::string CfgPath() const { return dir_ + "KESTROL.CFG"; }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + name, std::ios::binary) << bytes;
  }
  std::optional<std::string> ReadFile(const std::string& name) const {
    std::ifstream in(dir_ + name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // As start-up loads the settings: the dialog opens when there is no file.
  void Load() {
    if (!LoadConfig(fs_, dir_, config_)) Dialog();
  }
  void Dialog() { ConfigDialog(screen_, fs_, dir_, config_); }

  std::string dir_;
  FakeConsole console_;
  TextScreen screen_{console_};
  FileSystem fs_;
  Config config_;
};

// The 9-byte record of the defaults: ZOC, four switches on, BBBS codes off, 14.4k.
const std::string kDefaultRecord = Bytes({1, 1, 1, 1, 1, 0, 5, 0x40, 0x38});

TEST_F(ConfigTest, FirstStartShowsTheDefaultsOnTheClearedScreen) {
  screen_.ClrScr();
  const CellGrid before = screen_.grid();
  console_.Press(key::Esc);
  Load();

  const CellGrid& g = console_.presented;  // the dialog as the user saw it
  EXPECT_EQ(g.Char(6, 6), 218);
  EXPECT_EQ(g.Char(73, 20), 217);
  EXPECT_EQ(g.Char(8, 6), 180);
  EXPECT_EQ(RowText(g, 6, 9, 16), " Config ");
  EXPECT_EQ(g.Attr(9, 6), 0x1F);
  EXPECT_EQ(g.Char(17, 6), 195);
  EXPECT_EQ(g.Attr(17, 6), 0x4C);
  EXPECT_EQ(RowText(g, 7, 8, 69), "    Com.prog:               Misc.functions:             Speed:");
  EXPECT_EQ(g.Attr(12, 7), kWhiteOnRed);

  const std::string sq(1, static_cast<char>(254));
  const std::vector<std::string> rows = {
      "[" + sq + "] ZOC      (OS/2)  Update tagged.lst ?......: [" + sq + "]    2.4k [ ]",
      "[ ] TE/2     (OS/2)  Check tagged.lst ?.......: [" + sq + "]    4.8k [ ]",
      "[ ] LiveWire (OS/2)  Make script.ion file ?...: [" + sq + "]    9.6k [ ]",
      "[ ] Telix    (Dos)   Multi-line description ?.: [" + sq + "]   12.0k [ ]",
      "[ ] Qmodem   (Dos)   BBBS codes in scrip.ion ?: [ ]   14.4k [" + sq + "]",
      "[ ] Com-And  (Dos)                                    16.8k [ ]",
      std::string(54, ' ') + "19.2k [ ]",
      std::string(54, ' ') + "21.6k [ ]",
      std::string(54, ' ') + "24.0k [ ]",
      std::string(54, ' ') + "26.4k [ ]",
      // The hint row names the keys, left of the last speed.
      "Space choose  Enter choose+save  Tab  T theme  Esc    28.8k [ ]",
  };
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(RowText(g, 9 + i, 8, 70), rows[static_cast<std::size_t>(i)]) << "row " << 9 + i;
    EXPECT_EQ(g.Attr(8, 9 + i), i == 0 ? 0x74 : kGreyOnRed) << "row " << 9 + i;
  }
  // The focused item, ZOC's "[ ] ZOC      (OS/2)", in reverse: red on light grey, its marker
  // light red; the box's other cells as they were.
  for (int col = 8; col <= 26; ++col)
    EXPECT_EQ(g.Attr(col, 9), col == 9 ? 0x7C : 0x74) << "column " << col;
  EXPECT_EQ(g.Attr(27, 9), kGreyOnRed);
  EXPECT_EQ(g.Attr(29, 9), kGreyOnRed) << "the switch beside it is not focused";
  EXPECT_EQ(g.Attr(57, 9), kWhiteOnRed) << "markers are white";
  EXPECT_EQ(g.Attr(69, 13), kWhiteOnRed);
  EXPECT_TRUE(console_.cursor.visible);
  EXPECT_EQ(console_.cursor.col, 9);
  EXPECT_EQ(console_.cursor.row, 9);

  // Esc: the defaults hold for this run, nothing is written, the screen is as it was.
  EXPECT_EQ(EncodeConfig(config_), kDefaultRecord);
  EXPECT_FALSE(ReadFile("KESTROL.CFG"));
  EXPECT_EQ(screen_.grid(), before);
  EXPECT_FALSE(screen_.cursor_visible());
  EXPECT_EQ(screen_.attr() & 0x70, 0) << "background black";

  // So the next start asks again; Enter then writes the file, and the start after that is
  // quiet (no key is queued for it).
  console_.Press(key::Enter);
  Load();
  EXPECT_EQ(ReadFile("KESTROL.CFG"), kDefaultRecord);
  config_ = Config{};
  config_.ComProgram = 6;
  Load();
  EXPECT_EQ(EncodeConfig(config_), kDefaultRecord);
}

TEST_F(ConfigTest, TelixAllSwitchesOffAnd28kWriteTheirBytes) {
  console_.Press(key::Down);
  console_.Press(key::Down);
  console_.Press(key::Down);
  console_.Press(key::Space);  // Telix
  console_.Press(key::Tab);
  for (int i = 0; i < 4; ++i) {  // the four switches that are on; BBBS codes is off already
    console_.Press(key::Space);
    console_.Press(key::Down);
  }
  console_.Press(key::Tab);
  console_.Press(key::Up);  // from 14.4k: 12.0k
  console_.Press(key::Up);
  console_.Press(key::Up);
  console_.Press(key::Up);  // 2.4k
  console_.Press(key::Up);  // wraps to 28.8k
  console_.Press(key::Space);
  console_.Press(key::Enter);
  Load();
  EXPECT_EQ(ReadFile("KESTROL.CFG"), Bytes({4, 0, 0, 0, 0, 0, 11, 0x80, 0x70}));
  EXPECT_EQ(config_.Baud, 28800);
  // The markers as last shown: only Telix, no switch, only 28.8k.
  const CellGrid& g = console_.presented;
  for (int row = 9; row <= 14; ++row) EXPECT_EQ(g.Char(9, row), row == 12 ? 254 : ' ') << row;
  for (int row = 9; row <= 13; ++row) EXPECT_EQ(g.Char(57, row), ' ') << row;
  for (int row = 9; row <= 19; ++row) EXPECT_EQ(g.Char(69, row), row == 19 ? 254 : ' ') << row;
}

// Keys from the defaults, then Esc: the settings kept and where the cursor stood last.
struct KeyCase {
  const char* name;
  std::vector<Key> keys;
  std::function<void(Config&)> change;
  int cursorCol;
  int cursorRow;
};

TEST_F(ConfigTest, KeysMoveWrapAndChoose) {
  const std::vector<KeyCase> cases = {
      {"moving without Space changes nothing",
       {key::Down, key::Down, key::Tab, key::Up},
       [](Config&) {},
       57,
       13},
      {"Up from row 1 of the programs wraps to Com-And",
       {key::Up, key::Space},
       [](Config& c) { c.ComProgram = 6; },
       9,
       14},
      {"Down from Com-And wraps to ZOC", {key::Up, key::Down, key::Space}, [](Config&) {}, 9, 9},
      {"Up from row 1 of speed goes to 28.8k",
       {key::Tab, key::Tab, key::Up, key::Up, key::Up, key::Up, key::Up, key::Space},
       [](Config& c) {
         c.SpeedIndex = 11;
         c.Baud = 28800;
       },
       69,
       19},
      {"Down from 28.8k wraps to 2.4k",
       {key::Tab, key::Tab, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down,
        key::Down, key::Space},
       [](Config& c) {
         c.SpeedIndex = 1;
         c.Baud = 2400;
       },
       69,
       9},
      {"Down from row 5 of the switches goes to row 1",
       {key::Tab, key::Down, key::Down, key::Down, key::Down, key::Down, key::Space},
       [](Config& c) { c.UpdateTaggedLst = false; },
       57,
       9},
      {"Up from row 1 of the switches goes to row 5",
       {key::Tab, key::Up, key::Space},
       [](Config& c) { c.BbbsCodes = true; },
       57,
       13},
      {"Space twice gives the switch back",
       {key::Tab, key::Down, key::Space, key::Space},
       [](Config&) {},
       57,
       10},
      {"the switch column comes back on row 1 after Tab, Tab, Tab",
       {key::Tab, key::Down, key::Down, key::Tab, key::Tab, key::Tab, key::Space},
       [](Config& c) { c.UpdateTaggedLst = false; },
       57,
       9},
      {"the program column comes back on its choice, not its last row",
       {key::Down, key::Space, key::Down, key::Down, key::Tab, key::Tab, key::Tab},
       [](Config& c) { c.ComProgram = 2; },
       9,
       10},
      {"the speed column comes back on its choice",
       {key::Tab, key::Tab, key::Down, key::Space, key::Down, key::Tab, key::Tab, key::Tab},
       [](Config& c) {
         c.SpeedIndex = 6;
         c.Baud = 16800;
       },
       69,
       14},
      {"other codes do nothing",
       {Key::Char('x'), key::F1, key::Left, key::Backspace, key::PgDn},
       [](Config&) {},
       9,
       9},
  };
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.name);
    config_ = Config{};
    for (Key key : k.keys) console_.Press(key);
    console_.Press(key::Esc);
    Dialog();
    Config want;
    k.change(want);
    EXPECT_EQ(EncodeConfig(config_), EncodeConfig(want));
    EXPECT_EQ(console_.cursor.col, k.cursorCol);
    EXPECT_EQ(console_.cursor.row, k.cursorRow);
    EXPECT_EQ(console_.pending(), 0u);
  }
  EXPECT_FALSE(ReadFile("KESTROL.CFG")) << "Esc never writes";
}

TEST_F(ConfigTest, EnterChoosesTheProgramOrSpeedUnderTheCursorAndSaves) {
  const struct {
    const char* name;
    std::vector<Key> keys;
    std::function<void(Config&)> change;
  } cases[] = {
      {"a program", {key::Down, key::Enter}, [](Config& c) { c.ComProgram = 2; }},
      {"a speed",
       {key::Tab, key::Tab, key::Down, key::Enter},
       [](Config& c) {
         c.SpeedIndex = 6;
         c.Baud = 16800;
       }},
      {"on a switch it only saves", {key::Tab, key::Down, key::Enter}, [](Config&) {}},
      {"a program left by Tab stays unchosen",
       {key::Down, key::Tab, key::Enter},
       [](Config&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config_ = Config{};
    for (Key k : c.keys) console_.Press(k);
    Dialog();
    Config want;
    c.change(want);
    EXPECT_EQ(EncodeConfig(config_), EncodeConfig(want));
    EXPECT_EQ(ReadFile("KESTROL.CFG"), EncodeConfig(want));
  }
}

TEST_F(ConfigTest, TSwitchesTheThemeAtOnceAndEnterKeepsItInKestrolIni) {
  const struct {
    const char* name;
    std::vector<int> codes;
    Theme theme;
    std::optional<std::string> ini;
  } cases[] = {
      {"T and Enter", {'T', '\r'}, Theme::Contrast, "theme=contrast\n"},
      {"t and Esc: this run only", {'t', 27}, Theme::Contrast, std::nullopt},
      {"twice is no change, nothing written", {'t', 'T', '\r'}, Theme::Classic, std::nullopt},
      // Ctrl+Right's scan code is t's number.
      {"an extended key is no T", {0, 't', '\r'}, Theme::Classic, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_ + "KESTROL.INI");
    screen_.SetTheme(Theme::Classic);
    for (int code : c.codes) console_.Code(code);
    Dialog();
    EXPECT_EQ(screen_.theme(), c.theme);
    EXPECT_EQ(ReadFile("KESTROL.INI"), c.ini);
    EXPECT_EQ(console_.pending(), 0u);
  }
}

TEST_F(ConfigTest, TheFocusFollowsTheCursorInReverse) {
  const struct {
    const char* name;
    std::vector<Key> keys;
    int col, row, width;  // the focused item's cells
  } cases[] = {
      {"a program", {key::Down, key::Down}, 8, 11, 19},
      {"a switch", {key::Tab, key::Up}, 29, 13, 30},
      {"a speed", {key::Tab, key::Tab, key::Up}, 62, 12, 9},  // from 14.4k to 12.0k
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config_ = Config{};
    for (Key k : c.keys) console_.Press(k);
    console_.Press(key::Esc);
    Dialog();
    const CellGrid& g = console_.presented;  // as the user saw it when pressing Esc
    int reversed = 0;
    for (int row = 9; row <= 19; ++row)
      for (int col = 8; col <= 70; ++col) {
        const bool inItem = row == c.row && col >= c.col && col < c.col + c.width;
        const bool reverse = (g.Attr(col, row) >> 4) == 7;
        EXPECT_EQ(reverse, inItem) << col << "," << row;
        reversed += reverse;
      }
    EXPECT_EQ(reversed, c.width);
  }
}

TEST_F(ConfigTest, DialogOpensOnTheStoredChoicesAndTakesBaudFromTheTable) {
  // A file from elsewhere may hold a Baud that does not match its speed; the dialog's choice
  // decides on leaving.
  WriteFile("KESTROL.CFG", Bytes({5, 0, 1, 0, 1, 1, 3, 0x34, 0x12}));
  Load();
  EXPECT_EQ(config_.Baud, 0x1234) << "taken as stored";
  console_.Press(key::Esc);
  Dialog();
  const CellGrid& g = console_.presented;
  EXPECT_EQ(g.Char(9, 13), 254) << "Qmodem";
  EXPECT_EQ(g.Char(69, 11), 254) << "9.6k";
  const std::string switches = {' ', '\xFE', ' ', '\xFE', '\xFE'};  // 0, 1, 0, 1, 1
  EXPECT_EQ(RowText(g, 9, 57, 57) + RowText(g, 10, 57, 57) + RowText(g, 11, 57, 57) +
                RowText(g, 12, 57, 57) + RowText(g, 13, 57, 57),
            switches);
  EXPECT_EQ(console_.cursor.row, 13) << "cursor on Qmodem";
  EXPECT_EQ(config_.Baud, 9600);
}

TEST_F(ConfigTest, NameIsFoundInAnyCaseAndReplacedInPlace) {
  WriteFile("kestrol.cfg", Bytes({2, 0, 0, 0, 0, 0, 1, 0x60, 0x09}));
  Load();
  EXPECT_EQ(config_.ComProgram, 2);
  console_.Press({key::Down, key::Space, key::Enter});
  Dialog();
  EXPECT_EQ(ReadFile("kestrol.cfg"), Bytes({3, 0, 0, 0, 0, 0, 1, 0x60, 0x09}));
  EXPECT_FALSE(ReadFile("KESTROL.CFG"));
}

// A KESTROL.CFG that cannot be written: the beep, the error and the file named in the box until
// a key is pressed, the settings kept for the run and the old file whole.
TEST_F(ConfigTest, WriteFailureNamesTheFileAndKeepsTheSettingsForTheRun) {
  // A directory with a long name, so that the file's name must be shortened to fit.
  const std::string deep = dir_ + std::string(60, 'd') + "/";
  std::filesystem::create_directory(deep);
  const std::string cfg = deep + "KESTROL.CFG";
  std::ofstream(cfg, std::ios::binary) << kDefaultRecord;
  ASSERT_TRUE(LoadConfig(fs_, deep, config_));
  const struct {
    const char* name;
    FileOp failing;  // with ENOSPC; Seek: none, the file is read-only instead
    const char* first;
  } cases[] = {
      {"open", FileOp::Open, "Settings not saved: Error 101 (Disk write error)"},
      {"write", FileOp::Write, "Settings not saved: Error 101 (Disk write error)"},
      {"rename", FileOp::Rename, "Settings not saved: Error 101 (Disk write error)"},
      {"read-only", FileOp::Seek, "Settings not saved: Error 5 (Access denied)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console_.tones.clear();
    const bool readOnly = c.failing == FileOp::Seek;
    ::chmod(cfg.c_str(), readOnly ? 0444 : 0644);
    fs_.SetFault([&](FileOp op, const std::string& path) {
      return op == c.failing && path == cfg ? ENOSPC : 0;
    });
    screen_.ClrScr();
    const CellGrid before = screen_.grid();
    // Com-And, Enter; the message waits for a key (an extended one here: both codes go).
    console_.Press({key::Up, key::Space, key::Enter, key::Down});
    ASSERT_NO_THROW(ConfigDialog(screen_, fs_, deep, config_));
    EXPECT_EQ(console_.pending(), 0u);
    EXPECT_EQ(console_.tones, std::vector<int>{1000});
    const CellGrid& g = console_.presented;  // as the user saw it, waiting for the key
    const std::string shown = RowText(g, 17, 8, 60);
    EXPECT_EQ(RowText(g, 16, 8, 60).substr(0, std::string(c.first).size()), c.first);
    EXPECT_EQ(shown.substr(0, 3), "...") << shown;
    EXPECT_TRUE(shown.ends_with("/KESTROL.CFG")) << shown;
    EXPECT_NE(RowText(g, 18, 8, 60).find("for this run"), std::string::npos);
    EXPECT_EQ(RowText(g, 17, 61, 73), " 24.0k [ ]  \xb3") << "the box stays whole";
    EXPECT_EQ(g.Attr(8, 16) & 0xF0, 0x40) << "on the box's red";
    EXPECT_EQ(config_.ComProgram, 6);
    EXPECT_EQ(screen_.grid(), before);
    fs_.SetFault(nullptr);
    std::ifstream in(cfg, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kDefaultRecord)
        << "the old file stays whole";
    config_.ComProgram = 1;
  }
  // A dialog that writes quietly beeps not at all and waits for no key.
  ::chmod(cfg.c_str(), 0644);
  console_.tones.clear();
  console_.Press(key::Enter);
  ConfigDialog(screen_, fs_, deep, config_);
  EXPECT_TRUE(console_.tones.empty());
}

}  // namespace
}  // namespace kestrol
