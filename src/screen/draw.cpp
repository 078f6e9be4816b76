#include "screen/draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/interrupt_poll.hpp"

namespace kestrol {

void DrawBox(TextScreen& s, int left, int top, int width, int height) {
  CellGrid& g = s.grid();
  auto put = [&](int col, int row, char ch, std::uint8_t attr) {
    if (col < 1 || col > g.cols() || row < 1 || row > g.rows()) return;
    g.Set(col, row, static_cast<std::uint8_t>(ch), attr);
  };
  // A box of width 0 is drawn like one of width 1: a single column of right-side cells.
  const int right = width < 1 ? left : left + width - 1;
  const int bottom = top + height - 1;
  for (int row = top; row <= bottom; ++row) {
    // The first column: the bottom rule is applied after the top rule.
    char ch = cp437::Vertical;
    std::uint8_t at = kBoxLight;
    if (row == top) ch = cp437::CornerTL;
    if (row == bottom) ch = cp437::CornerBL;
    put(left, row, ch, at);
    for (int col = left + 1; col <= right; ++col) {
      ch = ' ';
      at = kBoxLight;
      if (row == top) ch = cp437::Horizontal;
      if (row == bottom) {
        ch = cp437::Horizontal;
        at = kBoxDark;
      }
      put(col, row, ch, at);
    }
    // The last column again as the right side: the top rule is applied after the bottom rule.
    ch = cp437::Vertical;
    if (row == bottom) ch = cp437::CornerBR;
    if (row == top) ch = cp437::CornerTR;
    put(right, row, ch, kBoxDark);
  }
}

void DrawTitle(TextScreen& s, int col, int row, std::string_view title) {
  s.GotoXY(col, row);
  s.TextBackground(color::Red);
  s.TextColor(color::LightRed);
  s.Write(cp437::TeeLeft);
  s.TextBackground(color::Blue);
  s.TextColor(color::White);
  s.Write(title);
  s.TextBackground(color::Red);
  s.TextColor(color::LightRed);
  s.Write(cp437::TeeRight);
  s.TextBackground(color::Black);
}

namespace {
bool InListArea(const TextScreen& s, int position) {
  return position >= 1 && position <= s.geometry().ListRows();
}
}  // namespace

void DrawQuestionBox(TextScreen& s, const BoxPlace& box, std::string_view title,
                     std::string_view question) {
  DrawBox(s, box);
  DrawTitle(s, box.left + 2, box.top, title);
  s.TextBackground(color::Red);
  s.TextColor(color::White);
  s.GotoXY(box.left + 5, box.top + 2);
  s.Write(question);
}

void ToggleHighlight(TextScreen& s, int position) {
  if (!InListArea(s, position)) return;
  const int row = s.geometry().ScreenRow(position);
  for (int col = 1; col <= s.grid().cols(); ++col)
    s.grid().SetAttr(col, row, s.grid().Attr(col, row) ^ BarXor(s.theme()));
}

void ScrollListUp(TextScreen& s) {
  const Geometry& g = s.geometry();
  std::uint8_t* area = s.grid().Row(g.ListTop());
  const auto rowBytes = static_cast<std::size_t>(s.grid().RowBytes());
  std::memmove(area, area + rowBytes, rowBytes * (g.ListRows() - 1));
  std::memset(s.grid().Row(g.ListBottom()), 0, rowBytes);
}

void ScrollListDown(TextScreen& s) {
  const Geometry& g = s.geometry();
  std::uint8_t* area = s.grid().Row(g.ListTop());
  const auto rowBytes = static_cast<std::size_t>(s.grid().RowBytes());
  std::memmove(area + rowBytes, area, rowBytes * (g.ListRows() - 1));
  std::memset(area, 0, rowBytes);
}

void ClearListArea(TextScreen& s) {
  const Geometry& g = s.geometry();
  std::memset(s.grid().Row(g.ListTop()), 0,
              static_cast<std::size_t>(s.grid().RowBytes()) * g.ListRows());
}

void BlankRow(TextScreen& s, int position) {
  if (!InListArea(s, position)) return;
  const int row = s.geometry().ScreenRow(position);
  for (int col = 1; col <= s.grid().cols(); ++col) s.grid().Set(col, row, ' ', s.attr());
}

void Beep(TextScreen& s) {
  s.Sound(1000);
  s.Delay(200);
  s.NoSound();
}

void HideCursor(TextScreen& s) {
  s.SetCursorVisible(false);
}
void ShowCursor(TextScreen& s) {
  s.SetCursorVisible(true);
}

SavedScreen SaveScreen(const TextScreen& s) {
  return SavedScreen{s.grid()};
}

void RestoreScreen(TextScreen& s, const SavedScreen& saved) {
  s.grid() = saved.grid;
}

ScreenGuard::~ScreenGuard() {
  const int rows = s_.Rows();
  const int cols = s_.Cols();
  if (saved_.grid.rows() == rows && saved_.grid.cols() == cols) {
    RestoreScreen(s_, saved_);
    return;
  }
  s_.SetSize(saved_.grid.rows(), saved_.grid.cols());
  RestoreScreen(s_, saved_);
  s_.FollowResize(rows, cols);
}

BoxLayer::BoxLayer(TextScreen& s, Place place, int below)
    : ScreenLayer(s), place_(place), below_(below), first_(Now()) {}

void BoxLayer::Keep() {
  kept_ = Now();
  kept_.height += below_;
  const CellGrid& g = s_.grid();
  cells_.clear();
  keptCols_ = std::max(0, std::min(kept_.right(), g.cols()) - kept_.left + 1);
  for (int r = kept_.top; r <= kept_.bottom() && r <= g.rows(); ++r)
    for (int c = kept_.left; c <= kept_.right() && c <= g.cols(); ++c) {
      cells_.push_back(g.Char(c, r));
      cells_.push_back(g.Attr(c, r));
    }
  const int x = s_.WhereX();
  const int y = s_.WhereY();
  cursorIn_ = x >= kept_.left && x <= kept_.right() && y >= kept_.top && y <= kept_.bottom();
  cursor_ = {x, y};
}

void BoxLayer::Draw() {
  const BoxPlace now = Now();
  CellGrid& g = s_.grid();
  std::size_t i = 0;
  for (int r = 0; r < kept_.height && i < cells_.size(); ++r)
    for (int c = 0; c < keptCols_ && i + 1 < cells_.size(); ++c, i += 2) {
      const int col = now.left + c;
      const int row = now.top + r;
      if (col <= g.cols() && row <= g.rows()) g.Set(col, row, cells_[i], cells_[i + 1]);
    }
  if (cursorIn_) s_.GotoXY(cursor_.col + now.left - kept_.left, cursor_.row + now.top - kept_.top);
}

CellPos BoxLayer::Shift() const {
  const BoxPlace now = Now();
  return {now.left - first_.left, now.top - first_.top};
}

ProgressBar::ProgressBar(TextScreen& s, CellPos at, double total) : s_(s), at_(at), total_(total) {}

int ProgressBar::CellsFor(double progress, double total) {
  if (total <= 0) return 0;
  const double step = total / kCells;
  const double n = std::floor(progress / step + 0.5);
  if (n <= 0) return 0;
  return n >= kCells ? kCells : static_cast<int>(n);
}

void ProgressBar::Update(double progress) {
  if (++calls_ % kPollSteps == 0) s_.PollKeys();
  const int n = CellsFor(progress, total_);
  if (n <= cells_) return;
  for (int c = cells_; c < n; ++c)
    s_.grid().Set(at_.col + c, at_.row, static_cast<std::uint8_t>(cp437::FullBlock), s_.attr());
  cells_ = n;
  s_.Present();
}

double ProgressBar::NextDue() const {
  if (cells_ >= kCells) return std::numeric_limits<double>::infinity();
  return (cells_ + 0.5) * (total_ / kCells) * (1 - 1e-9);
}

void DrawEmptyBar(TextScreen& s, CellPos at) {
  s.GotoXY(at.col, at.row);
  s.Write(std::string(ProgressBar::kCells, cp437::LightShade));
}

}  // namespace kestrol
