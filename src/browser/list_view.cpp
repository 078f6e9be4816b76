#include "browser/list_view.hpp"

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>

#include "filelist/find_entry.hpp"
#include "filelist/list_line.hpp"
#include "screen/text_encoding.hpp"

namespace kestrol {

namespace {
constexpr char kDirectoryMark[] = "<directory>";
// A background nothing else in the list draws on; on a terminal without colours any
// background shows reversed.
constexpr std::uint8_t kMatchBackground = 3;  // cyan
}  // namespace

std::uint8_t EntryColor(const ListEntry& entry) {
  if (entry.Tagged && entry.Marked) return color::TaggedMarked;
  if (entry.Tagged) return color::Tagged;
  if (entry.Marked) return color::Marked;
  return color::Normal;
}

ListView::ListView(TextScreen& screen, EntryList& entries, std::uint32_t& cursorIndex,
                   bool treeMode)
    : screen_(screen),
      head_(entries.Head()),
      cursor_index_(cursorIndex),
      tree_mode_(treeMode),
      top_(head_),
      bottom_(head_),
      cursor_(head_) {}

void ListView::ShowFirstPage() {
  top_ = cursor_ = head_->Next;
  bar_ = kFirstListRow;
  bottom_ = head_;
  int row = 1;
  for (ListEntry* e = head_->Next; e != head_ && row <= LastRow().value(); e = e->Next, ++row) {
    DrawEntry(*e, ListPosition(row));
    bottom_ = e;
  }
  ToggleBar();
  cursor_index_ = 1;
}

void ListView::DrawEntry(const ListEntry& entry, ListPosition row) {
  screen_.TextBackground(color::Black);
  screen_.TextColor(EntryColor(entry));
  const int screenRow = screen_.geometry().ScreenRow(row.value());
  screen_.GotoXY(1, screenRow);
  const int cells = WriteEntryText(entry);
  if (entry.Kind == EntryKind::Directory && !tree_mode_) {
    // After the whole name and a blank, never over it, and cut at the screen's edge rather
    // than wrapped: the name is what finds the area, so it keeps its cells.
    const int col = std::max(Geometry::kDirectoryMarkCol, cells + 2);
    if (col <= screen_.geometry().Cols()) {
      screen_.GotoXY(col, screenRow);
      screen_.Write(std::string_view(kDirectoryMark)
                        .substr(0, static_cast<std::size_t>(screen_.geometry().Cols() - col + 1)));
    }
  }
  screen_.TextColor(color::Normal);
}

// The line in three pieces when the query matches it, the match in its colours; cut at the
// screen's right edge.
int ListView::WriteEntryText(const ListEntry& entry) {
  int room = screen_.geometry().Cols();
  // The lines a key made (the tree, README.NOW) are code page 437 already; a listing's are in
  // the list's own character set.
  const auto write = [&](std::string_view piece) {
    std::string cells;
    if (!tree_mode_ && screen_.text_encoding() != TextEncoding::Cp437) {
      cells = ToCp437(piece, screen_.text_encoding());
      piece = cells;
    }
    piece = piece.substr(0, static_cast<std::size_t>(std::max(room, 0)));
    screen_.Write(piece);
    room -= static_cast<int>(piece.size());
    return static_cast<int>(piece.size());
  };
  std::string_view text = entry.Text.view();
  if (whole_lines_ && screen_.geometry().Cols() > kScreenCols && entry.LineOffset() &&
      text.size() + kWidestCut >= kTextMax) {
    whole_ = whole_lines_(entry);
    text = whole_;
  }
  std::optional<MatchSpan> span;
  if (matches_ != nullptr) span = FindInEntry(*matches_, entry);
  if (!span || span->Length == 0 || span->Offset >= text.size()) return write(text);
  const std::size_t end = std::min(text.size(), span->Offset + span->Length);
  int cells = write(text.substr(0, span->Offset));
  screen_.TextBackground(kMatchBackground);
  screen_.TextColor(color::Black);
  cells += write(text.substr(span->Offset, end - span->Offset));
  screen_.TextBackground(color::Black);
  screen_.TextColor(EntryColor(entry));
  return cells + write(text.substr(end));
}

bool ListView::MoveDown() {
  at_edge_ = true;
  if (bar_ < LastRow() && cursor_ != head_->Prev) {
    at_edge_ = false;
    cursor_ = cursor_->Next;
    ToggleBar();
    bar_ = ListPosition(bar_.value() + 1);
    ToggleBar();
    ++cursor_index_;
  } else if (bottom_->Next != head_) {
    at_edge_ = false;
    bottom_ = bottom_->Next;
    top_ = top_->Next;
    cursor_ = cursor_->Next;
    ++cursor_index_;
    ToggleBar();
    ScrollListUp(screen_);
    DrawEntry(*bottom_, LastRow());
    ToggleBar();
  }
  return at_edge_;
}

bool ListView::MoveUp() {
  at_edge_ = true;
  if (bar_ > kFirstListRow) {
    at_edge_ = false;
    --cursor_index_;
    cursor_ = cursor_->Prev;
    ToggleBar();
    bar_ = ListPosition(bar_.value() - 1);
    ToggleBar();
  } else if (top_->Prev != head_) {
    at_edge_ = false;
    top_ = top_->Prev;
    bottom_ = bottom_->Prev;
    cursor_ = cursor_->Prev;
    --cursor_index_;
    ToggleBar();
    ScrollListDown(screen_);
    DrawEntry(*top_, kFirstListRow);
    ToggleBar();
  }
  return at_edge_;
}

bool ListView::PageStep(Way way) {
  if (way == Way::Up) {
    if (top_->Prev != head_) {
      top_ = top_->Prev;
      bottom_ = bottom_->Prev;
      cursor_ = cursor_->Prev;
      --cursor_index_;
      return true;
    }
    if (cursor_ == top_) return false;
    while (cursor_ != top_) {
      cursor_ = cursor_->Prev;
      bar_ = ListPosition(bar_.value() - 1);
      --cursor_index_;
    }
    return true;
  }
  if (bottom_->Next != head_) {
    top_ = top_->Next;
    bottom_ = bottom_->Next;
    cursor_ = cursor_->Next;
    ++cursor_index_;
    return true;
  }
  if (cursor_ == bottom_) return false;
  while (cursor_ != bottom_) {
    cursor_ = cursor_->Next;
    bar_ = ListPosition(bar_.value() + 1);
    ++cursor_index_;
  }
  return true;
}

void ListView::PageMove(Way way, int steps) {
  ToggleBar();
  const ListEntry* const oldTop = top_;
  for (int i = 0; i < steps && PageStep(way); ++i) {
  }
  if (top_ != oldTop) RedrawPage();
  ToggleBar();
}

void ListView::PageUp() {
  PageMove(Way::Up, screen_.geometry().PageStep());
}
void ListView::PageDown() {
  PageMove(Way::Down, screen_.geometry().PageStep());
}
void ListView::GoHome() {
  PageMove(Way::Up, INT_MAX);
}
void ListView::GoEnd() {
  PageMove(Way::Down, INT_MAX);
}

void ListView::RedrawPage() {
  screen_.TextBackground(color::Black);
  screen_.TextColor(color::Normal);
  for (int row = 1; row <= LastRow().value(); ++row) BlankRow(screen_, ListPosition(row));
  if (top_ == head_) return;
  int row = 1;
  for (ListEntry* e = top_;; e = e->Next, ++row) {
    DrawEntry(*e, ListPosition(row));
    if (e == bottom_ || e->Next == head_) break;
  }
}

void ListView::ShowAt(ListEntry* target, std::uint32_t index, ListPosition row) {
  if (target == head_ || head_->Next == head_) {
    ShowFirstPage();
    return;
  }
  const int last = LastRow().value();
  const int want = std::clamp(row.value(), 1, last);
  cursor_ = target;
  cursor_index_ = index;
  top_ = target;
  int bar = 1;
  while (bar < want && top_->Prev != head_) {
    top_ = top_->Prev;
    ++bar;
  }
  bottom_ = top_;
  int used = 1;
  while (used < last && bottom_->Next != head_) {
    bottom_ = bottom_->Next;
    ++used;
  }
  // Rows left below the last entry take entries from above instead.
  while (used < last && top_->Prev != head_) {
    top_ = top_->Prev;
    ++bar;
    ++used;
  }
  bar_ = ListPosition(bar);
  // As the first page is drawn, on an area cleared the same way: a rebuild that leaves the bar
  // where ShowFirstPage put it shows the very same cells.
  ClearListArea(screen_);
  int r = 1;
  for (ListEntry* e = top_;; e = e->Next, ++r) {
    DrawEntry(*e, ListPosition(r));
    if (e == bottom_) break;
  }
  ToggleBar();
}

bool ListView::PutBarOn(ListPosition row) {
  if (row < kFirstListRow || row > LastRow() || top_ == head_) return false;
  ListEntry* e = top_;
  for (int r = 1; r < row.value(); ++r) {
    if (e == bottom_) return false;
    e = e->Next;
  }
  ToggleBar();
  if (row > bar_) {
    cursor_index_ += static_cast<std::uint32_t>(row.value() - bar_.value());
  } else {
    cursor_index_ -= static_cast<std::uint32_t>(bar_.value() - row.value());
  }
  cursor_ = e;
  bar_ = row;
  ToggleBar();
  return true;
}

}  // namespace kestrol
