#include "browser/views.hpp"

#include "browser/info_viewer.hpp"
#include "browser/session.hpp"
#include "browser/tree_view.hpp"
#include "dialogs/bar_progress.hpp"
#include "filelist/listing.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrol {

namespace {

constexpr char kEscBack[] = ": Esc goes back";

// A listing: Enter opens only a directory, and Left and Backspace refuse only at the root.
const char* WhyNotInListing(Key pressed, bool tabView) {
  if (pressed == key::Enter || pressed == key::Right)
    return "Enter opens a directory: Space tags a file";
  if (pressed == key::Space) return "Space tags a file: Enter opens a directory";
  if (tabView && pressed == key::F5) return "F5 does nothing here: Tab goes back";
  if (!tabView && (pressed == key::Left || pressed == key::Backspace))
    return "This is the root: Esc quits";
  return nullptr;
}

const char* WhyNotInHistory(Key pressed, bool tabView) {
  if (pressed == key::Space || pressed == key::Ins || pressed == key::Star)
    return "The files fetched before are not tagged here";
  if (pressed == Key::Char('v')) return "No TAGGED.LST yet: v has no file to open";
  return WhyNotInListing(pressed, tabView);
}

const char* WhyNotInTree(Key pressed, bool) {
  if (pressed == key::Tab) return "Tab does nothing in the tree: Esc goes back";
  if (pressed == key::F5) return "The tree is shown: Esc goes back";
  if (pressed == key::Ins || pressed == key::Star || pressed == key::Space)
    return "The tree holds no files: Esc goes back";
  return nullptr;
}

// The information view only scrolls; every key of a listing says the way back.
const char* WhyNotInInfo(Key pressed, bool) {
  static const std::string texts[] = {std::string("Tab does nothing here") + kEscBack,
                                      std::string("F5 does nothing here") + kEscBack,
                                      std::string("Ins and * do nothing here") + kEscBack,
                                      std::string("Enter does nothing here") + kEscBack,
                                      std::string("Nothing to tag here") + kEscBack};
  if (pressed == key::Tab) return texts[0].c_str();
  if (pressed == key::F5) return texts[1].c_str();
  if (pressed == key::Ins || pressed == key::Star) return texts[2].c_str();
  if (pressed == key::Enter || pressed == key::Right) return texts[3].c_str();
  if (pressed == key::Space) return texts[4].c_str();
  if (pressed == Key::Char('v')) return "README.NOW is not on disk: v has no file to open";
  return nullptr;
}

// One entry per View, in the order of its values.
constexpr ViewOps kViews[] = {
    {View::Directory, Fill::Listing, LoadListing, EnterDoes::Descend, BackDoes::Climb, kRefusesNone,
     PathLine::Path, BarBack::ToName, WhyNotInListing},
    {View::Tagged, Fill::Listing, LoadListing, EnterDoes::Descend, BackDoes::Climb, kRefusesNone,
     PathLine::HitArea, BarBack::ToName, WhyNotInListing},
    // TAGGED.LST's lines are a record of earlier saves, not files to tag.
    {View::History, Fill::Listing, LoadListing, EnterDoes::Descend, BackDoes::Climb,
     kRefusesTag | kRefusesTagAll, PathLine::Path, BarBack::ToName, WhyNotInHistory},
    {View::Tree, Fill::MadeByKey, LoadTree, EnterDoes::Jump, BackDoes::ToListing,
     kRefusesTagAll | kRefusesTab | kRefusesTree, PathLine::Path, BarBack::ToPlace, WhyNotInTree},
    {View::Info, Fill::MadeByKey, LoadInfo, EnterDoes::Nothing, BackDoes::ToListing,
     kRefusesTagAll | kRefusesTab | kRefusesTree, PathLine::Path, BarBack::ToPlace, WhyNotInInfo},
    {View::Search, Fill::Listing, LoadListing, EnterDoes::VisitHit, BackDoes::Climb, kRefusesNone,
     PathLine::HitArea, BarBack::ToName, WhyNotInListing},
};

constexpr bool InValueOrder() {
  for (std::size_t i = 0; i < std::size(kViews); ++i)
    if (static_cast<std::size_t>(kViews[i].view) != i) return false;
  return true;
}
static_assert(InValueOrder(), "kViews holds one entry per View, in the order of its values");

}  // namespace

const ViewOps& OpsOf(View view) {
  return kViews[static_cast<std::size_t>(view)];
}

namespace {

// What a load is measured against, found at its first telling: a directory's bytes from its
// first header to the next header after its last (or the list's end), else the entries the
// view will hold.
struct LoadSpan {
  std::int64_t from = 0;
  std::int64_t to = 0;
  bool bytes = false;
};

LoadSpan SpanOfDirectory(Session& s, const DirRecord& dir) {
  const std::int64_t last = s.Dirs.Section(dir, s.Dirs.SectionCount(dir) - 1).Offset;
  LoadSpan span{s.Dirs.Section(dir, 0).Offset - 1, s.List.file.Size(), true};
  for (const DirRecord& r : s.Dirs)
    if (!r.Implied && r.Offset > last && r.Offset - 1 < span.to) span.to = r.Offset - 1;
  return span;
}

LoadSpan SpanOf(Session& s) {
  const std::string_view path = s.Nav.CurrentPath.view();
  switch (ViewOfPath(path)) {
    case View::Tagged:
      return {0, static_cast<std::int64_t>(s.Tags.size())};
    case View::History:
      return {0, static_cast<std::int64_t>(s.OldTags.size())};
    case View::Search: {
      LoadSpan span;
      if (s.Search)
        for (const SearchHit& hit : s.Search->Hits)
          span.to += 1 + (s.Settings.MultiLine ? static_cast<std::int64_t>(hit.Follow.size()) : 0);
      return span;
    }
    default:
      break;
  }
  const DirRecord* dir = s.Dirs.Find(path);
  return dir != nullptr && !dir->Implied ? SpanOfDirectory(s, *dir) : LoadSpan{};
}

// Every few thousand lines of a load: the keyboard looked at, and the bar of LoadUnderBar told.
void TellLoad(Session& s, std::optional<LoadSpan>& span) {
  if (!s.LoadProgress) {
    s.Screen.PollKeys();
    return;
  }
  if (!span) span = SpanOf(s);
  const double done = span->bytes ? static_cast<double>(s.List.file.Position() - span->from)
                                  : static_cast<double>(s.EntryCount);
  if (!s.LoadProgress(done, static_cast<double>(span->to - span->from))) throw LoadStopped{};
}

}  // namespace

void LoadListing(Session& session) {
  const std::string_view path = session.Nav.CurrentPath.view();
  AddSubdirEntries(session.Entries, session.Dirs, path, session.EntryCount);
  ListingOptions opt;
  opt.CurrentPath = path;
  opt.Format = session.Format;
  opt.FileSpec = session.FileSpec;
  opt.MultiLine = session.Settings.MultiLine;
  opt.CheckTaggedLst = session.Settings.CheckTaggedLst;
  opt.DataDir = session.DataDir;
  opt.Search = session.Search ? &*session.Search : nullptr;
  std::optional<LoadSpan> span;
  opt.Poll = [&session, &span] { TellLoad(session, span); };
  AddFileEntries(session.Entries, session.Dirs, session.Tags, session.OldTags, session.List, opt,
                 session.EntryCount);
}

bool LoadUnderBar(Session& session, const ViewLoader& load, bool stoppable) {
  DelayedBar bar(session.Screen, " Loading ", stoppable, session.BarClock);
  session.LoadProgress = [&bar](double done, double total) { return bar.Tell(done, total); };
  bool loaded = true;
  try {
    load(session);
  } catch (const LoadStopped&) {
    session.Entries.FreeEntries();
    session.EntryCount = 0;
    loaded = false;
  } catch (...) {
    session.LoadProgress = nullptr;
    throw;
  }
  session.LoadProgress = nullptr;
  return loaded;
}

void LoadTree(Session& session) {
  TreeView(session.Screen, session.Dirs, session.Entries, session.EntryCount, true);
}

void LoadInfo(Session& session) {
  InfoViewer(session.Screen, session.Files, session.HomeDir, session.Entries, session.EntryCount);
}

}  // namespace kestrol
