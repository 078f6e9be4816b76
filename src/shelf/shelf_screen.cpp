#include "shelf/shelf_screen.hpp"

#include <optional>
#include <string>

#include "browser/browser.hpp"
#include "browser/list_view.hpp"
#include "browser/status_lines.hpp"
#include "browser/status_note.hpp"
#include "dialogs/config_dialog.hpp"
#include "dialogs/search_dialog.hpp"
#include "dialogs/yes_no_dialog.hpp"
#include "filelist/listing.hpp"
#include "model/text.hpp"
#include "platform/run_error.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"
#include "settings/search_history.hpp"
#include "shelf/shelf_save.hpp"
#include "shelf/shelf_search.hpp"

namespace kestrol {

namespace {

class ShelfScreen;

// The shelf's screen under the dialogs it opens, drawn anew when the size changes while one
// reads keys; not while a board is shown, which has its own.
class ShelfLayer final : public ScreenLayer {
 public:
  ShelfLayer(TextScreen& s, ShelfScreen& shelf) : ScreenLayer(s), shelf_(shelf) {}
  void Draw() override;

 private:
  ShelfScreen& shelf_;
};

class ShelfScreen {
 public:
  explicit ShelfScreen(ShelfRun& run) : r_(run), view_(run.Screen, entries_, cursor_, true) {}

  void Run();
  void DrawWhole() {
    Redraw();
    DrawTotals();
  }

 private:
  void Fill();
  void DrawAll(std::uint32_t index, ListPosition row);
  void DrawPath();
  void DrawTotals();
  void HandleKey(Key k);
  void Open(std::size_t board, std::optional<ShelfHit> hit = std::nullopt);
  void AimAtHit(Session& s, const ShelfHit& hit);
  bool BoardReady(ShelfBoard& board);
  void RunBoard(ShelfBoard& board, Session& s);
  void AskQuit();
  bool SaveBeforeQuit();
  void Redraw() { DrawAll(cursor_, view_.BarRow()); }
  void AskSearch();
  void Search(const SearchQuery& query);
  void HandleMouse(const MouseEvent& m);
  void FillResults();
  void FillBoards();
  void ShowResults(bool shown);
  void StepHit(int way);
  bool MoveToHit(int way);
  void DrawResultsAtFirstHit();
  const ShelfHit* BarHit() const;

  ShelfRun& r_;
  EntryList entries_;
  std::uint32_t cursor_ = 1;
  std::uint32_t entryCount_ = 0;
  ListView view_;
  std::string error_;  // why the board last tried could not be opened, on the path line
  bool quit_ = false;
  StatusNote note_;  // why a key did nothing, on the totals row until the next key
  // The last search of every board, and whether its results are shown; the hit of each of
  // their entries by index (a board's and area's head: the first hit under it).
  std::optional<ShelfResults> results_;
  bool inResults_ = false;
  int wrapDue_ = 0;  // n (1) or N (-1) said it was at the end: the same key again goes round
  std::vector<ShelfHit> rowHit_;
  std::optional<SearchMatcher> matcher_;
  std::optional<SearchHistory> history_;
  std::pair<std::uint32_t, ListPosition> boardsPlace_{1, kFirstListRow};  // while results show
  std::optional<ShelfLayer> layer_;
};

void ShelfLayer::Draw() {
  shelf_.DrawWhole();
}

void ShelfScreen::Fill() {
  entries_.FreeEntries();
  if (inResults_) {
    FillResults();
  } else {
    FillBoards();
  }
  entryCount_ = 0;
  for (const ListEntry* e = entries_.First(); e != entries_.Head(); e = e->Next) ++entryCount_;
}

void ShelfScreen::FillBoards() {
  const std::size_t width = BoardNameWidth(r_.Boards);
  for (const ShelfBoard& b : r_.Boards.Boards) {
    const bool tagged = b.Board && b.Board->TaggedCount != 0;
    entries_.Append(BoardLine(b, width), EntryKind::Directory, tagged);
  }
}

// Each board's and area's hits under a head line that names them, as the results of a board
// show them.
void ShelfScreen::FillResults() {
  rowHit_.clear();
  // No hit: the way back, as a board's results have it.
  if (results_->Hits.empty()) entries_.Append("..", EntryKind::Directory);
  const bool follow = r_.Place.Settings.MultiLine;
  std::string head;
  for (const ShelfHit& h : results_->Hits) {
    const ShelfBoard& b = r_.Boards.Boards[h.Board];
    const SearchHit& hit = results_->PerBoard[h.Board]->Hits[h.Hit];
    // The shelf's lines are code page 437's; each board's in its own character set.
    std::string area = b.Name + " " + ToCp437(hit.Dir.view(), b.Encoding);
    if (area != head) {
      entries_.Append(area, EntryKind::Directory);
      rowHit_.push_back(h);
      head = area;
    }
    // Tagged and fetched before as the board's own results show them.
    const Session* board = b.Board.get();
    const bool tagged = board != nullptr && IsTaggedLine(hit.Line, hit.Dir.view(), board->Tags);
    const bool fetched = board != nullptr && r_.Place.Settings.CheckTaggedLst &&
                         board->OldTags.Contains(UpperText(FirstWordIn(hit.Line)));
    entries_.Append(ToCp437(hit.Line, b.Encoding), EntryKind::File, tagged, fetched);
    rowHit_.push_back(h);
    if (!follow) continue;
    for (const std::string& line : hit.Follow) {
      const bool part =
          board != nullptr && IsTaggedDescription(hit.Line, hit.Dir.view(), line, board->Tags);
      entries_.Append(ToCp437(line, b.Encoding), EntryKind::Description, part, fetched);
      rowHit_.push_back(h);
    }
  }
}

// The whole screen again, the bar on the index-th board at `row`.
void ShelfScreen::DrawAll(std::uint32_t index, ListPosition row) {
  TextScreen& s = r_.Screen;
  s.TextBackground(color::Background);
  DrawFrame(s);
  // Where a board's header names its kind.
  s.TextBackground(color::Red);
  s.TextColor(color::LightGray);
  s.GotoXY(s.geometry().KindCol(), s.geometry().TitleRow());
  s.Write("Shelf of boards");
  DrawTotalsLabels(s);
  Fill();
  ClearListArea(s);
  ListEntry* target = entries_.First();
  for (std::uint32_t i = 1; i < index && target->Next != entries_.Head(); ++i)
    target = target->Next;
  std::uint32_t at = 1;
  for (ListEntry* e = entries_.First(); e != target; e = e->Next) ++at;
  s.TextColor(color::Normal);
  view_.ShowAt(target, at, row);
  DrawPath();
}

void ShelfScreen::DrawPath() {
  if (inResults_ && error_.empty()) {
    const ShelfHit* h = BarHit();
    const std::string note = ShelfEndMessage(*results_);
    if (h == nullptr ||
        (!note.empty() && view_.CursorEntry()->Kind == EntryKind::Directory && cursor_ == 1)) {
      DrawPathLine(r_.Screen, r_.Boards.Title, "/Search.Results/",
                   note.empty() ? note : " " + note);
      return;
    }
    const SearchHit& hit = results_->PerBoard[h->Board]->Hits[h->Hit];
    const ShelfBoard& b = r_.Boards.Boards[h->Board];
    DrawPathLine(r_.Screen, b.Name, ToCp437(hit.Dir.view(), b.Encoding), "");
    return;
  }
  std::string said = error_.empty() ? NoListNote(r_.Boards.NoList) : error_;
  const std::size_t n = r_.Boards.Boards.size();
  std::string boards = std::to_string(n) + (n == 1 ? " board" : " boards");
  DrawPathLine(r_.Screen, r_.Boards.Title, boards, said.empty() ? said : ", " + said);
}

void ShelfScreen::DrawTotals() {
  const ShelfTags t = TagsOfShelf(r_.Boards);
  DrawStatus(r_.Screen,
             StatusValues{t.Count, t.Bytes, r_.Place.Settings.Baud, cursor_, entryCount_});
}

void ShelfScreen::Run() {
  layer_.emplace(r_.Screen, *this);
  DrawAll(1, kFirstListRow);
  if (!r_.StartSearch.empty()) Search(SearchQuery{r_.StartSearch});
  while (!quit_) {
    DrawTotals();
    note_.Draw(r_.Screen);
    r_.Screen.TextColor(color::Normal);
    const Event e = r_.Screen.ReadEvent();
    if (note_.Withdraw(r_.Screen)) DrawTotals();
    if (e.kind == Event::Kind::Resize) {
      r_.Screen.SetSize(e.rows, e.cols);
      Redraw();
    } else if (e.kind == Event::Kind::Mouse) {
      HandleMouse(e.mouse);
    } else {
      HandleKey(e.key);
    }
  }
}

// A click puts the bar on its row, a double click opens what stands there.
void ShelfScreen::HandleMouse(const MouseEvent& m) {
  const Geometry& g = r_.Screen.geometry();
  if (m.action != MouseEvent::Action::Click && m.action != MouseEvent::Action::DoubleClick) return;
  if (m.row < g.ListTop() || m.row > g.ListBottom()) return;
  if (!view_.PutBarOn(ListPosition(m.row - g.ListTop() + 1))) return;
  if (m.action == MouseEvent::Action::DoubleClick) HandleKey(key::Enter);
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
    if (inResults_ && BarHit() != nullptr) {
      Open(BarHit()->Board, *BarHit());
    } else if (inResults_ && results_->Hits.empty()) {
      ShowResults(false);
    } else if (!inResults_ && !entries_.Empty()) {
      Open(cursor_ - 1);
    }
  } else if ((k == key::Esc || k == key::Left) && inResults_) {
    ShowResults(false);
  } else if (k == key::Space && inResults_) {
    // Tags belong to a board: its own view tags and untags with all its rules.
    note_.Say("Space tags in the board: Enter opens it");
  } else if (k == key::Slash || k == key::AltS) {
    AskSearch();
  } else if (k == key::SmallN || k == key::F7) {
    StepHit(+1);
  } else if (k == key::CapitalN || k == key::ShiftF7) {
    StepHit(-1);
  } else if (k == key::Esc || k == key::F3 || k == key::AltQ || k == key::AltX) {
    AskQuit();
  } else if (k == key::F4) {
    ConfigDialog(r_.Screen, r_.Files, r_.Place.DataDir, r_.Place.Settings);
    Redraw();
  } else if (k == key::F2) {
    if (TagsOfShelf(r_.Boards).Count == 0) return note_.Say("Nothing is tagged");
    SaveShelf(r_.Boards, r_.Place, false);
    Redraw();
  } else {
    note_.Say("On the shelf: Enter opens a board, / searches them all, F2 saves, F3 quits");
    if (k == key::F1) note_.Say("Enter opens a board, / searches them all, F2 saves, F4 settings");
  }
  if (inResults_) DrawPath();  // it names the hit under the bar
}

const ShelfHit* ShelfScreen::BarHit() const {
  if (!inResults_ || cursor_ == 0 || cursor_ > rowHit_.size()) return nullptr;
  return &rowHit_[cursor_ - 1];
}

// The results shown, or the boards again with the bar where it was.
void ShelfScreen::ShowResults(bool shown) {
  if (shown == inResults_) return;
  if (shown) boardsPlace_ = {cursor_, view_.BarRow()};
  inResults_ = shown;
  view_.ShowMatches(shown && matcher_ ? &*matcher_ : nullptr);
  if (shown) {
    DrawResultsAtFirstHit();
  } else {
    DrawAll(boardsPlace_.first, boardsPlace_.second);
  }
}

// The results from their top, the bar on the first hit (under its head line), as a board's
// results start.
void ShelfScreen::DrawResultsAtFirstHit() {
  DrawAll(1, kFirstListRow);
  if (!results_->Hits.empty()) MoveToHit(+1);
  DrawPath();
}

void ShelfScreen::AskSearch() {
  if (!history_) history_ = LoadSearchHistory(r_.Files, r_.Place.DataDir);
  SearchBoxSetup setup;
  setup.History = &*history_;
  if (results_) setup.Start = SearchQuery{{}, results_->Query.Kind, results_->Query.ExactCase};
  setup.Check = [](const SearchQuery& q) { return SearchMatcher(q, ListFormat::None).Error(); };
  const std::optional<SearchQuery> query = SearchDialog(r_.Screen, setup);
  if (query && !query->Text.empty()) Search(*query);
}

// Every board searched under one bar; the results shown next, the text remembered.
void ShelfScreen::Search(const SearchQuery& query) {
  if (!history_) history_ = LoadSearchHistory(r_.Files, r_.Place.DataDir);
  {
    SearchBarBox box(r_.Screen);
    results_ = SearchShelf(r_.Boards, r_.Place, r_.Screen, r_.Files, r_.Calendar, query,
                           [&box](double done, double total) { return box.Tell(done, total); });
    if (results_->End == SearchEnd::Capped) box.SayCapped(kSearchHitCap);
  }
  RememberSearch(*history_, query.Text);
  SaveSearchHistory(r_.Files, r_.Place.DataDir, *history_);
  matcher_.emplace(query, ListFormat::None);
  // A step of its own: the path line names the hits' areas, no longer the board last tried.
  error_.clear();
  if (inResults_) {
    view_.ShowMatches(&*matcher_);
    DrawResultsAtFirstHit();
  } else {
    ShowResults(true);
  }
}

// n and N as in a board: the bar on the next or the previous hit's file line, the results shown
// first; at an end the key says so, and the same key again goes round.
void ShelfScreen::StepHit(int way) {
  if (!results_) return note_.Say("No search yet: / searches all boards");
  if (results_->Hits.empty()) return note_.Say(ShelfEndMessage(*results_));
  if (!inResults_) return ShowResults(true);
  const std::uint32_t from = cursor_;
  if (MoveToHit(way)) {
    wrapDue_ = 0;
    return;
  }
  // No hit that way: the bar back where it was, or round to the first hit of the other end.
  if (wrapDue_ != way) {
    while (cursor_ != from && !(cursor_ < from ? view_.MoveDown() : view_.MoveUp())) {
    }
    wrapDue_ = way;
    return note_.Say(way > 0 ? "Last hit; n goes to the first" : "First hit; N goes to the last");
  }
  wrapDue_ = 0;
  way > 0 ? view_.GoHome() : view_.GoEnd();
  if (view_.CursorEntry()->Kind != EntryKind::File) MoveToHit(way);
}

// The bar moved `way` to the next file line; false at the end of the results.
bool ShelfScreen::MoveToHit(int way) {
  for (;;) {
    if (way > 0 ? view_.MoveDown() : view_.MoveUp()) return false;
    if (view_.CursorEntry()->Kind == EntryKind::File) return true;
  }
}

// A board opened on a hit of the shelf's results: in its area, the bar on its file, with the
// board's own results for n and N; Esc there gives the shelf's results back.
void ShelfScreen::AimAtHit(Session& s, const ShelfHit& h) {
  s.Search = *results_->PerBoard[h.Board];
  s.SearchNote = SearchEndMessage(*s.Search);
  s.HitAt = static_cast<std::ptrdiff_t>(h.Hit);
  s.HitWrapDue = 0;
  if (s.Dirs.Find(kSearchResultsPath) == nullptr) s.Dirs.Append(kSearchResultsPath, 0, false);
  const SearchHit& hit = s.Search->Hits[h.Hit];
  Navigation& nav = s.Nav;
  nav.SavedPath.reset();
  nav.Visit = HitVisit{Text80(hit.Dir.view()), {}, 1};
  nav.CurrentPath = hit.Dir.view();
  nav.CurrentView = View::Directory;
  RebuildPathHistory(nav.CurrentPath.view(), nav.PathHistory);
  PushPath(hit.Line, nav.PathHistory);
  nav.Bar = BarToName{};
  s.Shelf.FromSearch = true;
}

// The board's session and index, made at its first opening; false when it cannot be opened.
bool ShelfScreen::BoardReady(ShelfBoard& board) {
  Session* s = OpenBoard(board, r_.Place, r_.Screen, r_.Files, r_.Calendar);
  if (s == nullptr) return false;
  if (board.Indexed) return true;
  try {
    const InterruptPoll poll = [this] { r_.Screen.PollKeys(); };
    r_.Hooks.BuildIndex(*s, [&](const ProgressFn& progress) { CountBoard(board, poll, progress); });
    board.Indexed = true;
    return true;
  } catch (const RunError& e) {
    board.Board.reset();
    board.Indexed = false;
    board.Counts.reset();
    board.Error = e.what();
    return false;
  }
}

// The board until it leaves for the shelf; a quit confirmed in it ends the shelf, one whose
// save question was cancelled goes back into the board as it was.
void ShelfScreen::RunBoard(ShelfBoard& board, Session& s) {
  const ShelfTags others = TagsOfShelf(r_.Boards, &board);
  s.Shelf.OtherCount = others.Count;
  s.Shelf.OtherBytes = others.Bytes;
  UseShelfSave(s, r_.Boards, r_.Place);
  do {
    s.Settings = r_.Place.Settings;
    s.Shelf.Left = false;
    s.Shelf.QuitAsked = false;
    r_.Screen.SetTextEncoding(board.Encoding);
    layer_.reset();
    r_.Hooks.Browse(s);
    layer_.emplace(r_.Screen, *this);
    r_.Screen.SetTextEncoding(TextEncoding::Cp437);
    r_.Place.Settings = s.Settings;
  } while (s.Shelf.QuitAsked && !(quit_ = SaveBeforeQuit()));
  s.Shelf.FromSearch = false;
  ReleaseReading(s);
}

// The board at `index`, on a hit of the results when one is given; then the shelf again, the bar
// where it was.
void ShelfScreen::Open(std::size_t index, std::optional<ShelfHit> hit) {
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
  if (hit) AimAtHit(s, *hit);
  RunBoard(board, s);
  if (!quit_) DrawAll(at, row);
}

void ShelfScreen::AskQuit() {
  quit_ = QuitDialog(r_.Screen) && SaveBeforeQuit();
  r_.Screen.TextBackground(color::Black);
  if (!quit_) Redraw();
}

// After "Want to quit Kestrol ?" was answered yes: the save question when some board's tags
// changed. True when the program may end (a failed save keeps it, and the tags).
bool ShelfScreen::SaveBeforeQuit() {
  if (!ShelfTagsChanged(r_.Boards)) return true;
  bool quit = false;
  switch (SaveChangesDialog(r_.Screen)) {
    case Answer::Yes:
      quit = SaveShelf(r_.Boards, r_.Place, true);
      break;
    case Answer::No:
      quit = true;
      break;
    case Answer::Cancel:
      break;
  }
  r_.Screen.TextBackground(color::Black);
  return quit;
}

}  // namespace

void RunShelf(ShelfRun& run) {
  ShelfScreen(run).Run();
}

}  // namespace kestrol
