// Drawing helpers every screen is made of. Boxes, the bar, the scrolls, the clearing and the
// screen copies write the cell grid directly: they neither move the cursor nor use or change
// the current attribute. DrawTitle and Beep go through the cursor output and the speaker.
//
// The list area is the screen's Geometry's: a position p in it, from 1 to ListRows(), is screen
// row ScreenRow(p).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/colors.hpp"
#include "screen/cp437.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

inline constexpr std::uint8_t kBoxLight = 76;  // light red on red: top and left sides
inline constexpr std::uint8_t kBoxDark = 64;   // black on red: bottom and right sides
inline constexpr std::uint8_t kBarXor = BarXor(Theme::Classic);  // bits 3 and 6

// A framed red box over columns left..left+width-1 and rows top..top+height-1.
void DrawBox(TextScreen& s, int left, int top, int width, int height);
inline void DrawBox(TextScreen& s, const BoxPlace& b) {
  DrawBox(s, b.left, b.top, b.width, b.height);
}
// 180, the title white on blue, 195, from (col, row); leaves the background black and the text
// colour light red, the cursor after the 195.
void DrawTitle(TextScreen& s, int col, int row, std::string_view title);
// A box of a dialog that asks: the box, its title two columns in on its top line, and the
// question in white on red two rows down and five columns in, the cursor after it. Leaves the
// background red and the text colour white, for what the dialog writes below the question.
void DrawQuestionBox(TextScreen& s, const BoxPlace& box, std::string_view title,
                     std::string_view question);
// Flips the cursor bar on list position p (BarXor of the screen's theme on every attribute of
// the row: 0x48 in the classic colours). Positions
// outside the list area are ignored here and in BlankRow.
void ToggleHighlight(TextScreen& s, int position);
// The list area moves by one row, all but one of its rows in one copy; the row left behind is
// zeroed. At 25 rows: rows 5-22 to 4-21 and row 22 zeroed, or 4-21 to 5-22 and row 4 zeroed.
void ScrollListUp(TextScreen& s);
void ScrollListDown(TextScreen& s);
void ClearListArea(TextScreen& s);  // every byte of the list area's rows becomes 0
// The 80 cells of list position p become blanks in the current attribute.
void BlankRow(TextScreen& s, int position);
void Beep(TextScreen& s);  // 1000 Hz for 200 ms
void HideCursor(TextScreen& s);
void ShowCursor(TextScreen& s);

// A copy of every cell of the grid (4000 bytes at 25 rows).
struct SavedScreen {
  CellGrid grid;
};
SavedScreen SaveScreen(const TextScreen& s);
void RestoreScreen(TextScreen& s, const SavedScreen& saved);

// Saves the screen on construction and restores it on every way out of a dialog. When the
// screen's size changed meanwhile, the screen as saved is drawn anew at the new size by the
// layers still on it (TextScreen::FollowResize), as if the resize had come then.
class ScreenGuard {
 public:
  explicit ScreenGuard(TextScreen& s) : s_(s), saved_(SaveScreen(s)) {}
  ~ScreenGuard();
  ScreenGuard(const ScreenGuard&) = delete;
  ScreenGuard& operator=(const ScreenGuard&) = delete;

 private:
  TextScreen& s_;
  SavedScreen saved_;
};

// A dialog's box on the screen's layers (ScreenLayer): at a new size its cells, and `below`
// rows under it, are kept from the old grid and put where the geometry now places the box, and
// a cursor standing in them moves with them. What the dialog draws later stands where the box
// is now: at the place the geometry gives, or at a position taken before shifted by Shift().
// Declared after the dialog's ScreenGuard, so that it leaves the screen first.
class BoxLayer : public ScreenLayer {
 public:
  using Place = BoxPlace (Geometry::*)() const;
  BoxLayer(TextScreen& s, Place place, int below = 0);
  void Keep() override;
  void Draw() override;
  // How far the box moved since it was drawn.
  CellPos Shift() const;

 private:
  BoxPlace Now() const { return (s_.geometry().*place_)(); }
  Place place_;
  int below_;
  BoxPlace first_;
  BoxPlace kept_{};
  std::vector<std::uint8_t> cells_;  // kept_'s rows, row after row
  int keptCols_ = 0;                 // of each row: the box's columns the old grid had
  bool cursorIn_ = false;
  CellPos cursor_{};
};

// The 30-cell progress bar: step = total / 30.0, cells = progress / step rounded half up,
// never more than 30 and none when the total is 0. Update draws the cells not yet drawn with
// character 219 in the screen's current attribute and shows them. Told the progress after each
// step of a long loop (a file of the save, a directory of the tree), it also polls the
// keyboard every few thousand calls, so that a break key ends the loop at once.
class ProgressBar {
 public:
  static constexpr int kCells = 30;
  ProgressBar(TextScreen& s, CellPos at, double total);
  void Update(double progress);
  int cells() const { return cells_; }
  // The least progress at which Update may draw another cell, a little early so that rounding
  // never makes it late (Update itself decides); infinity once the bar is full. Work with cheap
  // steps tells the bar only from there on.
  double NextDue() const;
  static int CellsFor(double progress, double total);

 private:
  TextScreen& s_;
  CellPos at_;
  double total_;
  int cells_ = 0;
  unsigned calls_ = 0;
};

// The empty bar: 30 characters 176 from `at` in the current attribute.
void DrawEmptyBar(TextScreen& s, CellPos at);

}  // namespace kestrol
