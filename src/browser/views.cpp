#include "browser/views.hpp"

#include "browser/info_viewer.hpp"
#include "browser/session.hpp"
#include "browser/tree_view.hpp"
#include "filelist/listing.hpp"

#include <string>

namespace kestrol {

namespace {

constexpr char kEscBack[] = ": Esc goes back";

// A listing: Enter opens only a directory, and Left and Backspace refuse only at the root.
const char* WhyNotInListing(Key pressed, bool tabView) {
  if (pressed == key::Enter || pressed == key::Right)
    return "Enter opens a directory: Space tags a file";
  if (tabView && pressed == key::F5) return "F5 does nothing here: Tab goes back";
  if (!tabView && (pressed == key::Left || pressed == key::Backspace))
    return "This is the root: Esc quits";
  return nullptr;
}

const char* WhyNotInHistory(Key pressed, bool tabView) {
  if (pressed == key::Space || pressed == key::Ins || pressed == key::Star)
    return "The files fetched before are not tagged here";
  return WhyNotInListing(pressed, tabView);
}

const char* WhyNotInTree(Key pressed, bool) {
  if (pressed == key::Tab) return "Tab does nothing in the tree: Esc goes back";
  if (pressed == key::F5) return "The tree is shown: Esc goes back";
  if (pressed == key::Ins || pressed == key::Star) return "The tree holds no files: Esc goes back";
  return nullptr;
}

// The information view only scrolls; every key of a listing says the way back.
const char* WhyNotInInfo(Key pressed, bool) {
  static const std::string texts[] = {
      std::string("Tab does nothing here") + kEscBack, std::string("F5 does nothing here") + kEscBack,
      std::string("Ins and * do nothing here") + kEscBack,
      std::string("Enter does nothing here") + kEscBack};
  if (pressed == key::Tab) return texts[0].c_str();
  if (pressed == key::F5) return texts[1].c_str();
  if (pressed == key::Ins || pressed == key::Star) return texts[2].c_str();
  if (pressed == key::Enter || pressed == key::Right) return texts[3].c_str();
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
