// The monkey: the whole program in process, driven by random keys over every sample list and
// over generated ones, with random settings, on a screen of a random height from 24 to 60 rows
// that changes now and then while the browser waits, and with a share of mouse actions. Every
// key it hands out is checked first:
//
//   - TaggedCount is the number of tagged file records;
//   - in the browser, the list view's Top, Cursor and Bottom are where its rows say they are,
//     CursorIndex counts the cursor's place and the grid shows exactly those entries with the
//     bar on BarRow and nowhere else;
//   - a dialog opened from the browser and closed without leaving it gives back the screen it
//     found, cell for cell;
//   - between runs, TAGGED.LST only grows and KESTROL.CFG is 9 bytes.
//
// Quitting is just another key: the monkey starts the program again (new settings, the same
// directory) until its keys are spent. A failure names the seed and the key's index.
//
// CI runs fixed seeds. A longer run by hand:
//   KESTROL_MONKEY_KEYS=200000 KESTROL_MONKEY_SEED=random
//   build-asan/tests/monkey/kestrol_monkey_tests
// KESTROL_MONKEY_KEYS is the number of keys for each list, KESTROL_MONKEY_SEED a number or
// "random" (the seed taken is printed).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "browser/list_view.hpp"
#include "browser/session.hpp"
#include "browser/views.hpp"
#include "filelist/format.hpp"
#include "platform/run_error.hpp"
#include "screen/console.hpp"
#include "screen/keys.hpp"
#include "support/screen_text.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

struct OutOfKeys {};
struct MonkeyStop {};

class FixedClock : public Clock {
 public:
  Date Today() const override { return Date{1996, 3, 14, 4}; }
};

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  return std::strtoull(v, nullptr, 10);
}

std::uint64_t BaseSeed() {
  const char* v = std::getenv("KESTROL_MONKEY_SEED");
  if (v != nullptr && std::string(v) == "random") {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return EnvNumber("KESTROL_MONKEY_SEED", 1996);
}

struct KeyChoice {
  Key key;
  double weight;
};

// Movement and tagging most of the time, every dialog now and then, quitting rarely (it only
// costs a restart), and a share of keys nobody would press.
const std::vector<KeyChoice> kKeys = {
    {key::Up, 10},         {key::Down, 14},  {key::PgUp, 4},   {key::PgDn, 5},    {key::Home, 2},
    {key::End, 2},         {key::Enter, 10}, {key::Right, 6},  {key::Left, 3},    {key::Esc, 2},
    {key::Backspace, 1.5}, {key::Tab, 3},    {key::Space, 10}, {key::Ins, 1.5},   {key::Star, 1.5},
    {key::F1, 1.2},        {key::F2, 1},     {key::F3, 0.3},   {key::AltX, 0.15}, {key::AltQ, 0.15},
    {key::F4, 0.8},        {key::F5, 1.5},   {key::F6, 1},     {key::AltF, 0.6},  {key::AltN, 0.6},
    {key::AltM, 0.6},
};
constexpr double kPrintableWeight = 3;  // filespec typing, and letters the browser ignores
constexpr double kAnyByteWeight = 0.7;
constexpr double kAnyScanWeight = 0.7;
// Out of 1000 reads: a mouse action, and (in the browser) a new height.
constexpr int kMousePerMille = 40;
constexpr int kResizePerMille = 15;
constexpr int kLeastRows = kMinScreenRows;
constexpr int kMostRows = 60;

std::string Hex(std::uint8_t b) {
  static const char* digits = "0123456789ABCDEF";
  return std::string{digits[b >> 4], digits[b & 15]};
}

std::string RowDump(const CellGrid& g, int row) {
  std::string text;
  for (int c = 1; c <= kScreenCols; ++c) {
    const std::uint8_t ch = g.Char(c, row);
    text += ch >= 32 && ch < 127 ? static_cast<char>(ch) : '.';
  }
  return text;
}

// The console and the browser's observer in one: it sees every key read and every view.
class MonkeyConsole : public Console, public BrowserObserver {
 public:
  // baseSeed is what KESTROL_MONKEY_SEED gives back; seed is this list's own.
  MonkeyConsole(std::uint64_t baseSeed, std::uint64_t seed, std::uint64_t budget, std::string label)
      : rng_(seed), baseSeed_(baseSeed), budget_(budget), label_(std::move(label)) {
    for (const auto& k : kKeys) weights_.push_back(k.weight);
    weights_.push_back(kPrintableWeight);
    weights_.push_back(kAnyByteWeight);
    weights_.push_back(kAnyScanWeight);
    pick_ = std::discrete_distribution<int>(weights_.begin(), weights_.end());
  }

  // The height of the next start.
  void PickRows() { rows_ = std::uniform_int_distribution<int>(kLeastRows, kMostRows)(rng_); }
  int Rows() const override { return rows_; }
  std::uint64_t resizes() const { return resizes_; }

  void Attach(Session* session) {
    session_ = session;
    run_ = 0;
    dialogOpen_ = false;
    browserRead_ = false;
  }

  std::uint64_t keys() const { return keys_; }
  bool failed() const { return failed_; }
  std::uint64_t dialogsCompared() const { return dialogsCompared_; }
  std::uint64_t dialogsResized() const { return dialogsResized_; }
  std::uint64_t viewsChecked() const { return viewsChecked_; }

  [[noreturn]] void Fail(const std::string& what) {
    std::ostringstream recent;
    for (const auto& k : recent_) recent << ' ' << k;
    ADD_FAILURE() << label_ << ": " << what << "\n  at key index " << keys_
                  << "; again with KESTROL_MONKEY_SEED=" << baseSeed_
                  << " KESTROL_MONKEY_KEYS=" << budget_ << "; the last keys:" << recent.str();
    failed_ = true;
    throw MonkeyStop{};
  }

  void Present(const CellGrid&, const CursorState&) override {}
  bool KeyPressed() override { return false; }
  void Sound(int) override {}
  void Delay(int) override {}
  void NoSound() override {}

  int ReadKey() override {
    if (pendingScan_ >= 0) {
      const int scan = pendingScan_;
      pendingScan_ = -1;
      return scan;
    }
    StartRead();
    return NextKey();
  }

  Input ReadInput(bool resizes) override {
    if (pendingScan_ >= 0) return Input::Code(ReadKey());
    StartRead();
    const int roll = std::uniform_int_distribution<int>(0, 999)(rng_);
    if (resizes && roll < kResizePerMille) {
      // Always another height: one that came back is no resize, and the browser reads on
      // without a BeforeKey, which would look like a dialog here.
      const int was = rows_;
      while (rows_ == was) PickRows();
      ++resizes_;
      if (dialogOpen_) resizedInDialog_ = true;
      Note("rows " + std::to_string(rows_));
      return Input::Resize();
    }
    if (roll >= 1000 - kMousePerMille) {
      using Act = MouseEvent::Action;
      const Act acts[] = {Act::Click, Act::DoubleClick, Act::WheelUp, Act::WheelDown};
      const MouseEvent m{acts[std::uniform_int_distribution<int>(0, 3)(rng_)],
                         std::uniform_int_distribution<int>(1, kScreenCols + 5)(rng_),
                         std::uniform_int_distribution<int>(1, rows_ + 2)(rng_)};
      Note("mouse " + std::to_string(static_cast<int>(m.action)) + "@" + std::to_string(m.col) +
           "," + std::to_string(m.row));
      return Input::Mouse(m);
    }
    return Input::Code(NextKey());
  }

  // Every read of a key, a mouse action or a resize: the checks and the budget.
  void StartRead() {
    CheckTagCount();
    if (browserRead_) {
      browserRead_ = false;
    } else if (run_ != 0 && !dialogOpen_) {
      // The key the browser read last opened a dialog; BeforeKey compares the screen.
      dialogOpen_ = true;
      openedBy_ = recent_.empty() ? std::string() : recent_.back();
    }
    if (keys_ >= budget_) throw OutOfKeys{};
    ++keys_;
  }

  void BrowseStarted(const Session&) override {
    ++run_;
    dialogOpen_ = false;
  }

  void BeforeKey(const Session& session, const ListView& view) override {
    const CellGrid& grid = session.Screen.grid();
    // In the tree the search box leaves the bar where the typed text took it.
    const bool movesTheBar = session.Nav.CurrentView == View::Tree &&
                             (openedBy_ == std::to_string(key::Slash.code()) ||
                              openedBy_ == "0," + std::to_string(key::AltS.code()));
    if (dialogOpen_ && movesTheBar) dialogOpen_ = false;
    // Resized under the dialog, the screen was drawn anew at the new height: it cannot be the
    // one before, and CheckView holds it to what the view shows.
    if (dialogOpen_ && resizedInDialog_) {
      dialogOpen_ = false;
      ++dialogsResized_;
    }
    resizedInDialog_ = false;
    if (dialogOpen_) {
      dialogOpen_ = false;
      ++dialogsCompared_;
      // A note on the totals row gives way to the totals at the next key, dialog or not.
      const int noteRow = noteStood_ ? Geometry(beforeDialog_.rows()).TotalsRow() : 0;
      if (grid != beforeDialog_) {
        std::ostringstream diff;
        for (int r = 1; r <= grid.rows() && r <= beforeDialog_.rows(); ++r) {
          if (r == noteRow) continue;
          for (int c = 1; c <= kScreenCols; ++c) {
            if (grid.Char(c, r) != beforeDialog_.Char(c, r) ||
                grid.Attr(c, r) != beforeDialog_.Attr(c, r)) {
              diff << "\n  first change at column " << c << ", row " << r << "\n  before: |"
                   << RowDump(beforeDialog_, r) << "|\n  after:  |" << RowDump(grid, r) << "|";
              break;
            }
          }
          if (!diff.str().empty()) break;
        }
        if (!diff.str().empty() || noteRow == 0)
          Fail("the screen after a dialog differs from the screen before it" + diff.str());
      }
    }
    CheckView(session, view);
    // Only Tab leaves the tagged files' view: without a nudge the monkey would spend half its
    // keys there.
    leaveTaggedView_ = session.Nav.InTabView();
    beforeDialog_ = grid;
    noteStood_ = session.Note.Shown();
    browserRead_ = true;
  }

 private:
  int NextKey() {
    if (leaveTaggedView_ && std::uniform_int_distribution<int>(0, 7)(rng_) == 0) {
      recent_.push_back(std::to_string(key::Tab.code()));
      return key::Tab.code();
    }
    const int i = pick_(rng_);
    const int n = static_cast<int>(kKeys.size());
    int code;
    bool extended;
    if (i < n) {
      const Key k = kKeys[static_cast<std::size_t>(i)].key;
      code = k.code();
      extended = k.extended();
    } else if (i == n) {
      code = std::uniform_int_distribution<int>(32, 126)(rng_);
      extended = false;
    } else if (i == n + 1) {
      code = std::uniform_int_distribution<int>(1, 255)(rng_);
      extended = false;
    } else {
      code = std::uniform_int_distribution<int>(1, 255)(rng_);
      extended = true;
    }
    Note((extended ? "0," : "") + std::to_string(code));
    if (!extended) return code;
    pendingScan_ = code;
    return Key::kExtendedLead;
  }

  void Note(std::string what) {
    recent_.push_back(std::move(what));
    if (recent_.size() > 24) recent_.erase(recent_.begin());
  }

  void CheckTagCount() {
    if (session_ == nullptr) return;
    std::uint32_t files = 0;
    for (const auto& t : session_->Tags)
      if (t.Kind == EntryKind::File) ++files;
    if (files != session_->TaggedCount) {
      Fail("TaggedCount " + std::to_string(session_->TaggedCount) + " but " +
           std::to_string(files) + " tagged file records");
    }
  }

  void CheckView(const Session& session, const ListView& view) {
    ++viewsChecked_;
    const Geometry& geo = session.Screen.geometry();
    if (session.Screen.Rows() != rows_)
      Fail("the screen has " + std::to_string(session.Screen.Rows()) + " rows on a terminal of " +
           std::to_string(rows_));
    const ListEntry* head = view.Head();
    const ListEntry* top = view.TopEntry();
    const ListEntry* bottom = view.BottomEntry();
    const ListEntry* cursor = view.CursorEntry();
    const int bar = view.BarRow().value();
    if (view.CursorIndex() != session.CursorIndex)
      Fail("the view's CursorIndex is not the session's");
    if (head->Next == head) {
      if (top != head || bottom != head || cursor != head || bar != 1)
        Fail("an empty view whose entries are not the head");
      CheckRows(session, view, 0);
      return;
    }
    if (top == head || bottom == head || cursor == head) Fail("the head stands in a full view");
    std::uint32_t index = 1;
    for (const ListEntry* e = head->Next; e != top; e = e->Next, ++index)
      if (e == head) Fail("TopEntry is not in the list");
    int row = 1, cursorRow = 0;
    const ListEntry* e = top;
    for (;; e = e->Next, ++row) {
      if (e == head || row > geo.ListRows())
        Fail("BottomEntry is not within the list area's rows below TopEntry");
      if (e == cursor) cursorRow = row;
      if (e == bottom) break;
    }
    if (cursorRow == 0) Fail("the cursor is outside the view");
    if (cursorRow != bar)
      Fail("the cursor is on row " + std::to_string(cursorRow) + " but BarRow is " +
           std::to_string(bar));
    if (bottom->Next != head && row != geo.ListRows())
      Fail("the page ends on row " + std::to_string(row) + " with entries below it");
    if (index + static_cast<std::uint32_t>(bar) - 1 != session.CursorIndex)
      Fail("CursorIndex " + std::to_string(session.CursorIndex) + " but the cursor is entry " +
           std::to_string(index + static_cast<std::uint32_t>(bar) - 1));
    CheckRows(session, view, row);
  }

  // The rows show TopEntry to BottomEntry, blanks below, the bar only on BarRow.
  void CheckRows(const Session& session, const ListView& view, int usedRows) {
    const CellGrid& g = session.Screen.grid();
    const Geometry& geo = session.Screen.geometry();
    const ListEntry* e = view.TopEntry();
    for (int p = 1; p <= geo.ListRows(); ++p) {
      const int row = geo.ScreenRow(p);
      const bool barHere = usedRows > 0 && p == view.BarRow().value();
      if (((g.Attr(1, row) & 0x40) != 0) != barHere)
        Fail("the bar shows wrongly on list row " + std::to_string(p) + ": |" + RowDump(g, row) +
             "| attribute " + Hex(g.Attr(1, row)));
      if (p > usedRows) {
        for (int c = 1; c <= kScreenCols; ++c)
          if (g.Char(c, row) != 0 && g.Char(c, row) != ' ')
            Fail("list row " + std::to_string(p) + " below the page is not blank: |" +
                 RowDump(g, row) + "|");
        continue;
      }
      const std::string_view text = e->Text.view();
      std::size_t shown = std::min<std::size_t>(text.size(), kScreenCols);
      if (e->Kind == EntryKind::Directory && OpsOf(session.Nav.CurrentView).fill == Fill::Listing)
        shown = std::min<std::size_t>(shown, 19);
      for (std::size_t i = 0; i < shown; ++i) {
        if (g.Char(static_cast<int>(i) + 1, row) != static_cast<std::uint8_t>(text[i]))
          Fail("list row " + std::to_string(p) + " shows |" + RowDump(g, row) +
               "| for the entry \"" + std::string(text) + "\"");
      }
      e = e->Next;
    }
  }

  std::mt19937_64 rng_;
  std::uint64_t baseSeed_;
  std::uint64_t budget_;
  std::string label_;
  std::vector<double> weights_;
  std::discrete_distribution<int> pick_;
  std::vector<std::string> recent_;
  int pendingScan_ = -1;
  int rows_ = kScreenRows;
  std::uint64_t resizes_ = 0;
  bool resizedInDialog_ = false;
  std::uint64_t dialogsResized_ = 0;
  bool failed_ = false;
  std::uint64_t keys_ = 0;
  Session* session_ = nullptr;
  // Runs of Browse since the program started: 0 until the first view, so that the settings
  // dialog of a first start is not taken for one opened by the browser.
  int run_ = 0;
  bool browserRead_ = false;
  bool dialogOpen_ = false;
  std::string openedBy_;  // the key noted last when the dialog opened
  bool leaveTaggedView_ = false;
  CellGrid beforeDialog_;
  bool noteStood_ = false;
  std::uint64_t dialogsCompared_ = 0;
  std::uint64_t viewsChecked_ = 0;
};

// Settings as a file may hold them: mostly in range, sometimes not, now and then no file at
// all, so that the settings dialog of a first start gets its keys too.
void WriteRandomConfig(const TempDir& dir, std::mt19937_64& rng) {
  std::uniform_int_distribution<int> byte(0, 255), coin(0, 1), percent(0, 99);
  const fs::path path = dir / "KESTROL.CFG";
  if (percent(rng) < 15) {
    fs::remove(path);
    return;
  }
  std::string record(9, '\0');
  record[0] = static_cast<char>(percent(rng) < 80 ? std::uniform_int_distribution<int>(1, 6)(rng)
                                                  : byte(rng));
  for (int i = 1; i <= 5; ++i)
    record[static_cast<std::size_t>(i)] =
        static_cast<char>(percent(rng) < 90 ? coin(rng) : byte(rng));
  record[6] = static_cast<char>(percent(rng) < 80 ? std::uniform_int_distribution<int>(1, 11)(rng)
                                                  : byte(rng));
  record[7] = static_cast<char>(byte(rng));
  record[8] = static_cast<char>(byte(rng));
  if (percent(rng) < 10) record += "trailing bytes are ignored";
  dir.Write("KESTROL.CFG", record);
}

struct ListCase {
  std::string name;
  std::string file;  // a sample's name, or the genlist arguments after the kind
  std::string kind;  // empty for a sample
  std::string args;
};

const ListCase kCases[] = {
    {"BBBS_sample", "BBBS.LST", "", ""},
    {"MBBS_sample", "MBBS.LST", "", ""},
    {"ABBS_sample", "ABBS.LST", "", ""},
    {"Maximus_sample", "MAXIMUS.LST", "", ""},
    {"BBBS_deep", "", "BBBS", "-d 60 -f 12 -c 2 -l 6"},
    {"MBBS_wide", "", "MBBS", "-d 30 -f 45 -l 2"},
    {"ABBS_many_dirs", "", "ABBS", "-d 150 -f 4 -l 4"},
    {"Maximus_long_descriptions", "", "Maximus", "-d 40 -f 10 -c 4 -l 3"},
};

class Monkey : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Monkey, SurvivesRandomKeysWithItsInvariants) {
  const std::size_t caseIndex = GetParam();
  const ListCase& c = kCases[caseIndex];
  const std::uint64_t budget = EnvNumber("KESTROL_MONKEY_KEYS", 8000);
  const std::uint64_t baseSeed = BaseSeed();
  const std::uint64_t seed = baseSeed * 1000003ULL + caseIndex;

  TempDir home;
  const std::string listPath = home / "FILES.LST";
  if (c.kind.empty()) {
    fs::copy_file(fs::path(KESTROL_SAMPLES_DIR) / c.file, listPath);
  } else {
    const std::string cmd = std::string("'") + KESTROL_GENLIST + "' " + c.kind + " '" + listPath +
                            "' " + c.args + " >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  fs::copy_file(KESTROL_README_NOW, home / "README.NOW");

  FileSystem files;
  ListFile probe;
  probe.fs = &files;
  probe.name = listPath;
  StartupInfo info{home.path(), home.path(), listPath, ReadListFormat(probe)};
  ASSERT_NE(info.Format, ListFormat::None) << c.name;

  const FixedClock clock;
  std::mt19937_64 settingsRng(seed ^ 0x5eedULL);
  MonkeyConsole console(baseSeed, seed, budget, c.name);
  std::uintmax_t taggedLstSize = 0;
  int starts = 0;
  try {
    for (;;) {
      WriteRandomConfig(home, settingsRng);
      console.PickRows();
      TextScreen screen(console);
      Session session(screen, files, clock);
      session.WorkDir = home.path();
      console.Attach(&session);
      ++starts;
      try {
        EXPECT_EQ(RunProgram(session, info, &console), 0);
      } catch (const RunError& e) {
        console.Fail(std::string("the program ended with a run-time error: ") + e.what());
      }
      console.Attach(nullptr);
      const fs::path tagged = home / "TAGGED.LST";
      const std::uintmax_t size = fs::exists(tagged) ? fs::file_size(tagged) : 0;
      if (size < taggedLstSize) console.Fail("TAGGED.LST shrank");
      taggedLstSize = size;
      const fs::path cfg = home / "KESTROL.CFG";
      if (fs::exists(cfg) && fs::file_size(cfg) < 9) console.Fail("KESTROL.CFG is short");
    }
  } catch (const OutOfKeys&) {
  } catch (const MonkeyStop&) {
  }
  std::cout << "[ monkey   ] " << c.name << ": " << console.keys() << " keys, " << starts
            << " starts, " << console.viewsChecked() << " views and " << console.dialogsCompared()
            << " dialogs checked (" << console.dialogsResized() << " resized while open), "
            << console.resizes() << " resizes, KESTROL_MONKEY_SEED=" << baseSeed << "\n";
  if (!console.failed()) {
    EXPECT_EQ(console.keys(), budget);
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, Monkey, ::testing::Range<std::size_t>(0, std::size(kCases)),
                         [](const ::testing::TestParamInfo<std::size_t>& p) {
                           return kCases[p.param].name;
                         });

}  // namespace
}  // namespace kestrol
