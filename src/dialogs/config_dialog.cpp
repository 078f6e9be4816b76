#include "dialogs/config_dialog.hpp"

#include <array>

#include "platform/run_error.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"
#include "settings/config_file.hpp"
#include "settings/preferences.hpp"

namespace kestrol {

namespace {

constexpr int kColumns = 3;
constexpr std::array<int, kColumns> kItemCount{kComProgramCount, 5, kSpeedCount};

// Where the dialog's parts stand in its box, which at 25 rows is columns 6-73, rows 6-20: the
// texts from column 8, the heading on row 7, item k of a column on row 8 + k with its marker
// in column 9, 57 or 69.
struct Layout {
  BoxPlace box;
  int TextCol() const { return box.left + 2; }
  int HeadingRow() const { return box.top + 1; }
  int ItemRow(int k) const { return box.top + 2 + k; }
  int MarkerCol(int column) const {
    constexpr std::array<int, kColumns> kFromLeft{3, 51, 63};
    return box.left + kFromLeft[static_cast<std::size_t>(column)];
  }
  // Three rows blank up to the speed column, below the last switch and program.
  int MessageRow() const { return box.top + 10; }
  // The last item row, blank up to the speed column.
  int HintRow() const { return box.top + 13; }
  // The cells of an item of a column, from its first character: "[ ] ZOC      (OS/2)",
  // "Update tagged.lst ?......: [ ]", " 2.4k [ ]".
  int ItemCol(int column) const {
    constexpr std::array<int, kColumns> kFromText{0, 21, 54};
    return TextCol() + kFromText[static_cast<std::size_t>(column)];
  }
  static int ItemWidth(int column) {
    constexpr std::array<int, kColumns> kWidth{19, 30, 9};
    return kWidth[static_cast<std::size_t>(column)];
  }
};

Layout LayoutOf(const TextScreen& s) {
  return Layout{s.geometry().ConfigBox()};
}

constexpr char kHeading[] = "    Com.prog:               Misc.functions:             Speed:";
constexpr std::array<const char*, 11> kItemLines{
    "[ ] ZOC      (OS/2)  Update tagged.lst ?......: [ ]    2.4k [ ]",
    "[ ] TE/2     (OS/2)  Check tagged.lst ?.......: [ ]    4.8k [ ]",
    "[ ] LiveWire (OS/2)  Make script.ion file ?...: [ ]    9.6k [ ]",
    "[ ] Telix    (Dos)   Multi-line description ?.: [ ]   12.0k [ ]",
    "[ ] Qmodem   (Dos)   BBBS codes in scrip.ion ?: [ ]   14.4k [ ]",
    "[ ] Com-And  (Dos)                                    16.8k [ ]",
    "                                                      19.2k [ ]",
    "                                                      21.6k [ ]",
    "                                                      24.0k [ ]",
    "                                                      26.4k [ ]",
    "                                                      28.8k [ ]",
};

// The switch on row 1..5 of the middle column.
constexpr std::array<bool Config::*, 5> kSwitches{&Config::UpdateTaggedLst, &Config::CheckTaggedLst,
                                                  &Config::MakeScriptIon, &Config::MultiLine,
                                                  &Config::BbbsCodes};
constexpr bool Config::*SwitchOfRow(int row) {
  return kSwitches[static_cast<std::size_t>(row - 1)];
}

void PlaceCursor(TextScreen& s, int column, int row) {
  const Layout l = LayoutOf(s);
  s.GotoXY(l.MarkerCol(column), l.ItemRow(row));
}

// The focused item is drawn in reverse: light grey on red becomes red on light grey, the
// white marker light red on light grey. Flipping twice gives the box back.
constexpr std::uint8_t kFocusXor = 0x33;

void FlipFocus(TextScreen& s, int column, int row) {
  const Layout l = LayoutOf(s);
  const int r = l.ItemRow(row);
  for (int c = l.ItemCol(column); c < l.ItemCol(column) + Layout::ItemWidth(column); ++c)
    s.grid().SetAttr(c, r, s.grid().Attr(c, r) ^ kFocusXor);
}

constexpr char kHint[] = "Space choose  Enter choose+save  Tab  T theme  Esc";
static_assert(sizeof kHint - 1 <= 53, "up to the speed column");

void PutMarker(TextScreen& s, int column, int row, bool on) {
  PlaceCursor(s, column, row);
  s.Write(on ? cp437::Square : ' ');
}

void DrawDialog(TextScreen& s, const Config& c) {
  const Layout l = LayoutOf(s);
  DrawBox(s, l.box);
  DrawTitle(s, l.TextCol(), l.box.top, " Config ");
  s.TextBackground(color::Red);
  s.TextColor(color::White);
  s.GotoXY(l.TextCol(), l.HeadingRow());
  s.Write(kHeading);
  s.TextColor(color::LightGray);
  for (std::size_t i = 0; i < kItemLines.size(); ++i) {
    s.GotoXY(l.TextCol(), l.ItemRow(static_cast<int>(i) + 1));
    s.Write(kItemLines[i]);
  }
  s.TextColor(color::White);
  ShowCursor(s);
  for (int row = 1; row <= kItemCount[1]; ++row)
    if (c.*SwitchOfRow(row)) PutMarker(s, 1, row, true);
  PutMarker(s, 0, c.ComProgram, true);
  PutMarker(s, 2, c.SpeedIndex, true);
  s.TextColor(color::LightGray);
  s.GotoXY(l.TextCol(), l.HintRow());
  s.Write(kHint);
}

// Space in a radio column: the marker moves to the current row.
void Choose(TextScreen& s, int column, int row) {
  for (int r = 1; r <= kItemCount[column]; ++r) PutMarker(s, column, r, false);
  PutMarker(s, column, row, true);
}

// The failure is told on the message rows (16 to 18 at 25 rows), with a beep, and the box
// stays until a key is pressed.
constexpr std::size_t kMessageWidth = 53;  // columns 8 to 60, a blank before the speeds

void ShowWriteFailure(TextScreen& s, const RunError& e, const std::string& path) {
  std::string meaning = DosErrorText(e.code());
  if (!meaning.empty() && meaning[0] >= 'a' && meaning[0] <= 'z') meaning[0] -= 'a' - 'A';
  const std::string lines[] = {
      "Settings not saved: Error " + std::to_string(e.code()) + " (" + meaning + ")",
      ShortenedPath(path, kMessageWidth),
      "They hold for this run. Press a key.",
  };
  const Layout l = LayoutOf(s);
  s.TextBackground(color::Red);
  s.TextColor(color::Yellow);
  for (int i = 0; i < 3; ++i) {
    s.GotoXY(l.TextCol(), l.MessageRow() + i);
    s.Write(lines[i].substr(0, kMessageWidth));
  }
  Beep(s);
  // Both codes of an extended key belong to the one key press.
  s.ReadKeyPress();
}

// The program or speed under the cursor becomes the choice (Space, and Enter before it saves).
void ChooseAt(TextScreen& s, Config& config, int column, int row) {
  if (column == 1) return;
  Choose(s, column, row);
  (column == 0 ? config.ComProgram : config.SpeedIndex) = static_cast<std::uint8_t>(row);
}

// Reads and acts on the keys until Enter or Esc, which it returns.
int EditSettings(TextScreen& s, Config& config) {
  int column = 0;
  std::array<int, kColumns> row{config.ComProgram, 1, config.SpeedIndex};
  PlaceCursor(s, column, row[0]);
  FlipFocus(s, column, row[0]);
  // Codes as ReadKey delivers them: an extended key's leading 0 is simply not acted on, and its
  // scan code acts like the character of that code.
  int code;
  bool afterLead = false;  // the code read next is an extended key's scan code
  do {
    code = s.ReadKey();
    const bool scanCode = afterLead;
    afterLead = code == Key::kExtendedLead;
    if (!scanCode && (code == 't' || code == 'T')) {
      // The other theme at once, for the whole screen; Enter keeps it in KESTROL.INI.
      s.SetTheme(s.theme() == Theme::Classic ? Theme::Contrast : Theme::Classic);
      continue;
    }
    FlipFocus(s, column, row[static_cast<std::size_t>(column)]);
    int& r = row[static_cast<std::size_t>(column)];
    const int count = kItemCount[static_cast<std::size_t>(column)];
    switch (code) {
      case key::Up.code():
        r = r == 1 ? count : r - 1;
        break;
      case key::Down.code():
        r = r == count ? 1 : r + 1;
        break;
      case key::Space.code():
        if (column == 1) {
          bool& on = config.*SwitchOfRow(r);
          on = !on;
          PutMarker(s, column, r, on);
        }
        [[fallthrough]];
      case key::Enter.code():
        ChooseAt(s, config, column, r);
        break;
      case key::Tab.code():
        column = (column + 1) % kColumns;
        // The switches start on their first row each time; the radio columns on their choice.
        row[static_cast<std::size_t>(column)] = column == 0   ? config.ComProgram
                                                : column == 1 ? 1
                                                              : config.SpeedIndex;
        break;
      default:
        break;
    }
    PlaceCursor(s, column, row[static_cast<std::size_t>(column)]);
    FlipFocus(s, column, row[static_cast<std::size_t>(column)]);
  } while (code != key::Enter.code() && code != key::Esc.code());
  return code;
}

}  // namespace

void ConfigDialog(TextScreen& s, const FileSystem& fs, const std::string& dataDir, Config& config) {
  KeepInRange(config);
  ScreenGuard guard(s);
  const BoxLayer layer(s, &Geometry::ConfigBox);
  DrawDialog(s, config);
  const Theme themeBefore = s.theme();
  const int code = EditSettings(s, config);
  HideCursor(s);
  config.Baud = BaudForSpeed(config.SpeedIndex);
  if (code == key::Enter.code()) {
    std::string path = ConfigFilePath(fs, dataDir);
    try {
      SaveConfig(fs, path, config);
      // Only a theme changed here is written, so that KESTROL.INI exists only when wanted.
      path = fs.ResolveName(dataDir, kPreferencesFileName);
      if (s.theme() != themeBefore) SavePreference(fs, dataDir, "theme", ThemeName(s.theme()));
    } catch (const RunError& e) {
      // The settings still hold for this run; only keeping them failed.
      ShowWriteFailure(s, e, path);
    }
  }
  s.TextBackground(color::Black);
}

}  // namespace kestrol
