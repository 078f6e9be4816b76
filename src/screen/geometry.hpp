// Where everything stands on the screen, in one place: the frame, the list area, the status
// fields, the path label, the progress bars and the dialogs' boxes. Columns and rows count
// from 1.
//
// The screen is 80 columns wide, or the terminal's width from kWideFromCols on: the frame and
// the path line then take the whole width and the dialogs stand in its middle, where they
// stand at 80 columns moved right by half of what the width grew. The fields inside the frame
// keep their columns, which are constants. Rows follow the
// height: the header box is rows 1-3, the bottom box the last three rows, the list area all
// the rows between them. The dialogs stand where they stand at 25 rows, moved down by half of
// what the list area has grown, so that on a taller screen they stay centred on it as they are
// at 25 rows; at 24 rows they do not move. At 25 rows every value is the one the screen has
// always had: the list area is rows 4-22 (19 rows, a page step of 18), the bottom box rows
// 23-25. Code asks a Geometry (each TextScreen has one) rather than knowing these numbers.
#pragma once

#include "screen/cell_grid.hpp"

namespace kestrol {

// The cells of a box: columns left..right(), rows top..bottom().
struct BoxPlace {
  int left;
  int top;
  int width;
  int height;
  constexpr int right() const { return left + width - 1; }
  constexpr int bottom() const { return top + height - 1; }
};

struct CellPos {
  int col;
  int row;
};

// A field of the status line: `width` cells from column `col`.
struct Field {
  int col;
  int width;
};

class Geometry {
 public:
  static constexpr int kCols = kScreenCols;

  // Columns of the frame. The title, the list's kind and the help hint on the header's middle
  // row; the labels of the totals ("Files:", "Bytes:", "Time:") and their fields on the bottom
  // box's middle row; the entry counter on the header's bottom edge, its colon always in the
  // same column; the path label on the bottom box's top edge, centred on kPathCentre, which
  // also redraws the edge between the corners.
  static constexpr int kTitleCol = 3;
  static constexpr int kKindCol = 50;
  static constexpr int kHelpHintCol = 70;
  static constexpr int kTotalsLabelCol = 3;
  static constexpr Field kCountField{10, 6};  // up to "Bytes:" at 16
  static constexpr Field kKBField{23, 8};     // up to "Time:" at 31
  static constexpr Field kTimeField{37, 9};
  static constexpr int kCounterColon = 40;  // at 80 columns: CounterColon()
  // A label of n characters of text starts at PathCentre() - n/2: 38 at 80 columns.
  // A directory's "<directory>" mark in the list, unless its name and a blank reach further.
  static constexpr int kDirectoryMarkCol = 20;

  constexpr explicit Geometry(int rows = kScreenRows, int cols = kScreenCols)
      : rows_(rows), cols_(cols) {}
  constexpr int Rows() const { return rows_; }
  constexpr int Cols() const { return cols_; }

  // The frame. On a wider screen the kind and the help hint keep their distance from the right
  // edge, and the counter's colon stays two columns right of the path label's centre.
  constexpr int PathCentre() const { return cols_ / 2 - 2; }
  constexpr int KindCol() const { return kKindCol + cols_ - kCols; }
  constexpr int HelpHintCol() const { return kHelpHintCol + cols_ - kCols; }
  constexpr int CounterColon() const { return PathCentre() + 2; }
  constexpr Field Edge() const { return {2, cols_ - 2}; }  // a frame box's edge between corners
  constexpr BoxPlace HeaderBox() const { return {1, 1, cols_, 3}; }
  constexpr int TitleRow() const { return HeaderBox().top + 1; }
  constexpr int CounterRow() const { return HeaderBox().bottom(); }
  constexpr BoxPlace BottomBox() const { return {1, rows_ - 2, cols_, 3}; }
  constexpr int PathRow() const { return BottomBox().top; }
  constexpr int TotalsRow() const { return BottomBox().top + 1; }

  // The list area: positions 1 to ListRows(), position p on screen row ListTop() + p - 1.
  constexpr int ListTop() const { return HeaderBox().bottom() + 1; }
  constexpr int ListRows() const { return BottomBox().top - ListTop(); }
  constexpr int ListBottom() const { return ListTop() + ListRows() - 1; }
  constexpr int ScreenRow(int position) const { return ListTop() + position - 1; }
  // PgUp and PgDn keep one entry of the old page in view.
  constexpr int PageStep() const { return ListRows() - 1; }

  // The dialogs' boxes. The Yes/No questions and the filespec editor share one.
  constexpr BoxPlace ConfigBox() const { return {DialogLeft() + 6, DialogTop() + 2, 68, 15}; }
  constexpr BoxPlace HelpBox() const { return {DialogLeft() + 10, DialogTop() + 2, 60, 16}; }
  constexpr BoxPlace QuestionBox() const { return {DialogLeft() + 25, DialogTop() + 5, 30, 7}; }
  constexpr BoxPlace SaveBox() const { return {DialogLeft() + 15, DialogTop() + 3, 50, 11}; }
  constexpr BoxPlace SplashBox() const { return {DialogLeft() + 15, DialogTop() + 3, 50, 11}; }
  constexpr BoxPlace TreeBox() const { return {DialogLeft() + 23, DialogTop() + 7, 34, 3}; }
  // The search text's box, wide enough for its 40-cell field (columns 15-64, rows 9-15 at 25
  // rows), and the box of the search's bar, where the tree's stands.
  constexpr BoxPlace SearchBox() const { return {DialogLeft() + 15, DialogTop() + 5, 50, 7}; }
  constexpr BoxPlace SearchBarBox() const { return TreeBox(); }

  // Where the 30-cell progress bars start.
  constexpr CellPos SplashBar() const { return {DialogLeft() + 25, SplashBox().top + 8}; }
  constexpr CellPos SaveBar() const { return {DialogLeft() + 25, SaveBox().top + 8}; }
  constexpr CellPos TreeBar() const { return {DialogLeft() + 25, TreeBox().top + 1}; }
  constexpr CellPos SearchBar() const { return {DialogLeft() + 25, SearchBarBox().top + 1}; }

 private:
  // The row the dialogs' places count from: the list area's top at 25 rows and below.
  static constexpr int kClassicListRows = kScreenRows - 6;
  constexpr int DialogTop() const {
    return ListTop() + (ListRows() > kClassicListRows ? (ListRows() - kClassicListRows) / 2 : 0);
  }

  // The columns the dialogs' places count from: 0 at 80 columns.
  constexpr int DialogLeft() const { return (cols_ - kScreenCols) / 2; }

  int rows_;
  int cols_;
};

}  // namespace kestrol
