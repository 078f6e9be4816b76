#include "browser/browser.hpp"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "browser/hand_off.hpp"
#include "browser/status_lines.hpp"
#include "browser/toggle.hpp"
#include "browser/views.hpp"
#include "dialogs/bar_progress.hpp"
#include "dialogs/config_dialog.hpp"
#include "dialogs/filespec_dialog.hpp"
#include "dialogs/help_screen.hpp"
#include "dialogs/save_dialog.hpp"
#include "dialogs/search_dialog.hpp"
#include "dialogs/yes_no_dialog.hpp"
#include "filelist/find_entry.hpp"
#include "filelist/list_line.hpp"
#include "filelist/search.hpp"
#include "kinds/registry.hpp"
#include "platform/run_error.hpp"
#include "screen/keys.hpp"
#include "screen/text_encoding.hpp"

namespace kestrol {

namespace {

constexpr char kRoot[] = "/";

// What an entry is known by across a rebuild of its view: its kind and its text, hashed, so
// that a view of a million lines is noted and found again in a few milliseconds.
std::uint64_t PlaceKey(const ListEntry& e) {
  const std::uint64_t text = std::hash<std::string_view>{}(e.Text.view());
  const auto kind = static_cast<std::uint64_t>(e.Kind);
  return text ^ (kind + 0x9e3779b97f4a7c15u + (text << 6) + (text >> 2));
}

constexpr int kWheelLines = 3;

bool IsSkippedByStep(const ListEntry& e) {
  return e.Kind == EntryKind::Head || e.Kind == EntryKind::Description;
}

// What must follow an action.
enum Reaction : unsigned {
  kStays = 0,            // the browser goes on with this view
  kRebuild = 1u << 0,    // the browser returns and the main loop rebuilds the view
  kKeepPlace = 1u << 1,  // with kRebuild: in place, the bar back on its entry (KeptPlace)
  kRefused = 1u << 2,    // the key did nothing here: the status row says why (StatusNote)
  kMayStop = 1u << 3,    // with kRebuild: only Nav changed, so Esc while the next view loads
                         // may give back Nav as it was (wayBack_) and stay
};
constexpr Reaction kRebuildInPlace = static_cast<Reaction>(kRebuild | kKeepPlace);

Reaction RebuildIf(bool rebuild) {
  return rebuild ? kRebuild : kStays;
}
Reaction RebuildOrRefuse(bool rebuild) {
  return rebuild ? kRebuild : kRefused;
}
// A navigation step's reaction: its rebuild may stop.
Reaction Moved(Reaction r) {
  return (r & kRebuild) != 0 ? static_cast<Reaction>(r | kMayStop) : r;
}

// A history that cannot be written costs only the history, and a word on the results.
void RememberText(Session& session, const std::string& text) {
  if (!session.SearchTexts) session.SearchTexts = LoadSearchHistory(session.Files, session.DataDir);
  RememberSearch(*session.SearchTexts, text);
  // The path line has no room for the system's reason.
  if (SaveSearchHistory(session.Files, session.DataDir, *session.SearchTexts).empty()) return;
  if (!session.SearchNote.empty()) session.SearchNote += "; ";
  session.SearchNote += "history not saved";
}

}  // namespace

void MakeShelfFolder(Session& session) {
  // A request list has no folder; a working directory that is missing is not made: the save
  // refuses it, as it does a single list's.
  if (session.WorkDir.empty() || KindOf(session.Format).requestList) return;
  std::string parent = session.WorkDir.substr(0, session.WorkDir.size() - 1);
  parent.resize(parent.find_last_of('/') + 1);
  if (!session.Files.DirectoryWritable(parent)) return;
  try {
    session.Files.CreateDirectories(session.WorkDir, 0755);
  } catch (const RunError&) {
    // The save box says the folder cannot be written and offers another.
  }
}

// The pass in its box; then the results are shown, entered from the root.
void SearchTheBoard(Session& session, const SearchQuery& query, std::string_view remembered) {
  SearchResults found;
  {
    SearchBarBox box(session.Screen);
    SearchOptions opt;
    opt.Text = query.Text;
    opt.Kind = query.Kind;
    opt.ExactCase = query.ExactCase;
    opt.Format = session.Format;
    opt.Progress = [&box](double done, double total) { return box.Tell(done, total); };
    found = SearchBoard(session.List, session.Dirs, opt);
    if (found.End == SearchEnd::Capped) box.SayCapped(opt.Cap);
  }
  session.Search = std::move(found);
  session.SearchNote = SearchEndMessage(*session.Search);
  session.HitAt = -1;
  session.HitWrapDue = 0;
  RememberText(session, std::string(remembered));
  if (session.Dirs.Find(kSearchResultsPath) == nullptr)
    session.Dirs.Append(kSearchResultsPath, 0, false);
  ShowNewResults(session.Nav);
}

void OpenAtStart(Session& session, std::string_view area, std::string_view search) {
  if (!area.empty()) {
    std::string path(area);
    if (!path.starts_with('/')) path.insert(path.begin(), '/');
    if (!path.ends_with('/')) path += '/';
    const DirRecord* dir = session.Dirs.Find(path);
    if (dir != nullptr && ViewOfPath(path) == View::Directory) {
      session.Nav.CurrentPath = path;
      RebuildPathHistory(path, session.Nav.PathHistory);
    } else {
      session.Note.Say("No area " + path + ": the root is shown");
    }
  }
  if (!search.empty()) SearchTheBoard(session, SearchQuery{std::string(search)}, search);
}

namespace {

class Browser;

using Action = Reaction (Browser::*)();

class Browser {
 public:
  Browser(Session& session, BrowserObserver* observer, const ViewLoader* load)
      : s_(session),
        nav_(session.Nav),
        observer_(observer),
        load_(load),
        listing_(ViewOfPath(nav_.CurrentPath.view())),
        view_(session.Screen, session.Entries, session.CursorIndex,
              OpsOf(nav_.CurrentView).fill == Fill::MadeByKey) {
    view_.ShowWholeLines([this](const ListEntry& e) {
      return WholeLine(s_.List, e.LineOffset().value_or(0), e.Text.view());
    });
  }

  void Run();
  // The whole screen anew, after a resize (also under a dialog: BrowserLayer).
  void DrawAll();

  // The actions of the key table. Each does nothing in a view that refuses it, and says so:
  // Refused() leaves the text to the view's whyRefused, Refused(why) gives its own.

  // Up and Down pass over description lines; they stop on one only at the end of the list.
  Reaction StepUp() {
    while (!view_.MoveUp() && IsSkippedByStep(*view_.CursorEntry())) {
    }
    return kStays;
  }
  Reaction StepDown() {
    while (!view_.MoveDown() && IsSkippedByStep(*view_.CursorEntry())) {
    }
    return kStays;
  }
  Reaction PageUp() {
    view_.PageUp();
    return kStays;
  }
  Reaction PageDown() {
    view_.PageDown();
    return kStays;
  }
  Reaction GoHome() {
    view_.GoHome();
    return kStays;
  }
  Reaction GoEnd() {
    view_.GoEnd();
    return kStays;
  }
  // Enter and Right.
  Reaction Enter() {
    wayBack_ = nav_;
    return Moved(EnterStep());
  }
  Reaction Left() {
    wayBack_ = nav_;
    if (shown().back == BackDoes::ToListing) return Moved(kRebuild);
    if (InVisitedArea(nav_)) return Moved(RebuildIf(BackToResults(nav_)));
    return Moved(RebuildOrRefuse(LeaveDirectory(nav_)));
  }
  Reaction Esc() {
    wayBack_ = nav_;
    if (shown().back == BackDoes::ToListing) return Moved(kRebuild);
    if (InVisitedArea(nav_) && s_.Shelf.FromSearch) return LeaveForShelf(false);
    if (InVisitedArea(nav_)) return Moved(RebuildIf(BackToResults(nav_)));
    if (nav_.CurrentPath != kRoot) return Moved(RebuildIf(LeaveDirectory(nav_)));
    if (s_.Shelf.OnShelf) return LeaveForShelf(false);
    QuitFlow(s_);
    return kStays;
  }
  Reaction Backspace() {
    wayBack_ = nav_;
    if (shown().back == BackDoes::ToListing) return Moved(kRebuild);
    return Moved(RebuildOrRefuse(BackToRoot(nav_)));
  }
  Reaction Tab() {
    if (Refuses(kRefusesTab)) return Refused();
    wayBack_ = nav_;
    return Moved(RebuildIf(ToggleTaggedView(nav_, *view_.CursorEntry())));
  }
  // Space acts also in the tree and information views, unless CurrentPath refuses it. Off a
  // file line the bar still moves down, and the row says why nothing was tagged.
  Reaction TagOne() {
    // The listing's reason, not the shown view's: in the history's tree it is the history's.
    const ViewOps& listing = OpsOf(listing_);
    if ((listing.refuses & kRefusesTag) != 0) {
      const char* why =
          listing.whyRefused ? listing.whyRefused(key::Space, nav_.InTabView()) : nullptr;
      return why != nullptr ? Refused(why) : Refused();
    }
    TagState tags = TagStateOf(s_);
    return ToggleTag(tags, view_, s_.Screen) ? kStays : Refused();
  }
  Reaction TagAll() {
    if (Refuses(kRefusesTagAll) || (OpsOf(listing_).refuses & kRefusesTagAll) != 0)
      return Refused();
    return TagAllUnderBar();
  }
  Reaction Help();
  Reaction Save() {
    if (s_.TaggedCount == 0) return Refused("Nothing is tagged");
    if (s_.Shelf.OnShelf) MakeShelfFolder(s_);
    SaveTags(SaveTargetOf(s_), s_.Tags, s_.OldTags, s_.TagsChanged);
    return kRebuildInPlace;
  }
  Reaction Quit() {
    if (s_.Shelf.OnShelf) return QuitShelf();
    QuitFlow(s_);
    return kStays;
  }
  Reaction Settings() {
    ConfigDialog(s_.Screen, s_.Files, s_.DataDir, s_.Settings);
    return kRebuildInPlace;
  }
  // F5 and F6 name the view made by its key; React loads its lines for the next turn.
  Reaction Tree() {
    if (nav_.InTabView() || Refuses(kRefusesTree)) return Refused();
    prepared_ = View::Tree;
    return kRebuildInPlace;
  }
  Reaction Info() {
    prepared_ = View::Info;
    return kRebuildInPlace;
  }
  Reaction HandOff() {
    return HandOffList(s_, *view_.CursorEntry(), std::getenv) ? kStays : Refused();
  }
  Reaction Copy() {
    CopyNames(s_, *view_.CursorEntry(), nav_.CurrentView == View::Tagged);
    return kStays;
  }
  Reaction FileSpec() {
    FileSpecDialog(s_.Screen, s_.FileSpec);
    return kRebuildInPlace;
  }
  Reaction Reset() {
    if (!ResetDialog(s_.Screen)) return kStays;
    TagState tags = TagStateOf(s_);
    ResetTags(tags);
    return kRebuildInPlace;
  }
  // / and Alt+S: a new search of the whole board in the box of the search's kinds; an empty
  // text or Esc changes nothing.
  // In the tree it searches the directories' names only: the bar stays where the text took it.
  Reaction Search() {
    const std::optional<SearchQuery> query = AskSearch();
    if (!query || query->Text.empty()) return kStays;
    if (nav_.CurrentView == View::Tree) {
      s_.TreeQuery = *query;
      s_.HitWrapDue = 0;
      return kStays;
    }
    return RunSearch(*query);
  }
  // n and F7, N and Shift+F7: the next and the previous hit of the last search, without
  // searching again.
  Reaction NextHit() { return StepHit(+1); }
  Reaction PreviousHit() { return StepHit(-1); }
  // Only in memory: the settings file is written by the configuration dialog.
  Reaction MultiLine() {
    s_.Settings.MultiLine = !s_.Settings.MultiLine;
    return kRebuildInPlace;
  }

 private:
  // A board of a shelf gives the screen back to the shelf (shelf/).
  Reaction LeaveForShelf(bool quit) {
    s_.Shelf.Left = true;
    s_.Shelf.QuitAsked = quit;
    return quit ? kRebuildInPlace : kRebuild;
  }
  // The quit question here; the shelf asks about the tags of every board, and may come back.
  Reaction QuitShelf() {
    const bool quit = QuitDialog(s_.Screen);
    s_.Screen.TextBackground(color::Black);
    return quit ? LeaveForShelf(true) : kStays;
  }
  Reaction EnterStep() {
    const ListEntry& cursor = *view_.CursorEntry();
    switch (shown().enter) {
      case EnterDoes::Descend:
        return RebuildOrRefuse(EnterDirectory(nav_, cursor));
      case EnterDoes::VisitHit:
        if (s_.Search) s_.HitAt = BarHit();  // n and N go on from the hit opened
        return RebuildOrRefuse(VisitHit(nav_, cursor, s_.CursorIndex));
      case EnterDoes::Jump:
        return RebuildOrRefuse(JumpToTreeLine(nav_, cursor));
      case EnterDoes::Nothing:
        break;
    }
    return Refused();
  }
  bool LoadNext();
  bool LoadPrepared();
  bool LoadAside(const std::function<bool()>& load);
  Reaction TagAllUnderBar();
  Reaction Refused() { return kRefused; }
  Reaction Refused(std::string_view why) {
    s_.Note.Say(why);
    return kRefused;
  }
  std::string WhyRefused(Key pressed, std::string_view name) const;

  const ViewOps& shown() const { return OpsOf(nav_.CurrentView); }
  bool Refuses(unsigned keys) const { return (shown().refuses & keys) != 0; }

  void PutBarBack();
  void RestoreCursorPosition();
  void BarDownTo(ListEntry* target, std::uint32_t index);
  void KeepPlace();
  void ReturnToPlace(const KeptPlace& k);
  void Relayout(int rows, int cols);
  void HandleMouse(const MouseEvent& m);
  void HandleKey(Key pressed);
  void React(Reaction r);
  std::optional<SearchQuery> AskSearch();
  Reaction RunSearch(const SearchQuery& query);
  SearchQuery InListBytes(SearchQuery query) const;
  void ShowHitArea();
  Reaction StepHit(int way);
  Reaction StepTree(int way);
  bool TypeInTree(Key pressed);
  std::ptrdiff_t BarHit() const;
  Reaction GoToHit(std::size_t hit);
  std::uint32_t ResultsIndexOf(std::size_t hit) const;
  void MoveBarTo(std::uint32_t index);
  void Say(std::string_view note) { s_.Note.Say(note); }

  Session& s_;
  Navigation& nav_;
  BrowserObserver* observer_;
  const ViewLoader* load_;  // loads the next view of a step that may stop; none: the main loop
  std::optional<Navigation> wayBack_;  // Nav before the last navigation step
  // What CurrentPath lists, also under the tree and information views.
  const View listing_;
  ListView view_;
  bool leave_ = false;
  std::optional<View> prepared_;  // the view made by its key for the next turn
  std::optional<SearchMatcher> hits_;   // the last search's, shown in its results and areas
  std::optional<SearchMatcher> typed_;  // the text in the search box, shown as it is typed
  TypeAhead typeAhead_;                 // the letters typed in the tree
};

struct Binding {
  KeyHelp help;  // its key, and its line of the help screen
  Action action;
};

constexpr HelpGroup kCommands = HelpGroup::Commands, kMoving = HelpGroup::Moving,
                    kSearching = HelpGroup::Search;

// Every key the browser acts on, each with its line of the help screen, in the help's order.
// Any other key does nothing.
constexpr Binding kKeyTable[] = {
    {{key::F1, kCommands, "[F1]", "This help screen"}, &Browser::Help},
    {{key::F2, kCommands, "[F2]", "Make script"}, &Browser::Save},
    {{key::F3, kCommands, "[F3]", "Quit Kestrol"}, &Browser::Quit},
    {{key::F4, kCommands, "[F4]", "Configure Kestrol"}, &Browser::Settings},
    {{key::F5, kCommands, "[F5]", "View Tree"}, &Browser::Tree},
    {{key::F6, kCommands, "[F6]", "Information"}, &Browser::Info},
    {{key::AltF, kCommands, "[Alt+F]", "Set filespec"}, &Browser::FileSpec},
    {{key::AltN, kCommands, "[Alt+N]", "New, reset all"}, &Browser::Reset},
    {{key::AltQ, kCommands, "[Alt+Q]", "Quit Kestrol"}, &Browser::Quit},
    {{key::AltX, kCommands, "[Alt+X]", "Quit Kestrol"}, &Browser::Quit},
    {{key::AltM, kCommands, "[Alt+M]", "Toggle multiline"}, &Browser::MultiLine},
    {{key::Tab, kCommands, "[Tab]", "Toggle your_temp"}, &Browser::Tab},
    {{key::Home, kMoving, "[Home]", "Move to top"}, &Browser::GoHome},
    {{key::End, kMoving, "[End]", "Move to end"}, &Browser::GoEnd},
    {{key::PgUp, kMoving, "[P-Up]", "One screen up"}, &Browser::PageUp},
    {{key::PgDn, kMoving, "[P-Down]", "One screen down"}, &Browser::PageDown},
    {{key::Space, kMoving, "[Space]", "Tag/Untag file"}, &Browser::TagOne},
    {{key::Ins, kMoving, "[Ins]", "Tag/Untag all"}, &Browser::TagAll},
    {{key::Star, kMoving, "*", "Tag/Untag all"}, &Browser::TagAll},
    {{key::Enter, kMoving, "[Enter]", "Move into subdir"}, &Browser::Enter},
    {{key::Right, kMoving, "[->]", "Move into subdir"}, &Browser::Enter},
    {{key::Esc, kMoving, "[Esc]", "One subdir back"}, &Browser::Esc},
    {{key::Left, kMoving, "[<-]", "One subdir back"}, &Browser::Left},
    {{key::Backspace, kMoving, "[B-Space]", "Back to root"}, &Browser::Backspace},
    {{key::Slash, kSearching, "[/]", "Search all areas"}, &Browser::Search},
    {{key::AltS, kSearching, "[Alt+S]", "Search all areas"}, &Browser::Search},
    {{key::SmallN, kSearching, "[n]", "Next hit"}, &Browser::NextHit},
    {{key::F7, kSearching, "[F7]", "Next hit"}, &Browser::NextHit},
    {{key::CapitalN, HelpGroup::Unlisted, "[N]", "Previous hit"}, &Browser::PreviousHit},
    {{key::ShiftF7, HelpGroup::Unlisted, "[Shift+F7]", "Previous hit"}, &Browser::PreviousHit},
    // The arrows explain themselves; the box has no row left for them at 25 rows.
    {{key::Up, HelpGroup::Unlisted, "[Up]", "One line up"}, &Browser::StepUp},
    {{key::Down, HelpGroup::Unlisted, "[Down]", "One line down"}, &Browser::StepDown},
    // The box has no row left for these either; README and the manual page list them.
    {{key::SmallV, HelpGroup::Unlisted, "[v]", "Open the list in $VISUAL"}, &Browser::HandOff},
    {{key::SmallY, HelpGroup::Unlisted, "[y]", "Copy the file name"}, &Browser::Copy},
};

// The browser's screen under the dialogs it opens: drawn anew when the size changes while one
// reads keys.
class BrowserLayer final : public ScreenLayer {
 public:
  BrowserLayer(TextScreen& s, Browser& b) : ScreenLayer(s), b_(b) {}
  void Draw() override { b_.DrawAll(); }

 private:
  Browser& b_;
};

void Browser::Run() {
  const BrowserLayer layer(s_.Screen, *this);
  if (s_.Search && (nav_.CurrentView == View::Search || InVisitedArea(nav_))) {
    const SearchQuery asked{s_.Search->Text, s_.Search->Kind, s_.Search->ExactCase};
    hits_.emplace(asked, s_.Format);
    view_.ShowMatches(&*hits_);
  }
  view_.ShowFirstPage();
  leave_ = false;
  PutBarBack();
  if (observer_ != nullptr) observer_->BrowseStarted(s_);
  while (!s_.QuitRequested && !leave_) {
    DrawStatus(s_);
    s_.Note.Draw(s_.Screen);
    if (shown().pathLine == PathLine::HitArea) ShowHitArea();
    s_.Screen.TextColor(color::Normal);
    if (observer_ != nullptr) observer_->BeforeKey(s_, view_);
    const Event e = s_.Screen.ReadEvent();
    if (s_.Note.Withdraw(s_.Screen)) DrawStatus(s_);
    switch (e.kind) {
      case Event::Kind::Key:
        HandleKey(e.key);
        break;
      case Event::Kind::Mouse:
        HandleMouse(e.mouse);
        break;
      case Event::Kind::Resize:
        Relayout(e.rows, e.cols);
        break;
    }
  }
  // The next turn shows the lines F5 or F6 made, or else what CurrentPath now lists.
  nav_.CurrentView = prepared_.value_or(ViewOfPath(nav_.CurrentPath.view()));
}

// The bar where the key that left the last view asked for. A view made by its key passes a
// kept place on to the listing after it.
void Browser::PutBarBack() {
  if (std::holds_alternative<BarToName>(nav_.Bar)) {
    RestoreCursorPosition();
    nav_.Kept.reset();
  } else if (nav_.Kept && shown().fill == Fill::Listing) {
    const KeptPlace& k = *nav_.Kept;
    if (k.Path == nav_.CurrentPath && k.Shown == nav_.CurrentView) ReturnToPlace(k);
    nav_.Kept.reset();
  }
  if (const BarToIndex* at = std::get_if<BarToIndex>(&nav_.Bar)) {
    ListEntry* target = view_.CursorEntry();
    std::uint32_t index = s_.CursorIndex;
    for (; index < at->Index && target->Next != s_.Entries.Head(); ++index) target = target->Next;
    BarDownTo(target, index);
  }
  nav_.Bar = {};
}

// Every step is drawn as a single MoveDown draws it, so a name below the first page ends up
// on the last row. A subdirectory of that name is preferred to any other entry with that
// text, so that coming back from a directory the list names ".." lands on it and not on the
// way up.
void Browser::RestoreCursorPosition() {
  const std::string name = LastPath(nav_.PathHistory);
  ListEntry* const head = s_.Entries.Head();
  ListEntry* target = nullptr;
  std::uint32_t index = 0;
  std::uint32_t at = 0;
  for (ListEntry* e = head->Next; e != head; e = e->Next) {
    ++at;
    if (e->DirName() == name) {
      target = e;
      index = at;
      break;
    }
    if (target == nullptr && e->Text == name) {
      target = e;
      index = at;
    }
  }
  // A name that is gone: the last entry.
  if (target == nullptr) {
    target = head->Prev;
    index = at;
  }
  BarDownTo(target, index);
  PopPath(nav_.PathHistory);
}

// The bar down to `target`, the index-th entry, as stepping down to it would leave it (within
// the page, or on the last row with the page scrolled), without the steps: the far end of a
// million entries is a page drawn once.
void Browser::BarDownTo(ListEntry* target, std::uint32_t index) {
  const std::uint32_t at = view_.CursorIndex();
  if (index <= at || target == s_.Entries.Head()) return;
  const auto last = static_cast<std::uint32_t>(view_.LastRow().value());
  if (index - at < last) {
    while (view_.CursorEntry() != target && !view_.MoveDown()) {
    }
    return;
  }
  view_.ShowAt(target, index, view_.LastRow());
}

// Notes where the bar stands, for the rebuild in place that the key asked for.
void Browser::KeepPlace() {
  const ListEntry* head = s_.Entries.Head();
  if (view_.CursorEntry() == head) return;
  KeptPlace k{nav_.CurrentPath, nav_.CurrentView, {}, view_.BarRow().value()};
  for (const ListEntry* e = head->Next; e != head; e = e->Next) {
    k.UpToBar.push_back(PlaceKey(*e));
    if (e == view_.CursorEntry()) break;
  }
  nav_.Kept = std::move(k);
}

// The bar on the kept entry when the new view still has it, else on the nearest entry before
// it that it has: the last of the new view's entries that stood up to the bar's in the old.
void Browser::ReturnToPlace(const KeptPlace& k) {
  ListEntry* const head = s_.Entries.Head();
  ListEntry* e = head->Next;
  ListEntry* target = nullptr;
  std::uint32_t index = 0;
  // Mostly the view is as it was up to the bar (F2, F4): its entries match in order, and no
  // count of keys is needed. Those matched so far are the ones the count would take.
  std::size_t i = 0;
  for (; e != head && i < k.UpToBar.size() && PlaceKey(*e) == k.UpToBar[i]; e = e->Next, ++i) {
    target = e;
    index = static_cast<std::uint32_t>(i + 1);
  }
  std::unordered_map<std::uint64_t, int> left;
  for (std::size_t j = i; j < k.UpToBar.size(); ++j) ++left[k.UpToBar[j]];
  std::size_t remaining = k.UpToBar.size() - i;
  std::uint32_t at = index;
  for (; e != head && remaining > 0; e = e->Next) {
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
void Browser::Relayout(int rows, int cols) {
  s_.Screen.SetSize(rows, cols);
  DrawAll();
}

// The whole screen at its size: the frame, the path line, the page with the bar on its entry,
// the totals.
void Browser::DrawAll() {
  TextScreen& screen = s_.Screen;
  DrawHeader(screen, s_.Format);
  DrawPathLine(screen, s_.ListName, nav_.CurrentPath.view(), s_.FileSpec.view());
  if (shown().pathLine == PathLine::HitArea) ShowHitArea();
  screen.TextColor(color::Normal);
  view_.ShowAt(view_.CursorEntry(), view_.CursorIndex(), view_.BarRow());
  DrawStatus(s_);
}

// The wheel steps as Up and Down do; a click on a row of the list puts the bar there, and a
// double click then acts as Enter. Elsewhere the mouse does nothing.
void Browser::HandleMouse(const MouseEvent& m) {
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
  if (m.col > g.Cols() || m.row < g.ListTop() || m.row > g.ListBottom()) return;
  if (!view_.PutBarOn(ListPosition(m.row - g.ListTop() + 1))) return;
  if (m.action == MouseEvent::Action::DoubleClick) React(Enter());
}

Reaction Browser::Help() {
  HelpScreen(s_.Screen, BrowserKeyHelp());
  return kStays;
}

void Browser::HandleKey(Key pressed) {
  if (TypeInTree(pressed)) return;
  for (const Binding& b : kKeyTable) {
    if (b.help.key != pressed) continue;
    const Reaction r = (this->*b.action)();
    if ((r & kRefused) != 0 && !s_.Note.Pending()) s_.Note.Say(WhyRefused(pressed, b.help.name));
    React(r);
    return;
  }
  s_.Note.Say(NothingHere(pressed, {}));
}

// The shown view's reason, else the listing's under it (Space in the history's tree), else the
// key's own.
std::string Browser::WhyRefused(Key pressed, std::string_view name) const {
  for (const ViewOps* ops : {&shown(), &OpsOf(listing_)}) {
    if (ops->whyRefused == nullptr) continue;
    if (const char* why = ops->whyRefused(pressed, nav_.InTabView())) return why;
  }
  return NothingHere(pressed, name);
}

// A rebuild in place notes the bar's entry first; in a view made by its key the place kept is
// the listing's, from before it. A view made by its key gets its lines here, for the next turn.
void Browser::React(Reaction r) {
  if ((r & kRebuild) == 0) return;
  if ((r & kMayStop) != 0 && !LoadNext()) return;
  if ((r & kKeepPlace) != 0 && shown().fill == Fill::Listing) KeepPlace();
  if (prepared_) {
    if (!LoadAside([this] { return LoadPrepared(); })) {
      prepared_.reset();
      nav_.Kept.reset();
      return;
    }
    if (*prepared_ == View::Tree)
      nav_.Bar = BarToIndex{TreeLineOf(s_.Entries, nav_.CurrentPath.view())};
  }
  leave_ = true;
}

// The next view of a navigation step loaded while this one stays: the entries shown are put
// aside, and come back with Nav as it was when Esc stops the load. False then: the browser
// stays, and the screen is as it was.
bool Browser::LoadNext() {
  if (load_ == nullptr || !wayBack_) return true;
  if (!LoadAside([this] { return LoadUnderBar(s_, *load_, true); })) {
    nav_ = *wayBack_;
    return false;
  }
  s_.Preloaded = true;
  return true;
}

// The lines F5 or F6 make, false when Esc stopped the making.
bool Browser::LoadPrepared() {
  try {
    OpsOf(*prepared_).load(s_);
  } catch (const LoadStopped&) {
    return false;
  }
  return true;
}

// Runs `load` with the entries shown put aside, and frees them once it succeeded. When it
// stopped (false), they come back with the screen as it was, and the status row says so.
bool Browser::LoadAside(const std::function<bool()>& load) {
  EntryList shownEntries;
  shownEntries.Swap(s_.Entries);
  const std::uint32_t count = s_.EntryCount;
  const std::uint32_t cursor = s_.CursorIndex;
  const SavedScreen before = SaveScreen(s_.Screen);
  if (load()) return true;
  s_.Entries.FreeEntries();
  s_.Entries.Swap(shownEntries);
  s_.EntryCount = count;
  s_.CursorIndex = cursor;
  RestoreScreen(s_.Screen, before);
  Say("Stopped by Esc: the view stays");
  return false;
}

// Ins and '*' under a DelayedBar, which a large view shows after 100 ms. Esc there stops the
// walk at a file line, which the note names: the lines before it stay flipped, and the totals
// say so. The page the walk drew under the box is drawn again once the box is gone.
Reaction Browser::TagAllUnderBar() {
  TagState tags = TagStateOf(s_);
  std::uint32_t stoppedAt = 0;
  bool flipped = false;
  bool shown = false;
  {
    DelayedBar bar(s_.Screen, " Tag/Untag all ", true, s_.BarClock);
    flipped = ToggleAllTags(tags, view_, s_.Screen, s_.Entries, [&](std::uint32_t walked) {
      if (bar.Tell(walked, s_.EntryCount)) return false;
      stoppedAt = walked;
      return true;
    });
    shown = bar.Shown();
  }
  if (shown) {
    view_.ShowAt(view_.CursorEntry(), view_.CursorIndex(), view_.BarRow());
    DrawStatus(s_);
  }
  if (!flipped) return Refused("No file here to tag");
  if (stoppedAt != 0) {
    std::string note = "Stopped by Esc at line ";
    note += std::to_string(stoppedAt);
    note += " of ";
    note += std::to_string(s_.EntryCount);
    Say(note);
  }
  return kStays;
}

// The box opens with the last search's kind and case, and recalls SEARCHES.TXT.
std::optional<SearchQuery> Browser::AskSearch() {
  if (!s_.SearchTexts) s_.SearchTexts = LoadSearchHistory(s_.Files, s_.DataDir);
  SearchBoxSetup setup;
  setup.History = &*s_.SearchTexts;
  // The tree's box finds an area's name, not text in every area.
  if (nav_.CurrentView == View::Tree) setup.Question = kTreeSearchQuestion;
  if (s_.Search) setup.Start = SearchQuery{{}, s_.Search->Kind, s_.Search->ExactCase};
  const ListFormat format = s_.Format;
  setup.Check = [format](const SearchQuery& q) { return SearchMatcher(q, format).Error(); };
  // As it is typed, the view behind the box is searched from the bar; Esc puts the bar back.
  ListEntry* const start = view_.CursorEntry();
  const std::uint32_t startIndex = view_.CursorIndex();
  const ListPosition startRow = view_.BarRow();
  const SavedScreen before = SaveScreen(s_.Screen);
  setup.Typed = [this, start, startIndex, format](const SearchQuery& q) {
    typed_.emplace(InListBytes(q), format);
    std::optional<EntryMatch> found;
    const bool valid = !q.Text.empty() && typed_->Error().empty();
    if (valid) found = FindEntry(s_.Entries, start, startIndex, Seek::AtOrAfter, true, *typed_);
    MoveBarTo(found ? found->Index : startIndex);
    view_.ShowMatches(valid ? &*typed_ : nullptr);
    view_.ShowAt(view_.CursorEntry(), view_.CursorIndex(), view_.BarRow());
    DrawStatus(s_);  // the counter follows the bar
  };
  std::optional<SearchQuery> query = SearchDialog(s_.Screen, setup);
  if (typed_) {
    view_.ShowMatches(hits_ ? &*hits_ : nullptr);
    typed_.reset();
    if (query && !query->Text.empty()) {
      view_.ShowAt(view_.CursorEntry(), view_.CursorIndex(), view_.BarRow());
    } else {
      // Esc or an empty text: the page as it was, cell for cell, the bar on its line and row.
      view_.ShowAt(start, startIndex, startRow);
      // Resized meanwhile, the page drawn at the new size is the one to keep.
      if (before.grid.rows() == s_.Screen.Rows() && before.grid.cols() == s_.Screen.Cols())
        RestoreScreen(s_.Screen, before);
    }
  }
  return query;
}

Reaction Browser::RunSearch(const SearchQuery& query) {
  SearchTheBoard(s_, InListBytes(query), query.Text);
  return kRebuild;
}

// Typed in code page 437, found in the list's own bytes; the lines a key made (the tree,
// README.NOW) are code page 437 themselves.
SearchQuery Browser::InListBytes(SearchQuery query) const {
  if (nav_.CurrentView != View::Tree && nav_.CurrentView != View::Info)
    query.Text = FromCp437(query.Text, s_.Screen.text_encoding());
  return query;
}

// From the bar's hit in the results, else from the hit reached last. At an end of the hits the
// key says so, and the same key again goes round.
Reaction Browser::StepHit(int way) {
  if (nav_.CurrentView == View::Tree && s_.TreeQuery) return StepTree(way);
  if (!s_.Search) {
    Say("No search yet: / searches all areas");
    return kStays;
  }
  const auto count = static_cast<std::ptrdiff_t>(s_.Search->Hits.size());
  if (count == 0) {
    Say(s_.SearchNote);
    return kStays;
  }
  const std::ptrdiff_t from = nav_.CurrentView == View::Search ? BarHit() : s_.HitAt;
  std::ptrdiff_t to = from + way;
  if (to < 0 || to >= count) {
    if (s_.HitWrapDue != way) {
      s_.HitWrapDue = way;
      Say(way > 0 ? "Last hit; n goes to the first" : "First hit; N goes to the last");
      return kStays;
    }
    to = way > 0 ? 0 : count - 1;
  }
  s_.HitWrapDue = 0;
  s_.HitAt = to;
  return GoToHit(static_cast<std::size_t>(to));
}

// The next or the previous tree line whose text matches the tree's search, said and gone round
// at the ends as the hits are.
Reaction Browser::StepTree(int way) {
  const SearchMatcher m(*s_.TreeQuery, s_.Format);
  const Seek seek = way > 0 ? Seek::After : Seek::Before;
  const bool round = s_.HitWrapDue == way;
  const std::optional<EntryMatch> found =
      FindEntry(s_.Entries, view_.CursorEntry(), view_.CursorIndex(), seek, round, m);
  if (!found || (found->Wrapped && !round)) {
    s_.HitWrapDue = way;
    Say(way > 0 ? "Last hit; n goes to the first" : "First hit; N goes to the last");
    return kStays;
  }
  s_.HitWrapDue = 0;
  MoveBarTo(found->Index);
  return kStays;
}

// Letters and digits in the tree name the start of a directory (the tree's search, once there
// is one, keeps n and N).
bool Browser::TypeInTree(Key pressed) {
  if (nav_.CurrentView != View::Tree || pressed.extended()) return false;
  const int code = pressed.code();
  const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
  if (!letter && !(code >= '0' && code <= '9')) return false;
  if (s_.TreeQuery && (pressed == key::SmallN || pressed == key::CapitalN)) return false;
  const std::optional<EntryMatch> found =
      typeAhead_.Type(static_cast<char>(code), TypeAhead::Clock::now(), s_.Entries,
                      view_.CursorEntry(), view_.CursorIndex());
  if (found) MoveBarTo(found->Index);
  return true;
}

// The hit of the results' entry under the bar: the file line it is or follows; -1 on "..".
std::ptrdiff_t Browser::BarHit() const {
  std::ptrdiff_t hit = -1;
  const ListEntry* head = s_.Entries.Head();
  for (const ListEntry* e = head->Next; e != head; e = e->Next) {
    if (e->Kind == EntryKind::File) ++hit;
    if (e == view_.CursorEntry()) break;
  }
  return hit;
}

// In the results, the bar on it; in a directory visited from them, the bar on its line there or
// its own directory shown; anywhere else, the results with the bar on it.
Reaction Browser::GoToHit(std::size_t hit) {
  const SearchHit& h = s_.Search->Hits[hit];
  const std::uint32_t resultsIndex = ResultsIndexOf(hit);
  if (nav_.CurrentView == View::Search) {
    MoveBarTo(resultsIndex);
    return kStays;
  }
  if (!InVisitedArea(nav_)) {
    ShowNewResults(nav_);
    nav_.Bar = BarToIndex{resultsIndex};
    return kRebuild;
  }
  if (nav_.CurrentPath != h.Dir.view()) {
    VisitNextHit(nav_, h.Dir.view(), h.Line, resultsIndex);
    return kRebuild;
  }
  nav_.Visit->ResultsCursor = resultsIndex;
  // The same line may stand more than once in a directory: the hit is its n-th time.
  std::size_t times = 0;
  for (std::size_t i = 0; i < hit; ++i)
    times += s_.Search->Hits[i].Dir == h.Dir && s_.Search->Hits[i].Line == h.Line ? 1 : 0;
  std::uint32_t index = 0;
  const ListEntry* head = s_.Entries.Head();
  for (const ListEntry* e = head->Next; e != head; e = e->Next) {
    ++index;
    if (e->Kind != EntryKind::File || e->Text != h.Line) continue;
    if (times-- == 0) {
      MoveBarTo(index);
      break;
    }
  }
  return kStays;
}

// Where the results list the hit: after "..", each hit before it with its continuation lines
// when they are shown.
std::uint32_t Browser::ResultsIndexOf(std::size_t hit) const {
  std::uint32_t index = 2;
  for (std::size_t i = 0; i < hit; ++i) {
    index += 1;
    if (s_.Settings.MultiLine) index += static_cast<std::uint32_t>(s_.Search->Hits[i].Follow.size());
  }
  return index;
}

// A line on the page, or near it, is reached step by step as the arrows reach it; one further
// off is shown on a page drawn anew, the bar on the row it stood on.
void Browser::MoveBarTo(std::uint32_t index) {
  const std::uint32_t at = view_.CursorIndex();
  const auto rows = static_cast<std::uint32_t>(view_.LastRow().value());
  if (index < at + rows && at < index + rows) {
    while (view_.CursorIndex() < index && !view_.MoveDown()) {
    }
    while (view_.CursorIndex() > index && !view_.MoveUp()) {
    }
    return;
  }
  ListEntry* target = view_.CursorEntry();
  for (std::uint32_t i = at; i < index && target->Next != s_.Entries.Head(); ++i)
    target = target->Next;
  for (std::uint32_t i = at; i > index && target->Prev != s_.Entries.Head(); --i)
    target = target->Prev;
  view_.ShowAt(target, index, view_.BarRow());
}

// The path line of the results and of the tagged files names the area of the line under the
// bar; elsewhere the results' names the text searched, the tagged files' is the plain one.
void Browser::ShowHitArea() {
  const ListEntry* e = view_.CursorEntry();
  if (e->TreePath().empty() && (listing_ == View::Tagged || !s_.Search)) {
    DrawPathLine(s_.Screen, s_.ListName, nav_.CurrentPath.view(), s_.FileSpec.view());
    return;
  }
  // Appended piece by piece: GCC 12 at -O3 warns falsely on a literal + std::string.
  std::string where;
  if (e->TreePath().empty() && !s_.SearchNote.empty()) {
    where += ' ';
    where += s_.SearchNote;
  } else if (e->TreePath().empty()) {
    where += " for \"";
    where += s_.Search->Text;
    where += '"';
  } else {
    where += " in ";
    where += e->TreePath();
  }
  DrawPathLine(s_.Screen, s_.ListName, nav_.CurrentPath.view(), where);
}

}  // namespace

std::span<const KeyHelp> BrowserKeyHelp() {
  static const std::vector<KeyHelp> help = [] {
    std::vector<KeyHelp> lines;
    for (const Binding& b : kKeyTable) lines.push_back(b.help);
    return lines;
  }();
  return help;
}

void Browse(Session& session, BrowserObserver* observer, const ViewLoader* load) {
  session.CursorIndex = 1;
  Navigation& nav = session.Nav;
  // A view made by its key holds for this run only. Any other run shows what CurrentPath lists.
  if (OpsOf(nav.CurrentView).fill == Fill::Listing)
    nav.CurrentView = ViewOfPath(nav.CurrentPath.view());
  // A visit from the results lasts while its directory, or one below it, is shown.
  if (nav.Visit && !nav.InTabView() && !nav.CurrentPath.view().starts_with(nav.Visit->Area.view()))
    nav.Visit.reset();
  Browser(session, observer, load).Run();
}

namespace {

// "Yes" to "Want to save changes ?": writes the download script and the files beside it.
// Returns true when the save succeeded; only then does the caller quit.
bool SaveTagsOnQuit(Session& session) {
  return SaveTags(SaveTargetOf(session), session.Tags, session.OldTags, session.TagsChanged);
}

}  // namespace

void QuitFlow(Session& session) {
  if (QuitDialog(session.Screen)) {
    if (session.TaggedCount != 0 && session.TagsChanged) {
      switch (SaveChangesDialog(session.Screen)) {
        case Answer::Yes:
          // A save that failed keeps the program, and the tags, for another try.
          session.QuitRequested = SaveTagsOnQuit(session);
          break;
        case Answer::No:
          session.QuitRequested = true;
          break;
        case Answer::Cancel:
          break;
      }
    } else {
      session.QuitRequested = true;
    }
  }
  session.Screen.TextBackground(color::Black);
}

SaveTarget SaveTargetOf(Session& session) {
  return SaveTarget{session.Screen,   session.Files,   session.Calendar,
                    session.Settings, session.Format,  session.ListName,
                    session.WorkDir,  session.DataDir, &session.WorkDir,
                    session.Shelf.WriteScriptIon, session.Shelf.UseChosenDir};
}

}  // namespace kestrol
