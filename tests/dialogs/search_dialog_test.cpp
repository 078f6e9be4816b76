/*
 * Runs the search box and the search bar's box against a console whose keys are queued beforehand,
 * then checks the query returned and the screens recorded. Each call runs to its end on the queued
 * keys, so these must be pressed first and must include one that closes the box. Most SearchDialog
 * tests go through a small helper that plays the keys and keeps both outcomes. Cell positions are
 * worked out from the shared geometry.
 */
#include "dialogs/search_dialog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_console.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

using testing::kGeometry;
using testing::RecordingConsole;
using testing::RowText;

constexpr Key Up = key::Up, Down = key::Down, Tab = key::Tab, AltC = key::Alt('C');
constexpr Key Enter = key::Enter, Esc = key::Esc, BS = key::Backspace;
constexpr BoxPlace kBox = kGeometry.SearchBox();

// Plays one whole SearchDialog run in its constructor. The screen is gone when that returns; the
// console's recorded frames and the result remain for the checks. The result is empty when Esc
// closed the box.
struct Box {
  explicit Box(std::vector<Key> keys, SearchBoxSetup setup = {}) {
    for (Key k : keys) console.Press(k);
    TextScreen s(console);
    result = SearchDialog(s, setup);
  }
  // The screen as it stood when the box read its last key.
  const CellGrid& Last() const { return console.frames.back(); }
  // The bottom border from its third cell, where the label starts, to the last cell before the
  // right corner.
  std::string Border() const {
    return RowText(Last(), kBox.top + kBox.height - 1, kBox.left + 2, kBox.left + kBox.width - 2);
  }
  RecordingConsole console;
  std::optional<SearchQuery> result;
};

// The keys for the text, followed by the given ones. The cast keeps a byte above 127 from turning
// negative where char is signed.
std::vector<Key> Typed(const std::string& text, std::vector<Key> then) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(Key::Char(static_cast<unsigned char>(c)));
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

// What the border says, and what the box gives, after Tab and Alt+C.
TEST(SearchDialog, TabTurnsToTheNextKindAltCMakesCaseCountAndTheBorderSaysWhich) {
  const char* const kLine = "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
  struct Case {
    std::vector<Key> keys;
    std::string border;  // up to the first ten cells after the label
    SearchKind kind;
    bool exact;
  };
  // Tab goes Text, Wildcard, Regex and round to Text again. The wildcard label has no Alt+C part,
  // and a '*' typed under Text changes the label while the kind returned stays Text.
  const Case cases[] = {
      {{}, "\xB4 Tab: Text  Alt+C: Any case \xC3", SearchKind::Text, false},
      {{Tab}, "\xB4 Tab: Wildcard \xC3", SearchKind::Wildcard, false},
      {{Tab, Tab}, "\xB4 Tab: Regex  Alt+C: Smart case \xC3", SearchKind::Regex, false},
      {{Tab, Tab, Tab}, "\xB4 Tab: Text  Alt+C: Any case \xC3", SearchKind::Text, false},
      {{AltC}, "\xB4 Tab: Text  Alt+C: Exact case \xC3", SearchKind::Text, true},
      {{Tab, Tab, AltC}, "\xB4 Tab: Regex  Alt+C: Exact case \xC3", SearchKind::Regex, true},
      {{AltC, AltC}, "\xB4 Tab: Text  Alt+C: Any case \xC3", SearchKind::Text, false},
      {{Key::Char('*')}, "\xB4 Tab: Text (wildcard) \xC3", SearchKind::Text, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.border);
    std::vector<Key> keys = Typed("doom", c.keys);
    // Enter goes last, so the last frame shows the border after all of the case's keys.
    keys.push_back(Enter);
    Box b(keys);
    ASSERT_TRUE(b.result);
    EXPECT_EQ(b.result->Kind, c.kind);
    EXPECT_EQ(b.result->ExactCase, c.exact);
    const std::string border = b.Border();
    EXPECT_EQ(border.substr(0, c.border.size()), c.border);
    // Going from the 30 cells of the first Text label to the 17 of the Wildcard one would leave
    // remains here if the border were not redrawn.
    EXPECT_EQ(border.substr(c.border.size(), 10), kLine) << "the old label's cells are rule again";
  }
}

TEST(SearchDialog, UpAndDownRecallTheTextsSearchedBeforeTheNewestFirst) {
  // Oldest first: Up starts from the back of the list.
  const SearchHistory history = {"old", "mid", "new"};
  struct Case {
    std::vector<Key> keys;
    const char* text;
  };
  const Case cases[] = {
      {{Up}, "new"},
      {{Up, Up}, "mid"},
      {{Up, Up, Up, Up}, "old"},  // no further back than the oldest
      {{Up, Up, Down}, "new"},
      {{Up, Down}, "dra"},  // past the newest: what was being typed
      {{Down}, "dra"},
      {{Up, Key::Char('x')}, "newx"},  // the cursor at the end of the text recalled
      {{Up, BS, Up}, "mid"},           // an edit of a recalled text is not kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Key> keys = Typed("dra", c.keys);
    keys.push_back(Enter);
    Box b(keys, {&history, {}, {}, {}});
    ASSERT_TRUE(b.result);
    EXPECT_EQ(b.result->Text, c.text);
  }
  Box none(Typed("dra", {Up, Enter}));
  EXPECT_EQ(none.result->Text, "dra") << "no history: nothing to recall";
}

// The check's message under the field while it holds, Enter taking nothing until it is gone.
TEST(SearchDialog, WhatTheCheckFindsWrongIsSaidInTheBoxAndEnterWaitsForItsEnd) {
  SearchBoxSetup setup;
  setup.Start.Kind = SearchKind::Regex;
  // Objects to a '(' in a regex only, so the same text passes once Tab has turned the kind from
  // Regex to Text.
  setup.Check = [](const SearchQuery& q) {
    return q.Kind == SearchKind::Regex && q.Text.find('(') != std::string::npos
               ? std::string("missing closing parenthesis")
               : std::string();
  };
  // 27 cells, exactly the length of the message, so the comparison with 27 blanks covers all of
  // it.
  auto message = [](const CellGrid& g) {
    return RowText(g, kBox.top + 5, kBox.left + 5, kBox.left + 31);
  };
  Box fixed(Typed("a(", {Enter, BS, Enter}), setup);
  Box asText(Typed("a(", {Tab, Enter}), setup);
  ASSERT_TRUE(fixed.result);
  EXPECT_EQ(fixed.result->Text, "a");
  EXPECT_EQ(fixed.result->Kind, SearchKind::Regex);
  // The frame before the last one, with the '(' not yet seen to be gone.
  EXPECT_EQ(message(fixed.console.frames.at(fixed.console.frames.size() - 2)),
            "missing closing parenthesis");
  EXPECT_EQ(message(fixed.Last()), std::string(27, ' ')) << "gone with the '('";
  ASSERT_TRUE(asText.result);
  EXPECT_EQ(asText.result->Kind, SearchKind::Text) << "as a text it is no error";
}

// The box as it always was, but for the label on its bottom border; Esc gives nothing.
TEST(SearchDialog, TheBoxIsTheOldOneWithItsKindOnTheBorder) {
  // The reference is a call with no setup argument, compared with the helper's empty setup.
  RecordingConsole old;
  old.Press(Esc);
  {
    TextScreen s(old);
    EXPECT_FALSE(SearchDialog(s));
  }
  Box box({Esc});
  EXPECT_FALSE(box.result);
  // Stops short of the bottom border, the row that holds the label.
  for (int row = kBox.top; row < kBox.top + kBox.height - 1; ++row)
    EXPECT_EQ(RowText(box.Last(), row), RowText(old.frames.back(), row)) << "row " << row;
  // Row text carries no colours, so the attributes of this row are compared separately.
  for (int col = 1; col <= kScreenCols; ++col)
    EXPECT_EQ(box.Last().Attr(col, kBox.top + 4), old.frames.back().Attr(col, kBox.top + 4));
  EXPECT_EQ(box.console.cursors.back().visible, true) << "the cursor on the field";
}

// SayCapped has to take the one queued key itself, which is why nothing may be pending afterwards.
TEST(SearchBarBox, TheCapIsSaidWithPressAKeyOnTheBorderUntilAKeyIs) {
  RecordingConsole console;
  console.Press(Key::Char('x'));
  {
    TextScreen s(console);
    // Declared after the screen, so it is destroyed before the screen it was given.
    SearchBarBox bar(s);
    bar.SayCapped(10000);
  }
  EXPECT_EQ(console.pending(), 0u);
  const BoxPlace box = kGeometry.SearchBarBox();
  const CellGrid& said = console.frames.back();
  // The 21 characters are centred in the 32 cells inside the box: of the 11 left over, 5 go before
  // and 6 after.
  EXPECT_EQ(RowText(said, box.top + 1, box.left + 1, box.left + box.width - 2),
            "     Stopped at 10000 hits      ");
  EXPECT_EQ(RowText(said, box.top + 2, box.left + 17, box.left + 31), "\xB4 Press a key \xC3");
}

}  // namespace
}  // namespace kestrol
