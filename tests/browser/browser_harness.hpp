// Runs the browser inside the main loop on a FakeConsole, with a small in-test directory tree
// in place of the list file, and keeps the screen as it was at every key read.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/main_loop.hpp"
#include "browser/session.hpp"
#include "browser/status_lines.hpp"
#include "screen/draw.hpp"
#include "support/recording_console.hpp"
#include "support/screen_block.hpp"
#include "support/screen_text.hpp"

namespace kestrol::testing {

struct Item {
  std::string text;
  EntryKind kind = EntryKind::File;
};

// The list position of the cursor bar, or 0 when no row or more than one row carries it.
inline int BarPosition(const CellGrid& g) {
  const Geometry geo(g.rows());
  int found = 0;
  for (int p = 1; p <= geo.ListRows(); ++p) {
    if ((g.Attr(1, geo.ScreenRow(p)) & 0x40) == 0) continue;
    if (found != 0) return 0;
    found = p;
  }
  return found;
}

// The text of list position p, from column 1, as long as `expected` is.
inline std::string ListText(const CellGrid& g, int p, std::size_t len) {
  return RowText(g, Geometry(g.rows()).ScreenRow(p), 1, static_cast<int>(len));
}

// The list area from its first row and column 1, as wide and as tall as `block` (ScreenShows).
inline ::testing::AssertionResult ListShows(const CellGrid& g, std::string_view block) {
  return ScreenShows(g, 1, Geometry(g.rows()).ListTop(), block);
}

// The counter on the header's bottom edge, e.g. "┤ 9:120 ├" in CP437 bytes, without the rule.
inline std::string Counter(const CellGrid& g) {
  std::string s = RowText(g, 3, 2, 79);
  const std::size_t a = s.find(cp437::TeeLeft);
  const std::size_t b = s.find(cp437::TeeRight);
  if (a == std::string::npos || b == std::string::npos) return "";
  return s.substr(a + 2, b - a - 3);
}

// The totals row's text between the box's sides, trimmed: a StatusNote while one stands.
inline std::string TotalsRowText(const CellGrid& g) {
  std::string s = RowText(g, Geometry(g.rows()).TotalsRow(), 3, kScreenCols - 2);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The two screens are the same but for their totals rows, where a note may stand.
inline bool SameButTotalsRow(const CellGrid& a, const CellGrid& b) {
  if (a.rows() != b.rows()) return false;
  const int skip = Geometry(a.rows()).TotalsRow();
  for (int r = 1; r <= a.rows(); ++r) {
    if (r == skip) continue;
    for (int c = 1; c <= kScreenCols; ++c)
      if (a.Char(c, r) != b.Char(c, r) || a.Attr(c, r) != b.Attr(c, r)) return false;
  }
  return true;
}

class BrowserHarness {
 public:
  // On a terminal `rows` tall and `cols` wide.
  explicit BrowserHarness(int rows = kScreenRows, int cols = kScreenCols) : console(rows, cols) {
    session.ListFileName = "/lists/BBS.TXT";
    session.ListName = "BBS.TXT";  // as start-up cuts it
    DrawHeader(screen, ListFormat::BBBS);
  }

  // Key presses, each recorded as one step.
  int Press(Key k) {
    if (k.extended()) return Add({Input::Code(Key::kExtendedLead), Input::Code(k.code())});
    return Add({Input::Code(k.code())});
  }
  int Press(char c) { return Press(Key::Char(static_cast<unsigned char>(c))); }
  void Press(std::initializer_list<Key> keys) {
    for (Key k : keys) Press(k);
  }
  void Text(const std::string& t) {
    for (char c : t) Press(c);
  }
  void Repeat(Key k, int times) {
    for (int i = 0; i < times; ++i) Press(k);
  }
  // A mouse action, and the terminal's height changing, each one step.
  int Mouse(MouseEvent::Action action, int col, int row) {
    return Add({Input::Mouse({action, col, row})});
  }
  int ResizeTo(int rows, int cols = kScreenCols) {
    Input in = Input::Resize();
    in.code = rows;
    in.mouse.col = cols;
    return Add({in});
  }

  // Runs the main loop on the queued keys; unless told otherwise, F3 and Enter end the run.
  void Run(bool quit = true) {
    if (quit) {
      quit_step_ = Press(key::F3);
      Press(key::Enter);
    }
    for (const Input& in : codes_) {
      if (in.kind == Input::Kind::Code) console.Code(in.code);
      if (in.kind == Input::Kind::Mouse) console.Mouse(in.mouse.action, in.mouse.col, in.mouse.row);
      if (in.kind == Input::Kind::Resize) console.ResizeTo(in.code, in.mouse.col);
    }
    RunMainLoop(session, [this](Session& x) {
      if (loader) {
        loads.push_back(x.Nav.CurrentPath.str());
        loader(x);
      } else {
        Load(x);
      }
    });
    EXPECT_EQ(console.pending(), 0u) << "keys left over";
  }

  // The screen as the program waited for the key of step i (so: after the steps before it).
  const CellGrid& Before(int step) const { return console.frames.at(starts_.at(step)); }
  // The browser's screen at the end, as it waited for the closing F3.
  const CellGrid& Final() const { return Before(quit_step_); }

  std::map<std::string, std::vector<Item>> tree;
  ViewLoader loader;  // when set, fills each view in place of `tree` (e.g. the real loader)
  std::vector<std::string> loads;  // CurrentPath at each load
  ViewLoader eachEntry;  // called after each entry the tree's loader makes (a long load)

  RecordingConsole console;
  TextScreen screen{console};
  FileSystem fs;
  FixedClock clock;
  Session session{screen, fs, clock};

 private:
  int Add(std::vector<Input> codes) {
    starts_.push_back(codes_.size());
    codes_.insert(codes_.end(), codes.begin(), codes.end());
    return static_cast<int>(starts_.size()) - 1;
  }

  // Like the listing loader: ".." below the root, then the directory's items; file lines pass
  // when FileSpec is "*" or they start with the part of FileSpec before its '*'.
  void Load(Session& x) {
    const std::string path = x.Nav.CurrentPath.str();
    loads.push_back(path);
    EXPECT_TRUE(x.Entries.Empty()) << "every turn starts with an empty EntryList";
    x.EntryCount = 0;
    auto add = [&](const std::string& text, EntryKind kind) {
      x.Entries.Append(text, kind);
      ++x.EntryCount;
      if (eachEntry) eachEntry(x);
    };
    if (path != "/") add("..", EntryKind::Directory);
    const std::string pattern = x.FileSpec.str();
    const std::string prefix = pattern.substr(0, pattern.find('*'));
    for (const Item& i : tree[path]) {
      if (i.kind != EntryKind::Directory && i.text.compare(0, prefix.size(), prefix) != 0) continue;
      add(i.text, i.kind);
    }
  }

  std::vector<Input> codes_;  // a Resize carries its height in `code`
  std::vector<std::size_t> starts_;
  int quit_step_ = -1;
};

inline std::vector<Item> Numbered(const char* prefix, int n, EntryKind kind) {
  std::vector<Item> items;
  for (int i = 1; i <= n; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02d", prefix, i);
    items.push_back({buf, kind});
  }
  return items;
}

}  // namespace kestrol::testing
