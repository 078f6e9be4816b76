// ListView: the entries of one view in the rows of the list area (19 at 25 rows: the screen's
// Geometry says), with the cursor bar.
//
// Invariants, kept by the movement functions and nobody else: TopEntry is on list row 1, each
// following entry on the next row, BottomEntry on the last row in use (LastRow once the area is
// full) and CursorEntry on row BarRow, somewhere from TopEntry to BottomEntry. In an empty list
// all three are the head and BarRow is 1.
//
// CursorIndex (the 1-based position of CursorEntry among all entries, description lines
// included) is counted with each step and never found by walking the list again.
//
// Cost: a step inside the page toggles two rows of attributes; a step over an edge scrolls the
// area by one row and draws one entry; only page moves redraw every row.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "model/entry_list.hpp"
#include "screen/draw.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

// A row of the list area, from 1; Geometry::ScreenRow gives its row on the screen (at 25 rows,
// 1 is screen row 4 and 19 screen row 22).
class ListPosition {
 public:
  constexpr explicit ListPosition(int value) : value_(value) {}
  constexpr int value() const { return value_; }
  friend constexpr auto operator<=>(ListPosition, ListPosition) = default;

 private:
  int value_;
};

inline constexpr ListPosition kFirstListRow{1};

inline void ToggleHighlight(TextScreen& s, ListPosition row) {
  ToggleHighlight(s, row.value());
}
inline void BlankRow(TextScreen& s, ListPosition row) {
  BlankRow(s, row.value());
}

// The colours of the entries: tagged, marked (named in TAGGED.LST), both; any other entry is
// color::Normal.
namespace color {
inline constexpr std::uint8_t TaggedMarked = Magenta;
inline constexpr std::uint8_t Tagged = Red;
inline constexpr std::uint8_t Marked = Blue;
}  // namespace color

// Text colour of an entry: tagged red, marked blue, both magenta, otherwise light grey.
std::uint8_t EntryColor(const ListEntry& entry);

class SearchMatcher;

class ListView {
 public:
  // cursorIndex is the program's CursorIndex, counted here. In the tree and information views
  // (treeMode) directories carry no "<directory>" mark.
  ListView(TextScreen& screen, EntryList& entries, std::uint32_t& cursorIndex, bool treeMode);

  // The first page from the first entry, the bar on row 1, CursorIndex 1.
  void ShowFirstPage();
  // The entry's text from column 1 of the row in its colour; for a directory outside the tree
  // view "<directory>" from column 20, or one blank after a name of 19 characters or more, cut
  // at the screen's right edge (column 80 unless wider). Leaves the text colour NormalColor. The bar
  // is not touched.
  void DrawEntry(const ListEntry& entry, ListPosition row);

  // One entry up or down, scrolling at the edges. Both return AtEdge: true when the cursor
  // could not move.
  bool MoveUp();
  bool MoveDown();
  // A page step (PgUp/PgDn: 18 entries at 25 rows) or all the way (Home/End); near an end the
  // cursor goes to the first or last entry. Description lines are not skipped.
  void PageUp();
  void PageDown();
  void GoHome();
  void GoEnd();
  // Blanks every row and draws TopEntry to BottomEntry again. The bar is not drawn.
  void RedrawPage();
  // The page drawn anew with the bar on target, the index-th entry, on list row `row` or as
  // near it as the list allows; the page is as full as the entries allow. After a resize or a
  // rebuild.
  void ShowAt(ListEntry* target, std::uint32_t index, ListPosition row);
  // The lines drawn from now on show where `matcher` matches them (its first match in each) in
  // the match colours, black on cyan, the rest of the line in its own; none: no match shown.
  void ShowMatches(const SearchMatcher* matcher) { matches_ = matcher; }
  // On a screen wider than 80 columns, a listing's line that may go on past its entry's 80
  // bytes is drawn as `whole` gives it (the list's whole line), up to the right edge.
  using WholeLineFn = std::function<std::string(const ListEntry&)>;
  void ShowWholeLines(WholeLineFn whole) { whole_lines_ = std::move(whole); }
  // The bar onto list row `row`, when an entry stands there: false when none does.
  bool PutBarOn(ListPosition row);

  ListEntry* TopEntry() const { return top_; }
  ListEntry* BottomEntry() const { return bottom_; }
  ListEntry* CursorEntry() const { return cursor_; }
  ListPosition BarRow() const { return bar_; }
  // The list area's last row.
  ListPosition LastRow() const { return ListPosition(screen_.geometry().ListRows()); }
  bool AtEdge() const { return at_edge_; }
  std::uint32_t CursorIndex() const { return cursor_index_; }
  const ListEntry* Head() const { return head_; }

 private:
  enum class Way { Up, Down };
  // One step of a page move: the page shifts by one entry when it can, otherwise the cursor
  // goes to the first (Up) or last (Down) entry. False when nothing changed.
  bool PageStep(Way way);
  void PageMove(Way way, int steps);
  void ToggleBar() { ToggleHighlight(screen_, bar_); }
  int WriteEntryText(const ListEntry& entry);

  TextScreen& screen_;
  ListEntry* head_;
  std::uint32_t& cursor_index_;
  bool tree_mode_;
  ListEntry* top_;
  ListEntry* bottom_;
  ListEntry* cursor_;
  ListPosition bar_ = kFirstListRow;
  bool at_edge_ = false;
  const SearchMatcher* matches_ = nullptr;
  WholeLineFn whole_lines_;
  std::string whole_;  // the last line WholeLineFn gave, while it is drawn
};

}  // namespace kestrol
