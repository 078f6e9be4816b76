#include "browser/views.hpp"

#include "browser/info_viewer.hpp"
#include "browser/session.hpp"
#include "browser/tree_view.hpp"
#include "filelist/listing.hpp"

namespace kestrol {

namespace {

// One entry per View, in the order of its values.
constexpr ViewOps kViews[] = {
    {View::Directory, Fill::Listing, LoadListing, EnterDoes::Descend, BackDoes::Climb, kRefusesNone,
     PathLine::Path, BarBack::ToName, nullptr},
    {View::Tagged, Fill::Listing, LoadListing, EnterDoes::Descend, BackDoes::Climb, kRefusesNone,
     PathLine::Path, BarBack::ToName, nullptr},
    // TAGGED.LST's lines are a record of earlier saves, not files to tag.
    {View::History, Fill::Listing, LoadListing, EnterDoes::Descend, BackDoes::Climb,
     kRefusesTag | kRefusesTagAll, PathLine::Path, BarBack::ToName, nullptr},
    {View::Tree, Fill::MadeByKey, LoadTree, EnterDoes::Jump, BackDoes::ToListing,
     kRefusesTagAll | kRefusesTab | kRefusesTree, PathLine::Path, BarBack::ToPlace, nullptr},
    {View::Info, Fill::MadeByKey, LoadInfo, EnterDoes::Nothing, BackDoes::ToListing,
     kRefusesTagAll | kRefusesTab | kRefusesTree, PathLine::Path, BarBack::ToPlace, nullptr},
    {View::Search, Fill::Listing, LoadListing, EnterDoes::VisitHit, BackDoes::Climb, kRefusesNone,
     PathLine::HitArea, BarBack::ToName, nullptr},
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
  opt.Poll = [&session] { session.Screen.PollKeys(); };
  AddFileEntries(session.Entries, session.Dirs, session.Tags, session.OldTags, session.List, opt,
                 session.EntryCount);
}

void LoadTree(Session& session) {
  TreeView(session.Screen, session.Dirs, session.Entries, session.EntryCount);
}

void LoadInfo(Session& session) {
  InfoViewer(session.Screen, session.Files, session.HomeDir, session.Entries, session.EntryCount);
}

}  // namespace kestrol
