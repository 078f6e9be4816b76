#include "shelf/shelf_screen.hpp"

#include <optional>
#include <string>

#include "browser/browser.hpp"
#include "browser/list_view.hpp"
#include "browser/status_lines.hpp"
#include "dialogs/yes_no_dialog.hpp"
#include "platform/run_error.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"
#include "shelf/shelf_save.hpp"

namespace kestrol {

namespace {

class ShelfScreen {
 public:
  explicit ShelfScreen(ShelfRun& run)
      : r_(run), view_(run.Screen, entries_, cursor_, true) {}

  void Run();

 private:
  void Fill();
  void DrawAll(std::uint32_t index, ListPosition row);
  void DrawPath();
  void DrawTotals();
  void HandleKey(Key k);
  void Open(std::size_t board);
  bool BoardReady(ShelfBoard& board);
  void RunBoard(ShelfBoard& board, Session& s);
  void AskQuit();
  void Redraw() { DrawAll(cursor_, view_.BarRow()); }

  ShelfRun& r_;
  EntryList entries_;
  std::uint32_t cursor_ = 1;
  ListView view_;
  std::string error_;  // why the board last tried could not be opened, on the path line
  bool quit_ = false;
};

void ShelfScreen::Fill() {
  entries_.FreeEntries();
  for (const ShelfBoard& b : r_.Boards.Boards) {
    const bool tagged = b.Board && b.Board->TaggedCount != 0;
    entries_.Append(BoardLine(b), EntryKind::Directory, tagged);
  }
}

// The whole screen again, the bar on the index-th board at `row`.
void ShelfScreen::DrawAll(std::uint32_t index, ListPosition row) {
  TextScreen& s = r_.Screen;
  s.TextBackground(color::Background);
  DrawFrame(s);
  DrawTotalsLabels(s);
  Fill();
  ClearListArea(s);
  ListEntry* target = entries_.First();
  for (std::uint32_t i = 1; i < index && target->Next != entries_.Head(); ++i) target = target->Next;
  const std::uint32_t at = entries_.Empty() ? 1 : std::min<std::uint32_t>(
                                                      index, r_.Boards.Boards.size());
  s.TextColor(color::Normal);
  view_.ShowAt(target, at, row);
  DrawPath();
}

void ShelfScreen::DrawPath() {
  std::string said = error_.empty() ? NoListNote(r_.Boards.NoList) : error_;
  const std::size_t n = r_.Boards.Boards.size();
  std::string boards = std::to_string(n) + (n == 1 ? " board" : " boards");
  DrawPathLine(r_.Screen, r_.Boards.Title, boards, said.empty() ? said : ", " + said);
}

void ShelfScreen::DrawTotals() {
  const ShelfTags t = TagsOfShelf(r_.Boards);
  DrawStatus(r_.Screen, StatusValues{t.Count, t.Bytes, r_.Place.Settings.Baud, cursor_,
                                     static_cast<std::uint32_t>(r_.Boards.Boards.size())});
}

void ShelfScreen::Run() {
  DrawAll(1, kFirstListRow);
  while (!quit_) {
    DrawTotals();
    r_.Screen.TextColor(color::Normal);
    const Event e = r_.Screen.ReadEvent();
    if (e.kind == Event::Kind::Resize) {
      r_.Screen.SetRows(e.rows);
      Redraw();
    } else if (e.kind == Event::Kind::Mouse && e.mouse.action == MouseEvent::Action::DoubleClick) {
      HandleKey(key::Enter);
    } else if (e.kind == Event::Kind::Key) {
      HandleKey(e.key);
    }
  }
}

void ShelfScreen::HandleKey(Key k) {
  if (k == key::Up) {
    view_.MoveUp();
  } else if (k == key::Down) {
    view_.MoveDown();
  } else if (k == key::PgUp) {
    view_.PageUp();
  } else if (k == key::PgDn) {
    view_.PageDown();
  } else if (k == key::Home) {
    view_.GoHome();
  } else if (k == key::End) {
    view_.GoEnd();
  } else if (k == key::Enter || k == key::Right) {
    if (!entries_.Empty()) Open(cursor_ - 1);
  } else if (k == key::Esc || k == key::F3 || k == key::AltQ || k == key::AltX) {
    AskQuit();
  } else if (k == key::F2) {
    SaveShelf(r_.Boards, r_.Place);
    Redraw();
  }
}

// The board's session and index, made at its first opening; false when it cannot be opened.
bool ShelfScreen::BoardReady(ShelfBoard& board) {
  Session* s = OpenBoard(board, r_.Place, r_.Screen, r_.Files, r_.Calendar);
  if (s == nullptr) return false;
  if (board.Counts) return true;
  try {
    r_.Hooks.BuildIndex(*s);
    CountBoard(board);
    return true;
  } catch (const RunError& e) {
    board.Board.reset();
    board.Error = e.what();
    return false;
  }
}

void ShelfScreen::RunBoard(ShelfBoard& board, Session& s) {
  const ShelfTags others = TagsOfShelf(r_.Boards, &board);
  s.Settings = r_.Place.Settings;
  s.Shelf.OtherCount = others.Count;
  s.Shelf.OtherBytes = others.Bytes;
  s.Shelf.Left = false;
  s.Shelf.QuitAsked = false;
  r_.Hooks.Browse(s);
  r_.Place.Settings = s.Settings;
  s.Shelf.FromSearch = false;
}

void ShelfScreen::Open(std::size_t index) {
  ShelfBoard& board = r_.Boards.Boards[index];
  const ListPosition row = view_.BarRow();
  const std::uint32_t at = cursor_;
  if (!BoardReady(board)) {
    error_ = board.Name + ": " + board.Error;
    Redraw();
    return;
  }
  error_.clear();
  Session& s = *board.Board;
  RunBoard(board, s);
  DrawAll(at, row);
  if (s.Shelf.QuitAsked) AskQuit();
}

void ShelfScreen::AskQuit() {
  TextScreen& s = r_.Screen;
  if (QuitDialog(s)) {
    if (!ShelfTagsChanged(r_.Boards)) {
      quit_ = true;
    } else {
      switch (SaveChangesDialog(s)) {
        case Answer::Yes:
          quit_ = SaveShelf(r_.Boards, r_.Place);
          break;
        case Answer::No:
          quit_ = true;
          break;
        case Answer::Cancel:
          break;
      }
    }
  }
  s.TextBackground(color::Black);
  if (!quit_) Redraw();
}

}  // namespace

void RunShelf(ShelfRun& run) {
  ShelfScreen(run).Run();
}

}  // namespace kestrol
