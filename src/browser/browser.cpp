#include "browser/browser.hpp"

#include <optional>
#include <string>
#include <unordered_map>

#include "browser/status_lines.hpp"
#include "browser/toggle.hpp"
#include "dialogs/config_dialog.hpp"
#include "dialogs/filespec_dialog.hpp"
#include "dialogs/help_screen.hpp"
#include "dialogs/info_viewer.hpp"
#include "dialogs/save_dialog.hpp"
#include "dialogs/search_dialog.hpp"
#include "dialogs/tree_view.hpp"
#include "dialogs/yes_no_dialog.hpp"
#include "filelist/search.hpp"
#include "screen/keys.hpp"

namespace kestrol {

namespace {

constexpr char kRoot[] = "/";

// Drops the last component: "/a/b/" becomes "/a/".
void RemoveLastComponent(Text80& path) {
  std::string p = path.str();
  if (p.size() <= 1) return;
  p.pop_back();
  while (!p.empty() && p.back() != '/') p.pop_back();
  path = p;
}

// The name PathHistory keeps for an entry: a subdirectory's own path component, which its
// shown text may differ from; the text of any other entry.
std::string_view HistoryName(const ListEntry& e) {
  return e.DirName().value_or(e.Text.view());
}

// What an entry is known by across a rebuild of its view: its kind and its text.
std::string PlaceKey(const ListEntry& e) {
  std::string key(1, static_cast<char>('0' + static_cast<int>(e.Kind)));
  key += e.Text.view();
  return key;
}

constexpr int kWheelLines = 3;

bool IsSkippedByStep(const ListEntry& e) {
  return e.Kind == EntryKind::Head || e.Kind == EntryKind::Description;
}

class Browser;

// What a key does. True when the browser must return, so that the main loop rebuilds the view.
using Action = bool (Browser::*)();

class Browser {
 public:
  Browser(Session& s, BrowserObserver* observer)
      : s_(s),
        observer_(observer),
        listing_(ViewOfPath(s.CurrentPath.view())),
        view_(s.Screen, s.Entries, s.CursorIndex, TreeMode(s.CurrentView)) {}

  void Run();

  // The actions of the key table. Each does nothing in a view it does not apply to.

  // Up and Down pass over description lines; they stop on one only at the end of the list.
  bool StepUp() {
    while (!view_.MoveUp() && IsSkippedByStep(*view_.CursorEntry())) {
    }
    return false;
  }
  bool StepDown() {
    while (!view_.MoveDown() && IsSkippedByStep(*view_.CursorEntry())) {
    }
    return false;
  }
  bool PageUp() {
    view_.PageUp();
    return false;
  }
  bool PageDown() {
    view_.PageDown();
    return false;
  }
  bool GoHome() {
    view_.GoHome();
    return false;
  }
  bool GoEnd() {
    view_.GoEnd();
    return false;
  }
  // Enter and Right: into the directory under the cursor, or in the tree to the directory
  // behind the line, with PathHistory its components.
  bool Enter() {
    if (listing_ == View::Search && shown() == View::Search) return VisitHit();
    if (shown() != View::Tree) return EnterDirectory(s_, *view_.CursorEntry());
    JumpFromTree(*view_.CursorEntry(), s_.CurrentPath);
    RebuildPathHistory(s_.CurrentPath.view(), s_.PathHistory);
    return true;
  }
  bool Left() {
    if (InVisitedArea()) return BackToResults();
    return TreeMode(shown()) || LeaveDirectory(s_);
  }
  bool Esc() {
    if (TreeMode(shown())) return true;
    if (InVisitedArea()) return BackToResults();
    if (s_.CurrentPath != kRoot) return LeaveDirectory(s_);
    QuitFlow(s_);
    return false;
  }
  bool Backspace() { return BackToRoot(s_); }
  bool Tab() { return !TreeMode(shown()) && ToggleTaggedView(s_, *view_.CursorEntry()); }
  // Space acts also in the tree and information views, unless CurrentPath is the history.
  bool TagOne() {
    if (listing_ == View::History) return false;
    TagState tags = TagStateOf(s_);
    ToggleTag(tags, view_, s_.Screen);
    return false;
  }
  bool TagAll() {
    if (TreeMode(shown()) || listing_ == View::History) return false;
    TagState tags = TagStateOf(s_);
    ToggleAllTags(tags, view_, s_.Screen, s_.Entries);
    return false;
  }
  bool Help() {
    HelpScreen(s_.Screen);
    return false;
  }
  bool Save() {
    if (s_.TaggedCount == 0) return false;
    SaveTags(SaveTargetOf(s_), s_.Tags, s_.OldTags, s_.TagsChanged);
    return true;
  }
  bool Quit() {
    QuitFlow(s_);
    return false;
  }
  bool Settings() {
    ConfigDialog(s_.Screen, s_.Files, s_.DataDir, s_.Settings);
    return true;
  }
  // F5 and F6 fill EntryList themselves; the next turn of the main loop shows those lines.
  bool Tree() {
    if (s_.InTabView() || TreeMode(shown())) return false;
    s_.Entries.FreeEntries();
    TreeView(s_.Screen, s_.Dirs, s_.Entries, s_.EntryCount);
    prepared_ = View::Tree;
    return true;
  }
  bool Info() {
    s_.Entries.FreeEntries();
    InfoViewer(s_.Screen, s_.Files, s_.HomeDir, s_.Entries, s_.EntryCount);
    prepared_ = View::Info;
    return true;
  }
  bool FileSpec() {
    FileSpecDialog(s_.Screen, s_.FileSpec);
    return true;
  }
  bool Reset() {
    if (!ResetDialog(s_.Screen)) return false;
    TagState tags = TagStateOf(s_);
    return ResetTags(tags);
  }
  // / and Alt+S: a new search of the whole board; an empty text or Esc changes nothing.
  bool Search() {
    const std::optional<std::string> text = SearchDialog(s_.Screen);
    if (!text || text->empty()) return false;
    return RunSearch(*text);
  }
  // n and F7: the last search again, whose hits replace the ones held.
  bool SearchAgain() {
    if (!s_.Search) return false;
    const std::string text = s_.Search->Text;
    return RunSearch(text);
  }
  // Only in memory: the settings file is written by the configuration dialog.
  bool MultiLine() {
    s_.Settings.MultiLine = !s_.Settings.MultiLine;
    return true;
  }

 private:
  // Every step is drawn as a single MoveDown draws it, so a name below the first page ends up
  // on the last row. A subdirectory of that name is preferred to any other entry with that
  // text, so that coming back from a directory the list names ".." lands on it and not on the
  // way up.
  void RestoreCursorPosition() {
    const std::string name = LastPath(s_.PathHistory);
    const ListEntry* head = s_.Entries.Head();
    const ListEntry* target = nullptr;
    for (const ListEntry* e = head->Next; e != head; e = e->Next) {
      if (e->DirName() == name) {
        target = e;
        break;
      }
      if (target == nullptr && e->Text == name) target = e;
    }
    while (view_.CursorEntry() != target) {
      if (view_.MoveDown()) break;
    }
    PopPath(s_.PathHistory);
    s_.RestoreCursor = false;
  }

  // Notes where the bar stands, for the rebuild the key about to run may ask for.
  void KeepPlace() {
    const ListEntry* head = s_.Entries.Head();
    if (view_.CursorEntry() == head) return;
    Session::KeptPlace k{s_.CurrentPath, shown(), {}, view_.BarRow().value()};
    for (const ListEntry* e = head->Next; e != head; e = e->Next) {
      k.UpToBar.push_back(PlaceKey(*e));
      if (e == view_.CursorEntry()) break;
    }
    s_.Kept = std::move(k);
  }

  // The bar on the kept entry when the new view still has it, else on the nearest entry before
  // it that it has: the last of the new view's entries that stood up to the bar's in the old.
  void ReturnToPlace(const Session::KeptPlace& k) {
    std::unordered_map<std::string, int> left;
    for (const std::string& key : k.UpToBar) ++left[key];
    std::size_t remaining = k.UpToBar.size();
    ListEntry* const head = s_.Entries.Head();
    ListEntry* target = nullptr;
    std::uint32_t index = 0;
    std::uint32_t at = 0;
    for (ListEntry* e = head->Next; e != head && remaining > 0; e = e->Next) {
      ++at;
      const auto it = left.find(PlaceKey(*e));
      if (it == left.end() || it->second == 0) continue;
      --it->second;
      --remaining;
      target = e;
      index = at;
    }
    if (target != nullptr) view_.ShowAt(target, index, ListPosition(k.BarRow));
  }

  // The whole screen again at the terminal's new height, the bar on its entry.
  void Relayout(int rows) {
    TextScreen& screen = s_.Screen;
    screen.SetRows(rows);
    DrawHeader(screen, s_.Format);
    DrawPathLine(screen, s_.ListName, s_.CurrentPath.view(), s_.FileSpec.view());
    screen.TextColor(color::Normal);
    view_.ShowAt(view_.CursorEntry(), view_.CursorIndex(), view_.BarRow());
  }

  // The wheel steps as Up and Down do; a click on a row of the list puts the bar there, and a
  // double click then acts as Enter. Elsewhere the mouse does nothing.
  void HandleMouse(const MouseEvent& m) {
    switch (m.action) {
      case MouseEvent::Action::WheelUp:
        for (int i = 0; i < kWheelLines; ++i) StepUp();
        return;
      case MouseEvent::Action::WheelDown:
        for (int i = 0; i < kWheelLines; ++i) StepDown();
        return;
      case MouseEvent::Action::Click:
      case MouseEvent::Action::DoubleClick:
        break;
    }
    const Geometry& g = s_.Screen.geometry();
    if (m.col > Geometry::kCols || m.row < g.ListTop() || m.row > g.ListBottom()) return;
    if (!view_.PutBarOn(ListPosition(m.row - g.ListTop() + 1))) return;
    if (m.action == MouseEvent::Action::DoubleClick) leave_ = Enter();
  }

  // The pass in its box; then the results are shown, entered from the root.
  bool RunSearch(const std::string& text) {
    SearchResults found;
    {
      SearchBarBox box(s_.Screen);
      SearchOptions opt;
      opt.Text = text;
      opt.Format = s_.Format;
      opt.Progress = [&box](double done, double total) { return box.Tell(done, total); };
      found = SearchBoard(s_.List, s_.Dirs, opt);
      if (found.End == SearchEnd::Capped) box.SayCapped(opt.Cap);
    }
    s_.Search = std::move(found);
    if (s_.Dirs.Find(kSearchResultsPath) == nullptr) s_.Dirs.Append(kSearchResultsPath, 0, false);
    s_.Visit.reset();
    s_.SavedPath.reset();
    s_.RestoreCursor = false;
    s_.CurrentPath = kSearchResultsPath;
    s_.PathHistory.clear();
    PushPath(std::string_view(kSearchResultsPath).substr(1, sizeof kSearchResultsPath - 3),
             s_.PathHistory);
    return true;
  }

  // Enter on a hit: its directory, the bar on its file line.
  bool VisitHit() {
    const ListEntry* file = view_.CursorEntry();
    while (file->Kind == EntryKind::Description) file = file->Prev;
    if (file->Kind != EntryKind::File) return EnterDirectory(s_, *view_.CursorEntry());
    s_.Visit = HitVisit{Text80(file->TreePath()), s_.PathHistory, s_.CursorIndex};
    s_.CurrentPath = file->TreePath();
    RebuildPathHistory(s_.CurrentPath.view(), s_.PathHistory);
    PushPath(file->Text.view(), s_.PathHistory);
    s_.RestoreCursor = true;
    return true;
  }
  bool InVisitedArea() const {
    return !TreeMode(shown()) && s_.Visit && s_.CurrentPath == s_.Visit->Area.view();
  }
  bool BackToResults() {
    s_.CurrentPath = kSearchResultsPath;
    s_.PathHistory = std::move(s_.Visit->ResultsHistory);
    s_.RestoreIndex = s_.Visit->ResultsCursor;
    s_.Visit.reset();
    return true;
  }
  // The path line of the results names the area of the hit under the bar, or the text searched.
  void ShowHitArea() {
    const ListEntry* e = view_.CursorEntry();
    // Appended piece by piece: GCC 12 at -O3 warns falsely on a literal + std::string.
    std::string where;
    if (e->TreePath().empty()) {
      where += " for \"";
      where += s_.Search->Text;
      where += '"';
    } else {
      where += " in ";
      where += e->TreePath();
    }
    DrawPathLine(s_.Screen, s_.ListName, kSearchResultsPath, where);
  }

  View shown() const { return s_.CurrentView; }
  void HandleKey(Key pressed);

  Session& s_;
  BrowserObserver* observer_;
  // What CurrentPath lists, also under the tree and information views.
  const View listing_;
  ListView view_;
  bool leave_ = false;
  std::optional<View> prepared_;  // the tree or information view made for the next turn
};

struct Binding {
  Key key;
  Action action;
};

// Every key the browser acts on. Any other key does nothing.
constexpr Binding kKeyTable[] = {
    {key::Up, &Browser::StepUp},
    {key::Down, &Browser::StepDown},
    {key::PgUp, &Browser::PageUp},
    {key::PgDn, &Browser::PageDown},
    {key::Home, &Browser::GoHome},
    {key::End, &Browser::GoEnd},
    {key::Enter, &Browser::Enter},
    {key::Right, &Browser::Enter},
    {key::Left, &Browser::Left},
    {key::Esc, &Browser::Esc},
    {key::Backspace, &Browser::Backspace},
    {key::Tab, &Browser::Tab},
    {key::Space, &Browser::TagOne},
    {key::Star, &Browser::TagAll},
    {key::Ins, &Browser::TagAll},
    {key::F1, &Browser::Help},
    {key::F2, &Browser::Save},
    {key::F3, &Browser::Quit},
    {key::AltX, &Browser::Quit},
    {key::AltQ, &Browser::Quit},
    {key::F4, &Browser::Settings},
    {key::F5, &Browser::Tree},
    {key::F6, &Browser::Info},
    {key::AltF, &Browser::FileSpec},
    {key::AltN, &Browser::Reset},
    {key::AltM, &Browser::MultiLine},
    {key::Slash, &Browser::Search},
    {key::AltS, &Browser::Search},
    {key::SmallN, &Browser::SearchAgain},
    {key::F7, &Browser::SearchAgain},
};

// The actions that rebuild the view in place: the bar comes back to its entry.
constexpr Action kKeepsPlace[] = {&Browser::Save,      &Browser::Settings, &Browser::FileSpec,
                                  &Browser::MultiLine, &Browser::Reset,    &Browser::Tree,
                                  &Browser::Info};

void Browser::Run() {
  view_.ShowFirstPage();
  leave_ = false;
  if (s_.RestoreCursor) {
    RestoreCursorPosition();
    s_.Kept.reset();
  } else if (s_.Kept && !TreeMode(shown())) {
    // The tree or information view the place was kept for passes it on to the listing after it.
    if (s_.Kept->Path == s_.CurrentPath && s_.Kept->Shown == shown()) ReturnToPlace(*s_.Kept);
    s_.Kept.reset();
  }
  if (s_.RestoreIndex) {
    while (s_.CursorIndex < *s_.RestoreIndex && !view_.MoveDown()) {
    }
    s_.RestoreIndex.reset();
  }
  if (observer_ != nullptr) observer_->BrowseStarted(s_);
  while (!s_.QuitRequested && !leave_) {
    DrawStatus(s_);
    if (shown() == View::Search && s_.Search) ShowHitArea();
    s_.Screen.TextColor(color::Normal);
    if (observer_ != nullptr) observer_->BeforeKey(s_, view_);
    const Event e = s_.Screen.ReadEvent();
    switch (e.kind) {
      case Event::Kind::Key:
        HandleKey(e.key);
        break;
      case Event::Kind::Mouse:
        HandleMouse(e.mouse);
        break;
      case Event::Kind::Resize:
        Relayout(e.rows);
        break;
    }
  }
  // The next turn shows the lines F5 or F6 made, or else what CurrentPath now lists.
  s_.CurrentView = prepared_.value_or(ViewOfPath(s_.CurrentPath.view()));
}

void Browser::HandleKey(Key pressed) {
  for (const Binding& b : kKeyTable) {
    if (b.key != pressed) continue;
    bool keeps = false;
    for (Action a : kKeepsPlace) keeps = keeps || a == b.action;
    // In the tree and information views the place kept is the listing's, from before them.
    keeps = keeps && !TreeMode(shown());
    if (keeps) KeepPlace();
    leave_ = (this->*b.action)();
    if (keeps && !leave_) s_.Kept.reset();
    return;
  }
}

}  // namespace

void Browse(Session& s, BrowserObserver* observer) {
  s.CursorIndex = 1;
  // The tree and information views hold for this run only: they come prepared by the key that
  // opened them. Any other run shows what CurrentPath lists.
  if (!TreeMode(s.CurrentView)) s.CurrentView = ViewOfPath(s.CurrentPath.view());
  // A visit from the results lasts while its directory, or one below it, is shown.
  if (s.Visit && !s.InTabView() && !s.CurrentPath.view().starts_with(s.Visit->Area.view()))
    s.Visit.reset();
  Browser(s, observer).Run();
}

bool EnterDirectory(Session& s, const ListEntry& cursor) {
  if (TreeMode(s.CurrentView) || cursor.Kind != EntryKind::Directory || s.InTabView()) return false;
  // Only the listing's own ".." climbs; a subdirectory is entered by its path component,
  // whatever its shown text.
  if (!cursor.DirName() && cursor.Text == "..") {
    if (s.CurrentPath.size() > 1) {
      RemoveLastComponent(s.CurrentPath);
      s.RestoreCursor = true;
    }
    return true;
  }
  const std::string_view name = HistoryName(cursor);
  PushPath(name, s.PathHistory);
  s.CurrentPath = s.CurrentPath.str() + std::string(name) + "/";
  return true;
}

bool LeaveDirectory(Session& s) {
  if (s.CurrentPath == kRoot || s.InTabView()) return false;
  RemoveLastComponent(s.CurrentPath);
  s.RestoreCursor = true;
  return true;
}

bool BackToRoot(Session& s) {
  if (TreeMode(s.CurrentView)) return true;
  if (s.InTabView() || s.PathHistory.empty()) return false;
  // The oldest name is the first-level directory that leads here; the restore pops it.
  s.PathHistory.resize(1);
  s.RestoreCursor = true;
  s.CurrentPath = Text80(kRoot);  // a move: GCC 12 at -O3 misreads assign() (-Wrestrict)
  return true;
}

bool ToggleTaggedView(Session& s, const ListEntry& cursor) {
  if (!s.InTabView()) {
    PushPath(HistoryName(cursor), s.PathHistory);
    s.SavedPath = s.CurrentPath;
    s.CurrentPath = PathOfView(View::Tagged);
  } else {
    s.RestoreCursor = true;
    s.CurrentPath = *s.SavedPath;
    s.SavedPath.reset();
  }
  return true;
}

void QuitFlow(Session& s) {
  if (QuitDialog(s.Screen)) {
    if (s.TaggedCount != 0 && s.TagsChanged) {
      switch (SaveChangesDialog(s.Screen)) {
        case Answer::Yes:
          // A save that failed keeps the program, and the tags, for another try.
          s.QuitRequested = SaveTagsOnQuit(s);
          break;
        case Answer::No:
          s.QuitRequested = true;
          break;
        case Answer::Cancel:
          break;
      }
    } else {
      s.QuitRequested = true;
    }
  }
  s.Screen.TextBackground(color::Black);
}

SaveTarget SaveTargetOf(Session& s) {
  return SaveTarget{s.Screen, s.Files,    s.Calendar, s.Settings,
                    s.Format, s.ListName, s.WorkDir,  s.DataDir, &s.WorkDir};
}

bool SaveTagsOnQuit(Session& s) {
  return SaveTags(SaveTargetOf(s), s.Tags, s.OldTags, s.TagsChanged);
}

}  // namespace kestrol
