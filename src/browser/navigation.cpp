/*
 * Moves the user between directories, the Tab view, the tree and the search results by changing
 * one Navigation value, without loading or drawing anything. Each move sets the path and, where
 * needed, the name history and the bar's destination, which the main loop turns into the next
 * view. The two must agree: a way back that asks for BarToName relies on the name pushed on the
 * way in. SavedPath and Visit hold what the Tab view and a visited hit need to return.
 */
#include "browser/navigation.hpp"

#include "browser/views.hpp"

namespace kestrol {

namespace {

constexpr char kRoot[] = "/";

// Drops the last component: "/a/b/" becomes "/a/".
void RemoveLastComponent(Text80& path) {
  std::string p = path.str();
  if (p.size() <= 1) return;
  // The closing "/" goes first, or the loop below would stop on it at once.
  p.pop_back();
  while (!p.empty() && p.back() != '/') p.pop_back();
  path = p;
}

// The name PathHistory keeps for an entry: a subdirectory's own path component, which its
// shown text may differ from; the text of any other entry.
std::string_view HistoryName(const ListEntry& e) {
  return e.DirName().value_or(e.Text.view());
}

}  // namespace

bool EnterDirectory(Navigation& nav, const ListEntry& cursor) {
  if (OpsOf(nav.CurrentView).fill != Fill::Listing) return false;
  if (cursor.Kind != EntryKind::Directory) return false;
  if (nav.InTabView()) return !cursor.DirName() && cursor.Text == ".." && LeaveTabView(nav);
  // Only the listing's own ".." climbs; a subdirectory is entered by its path component,
  // whatever its shown text.
  if (!cursor.DirName() && cursor.Text == "..") {
    if (nav.CurrentPath.size() > 1) {
      RemoveLastComponent(nav.CurrentPath);
      nav.Bar = BarToName{};
    }
    // At the root the path stays as it is, yet the view is still rebuilt.
    return true;
  }
  const std::string_view name = HistoryName(cursor);
  PushPath(name, nav.PathHistory);
  nav.CurrentPath = nav.CurrentPath.str() + std::string(name) + "/";
  return true;
}

bool LeaveDirectory(Navigation& nav) {
  if (nav.InTabView()) return LeaveTabView(nav);
  if (nav.CurrentPath == kRoot) return false;
  RemoveLastComponent(nav.CurrentPath);
  nav.Bar = BarToName{};
  return true;
}

bool BackToRoot(Navigation& nav) {
  if (nav.InTabView()) return LeaveTabView(nav);
  if (nav.PathHistory.empty()) return false;
  // The oldest name is the first-level directory that leads here; the restore pops it.
  nav.PathHistory.resize(1);
  nav.Bar = BarToName{};
  nav.CurrentPath = Text80(kRoot);  // a move: GCC 12 at -O3 misreads assign() (-Wrestrict)
  return true;
}

bool ToggleTaggedView(Navigation& nav, const ListEntry& cursor) {
  if (nav.InTabView()) return LeaveTabView(nav);
  // Pushed for LeaveTabView, whose BarToName looks for this name.
  PushPath(HistoryName(cursor), nav.PathHistory);
  nav.SavedPath = nav.CurrentPath;
  nav.CurrentPath = PathOfView(View::Tagged);
  return true;
}

bool LeaveTabView(Navigation& nav) {
  if (!nav.InTabView()) return false;
  nav.Bar = BarToName{};
  nav.CurrentPath = *nav.SavedPath;
  nav.SavedPath.reset();
  return true;
}

std::uint32_t TreeLineOf(const EntryList& lines, std::string_view path) {
  std::uint32_t index = 1;
  const ListEntry* head = lines.Head();
  for (const ListEntry* e = head->Next; e != head; e = e->Next, ++index)
    if (e->TreePath() == path) return index;
  return 1;
}

bool JumpToTreeLine(Navigation& nav, const ListEntry& cursor) {
  JumpFromTree(cursor, nav.CurrentPath);
  RebuildPathHistory(nav.CurrentPath.view(), nav.PathHistory);
  return true;
}

bool VisitHit(Navigation& nav, const ListEntry& cursor, std::uint32_t cursorIndex) {
  // A description line stands for the file above it, so the walk goes back to that entry.
  const ListEntry* file = &cursor;
  while (file->Kind == EntryKind::Description) file = file->Prev;
  if (file->Kind != EntryKind::File) return EnterDirectory(nav, cursor);
  // The results' history must be saved before RebuildPathHistory clears it.
  nav.Visit = HitVisit{Text80(file->TreePath()), nav.PathHistory, cursorIndex};
  nav.CurrentPath = file->TreePath();
  RebuildPathHistory(nav.CurrentPath.view(), nav.PathHistory);
  PushPath(file->Text.view(), nav.PathHistory);
  nav.Bar = BarToName{};
  return true;
}

void VisitNextHit(Navigation& nav, std::string_view dir, std::string_view line,
                  std::uint32_t resultsIndex) {
  // Needs a visit in progress. ResultsHistory stays as the first hit saved it, so Esc still
  // returns to the same results.
  nav.Visit->Area = dir;
  nav.Visit->ResultsCursor = resultsIndex;
  nav.CurrentPath = dir;
  RebuildPathHistory(nav.CurrentPath.view(), nav.PathHistory);
  PushPath(line, nav.PathHistory);
  nav.Bar = BarToName{};
}

bool InVisitedArea(const Navigation& nav) {
  return OpsOf(nav.CurrentView).fill == Fill::Listing && nav.Visit &&
         nav.CurrentPath == nav.Visit->Area.view();
}

bool BackToResults(Navigation& nav) {
  nav.CurrentPath = kSearchResultsPath;
  // The history is moved out before the reset destroys the visit that holds it.
  nav.PathHistory = std::move(nav.Visit->ResultsHistory);
  nav.Bar = BarToIndex{nav.Visit->ResultsCursor};
  nav.Visit.reset();
  return true;
}

void ShowNewResults(Navigation& nav) {
  nav.Visit.reset();
  nav.SavedPath.reset();
  nav.Bar = {};
  nav.CurrentPath = kSearchResultsPath;
  nav.PathHistory.clear();
  // Strips both slashes: sizeof also counts the closing NUL, so "/Search.Results/" gives 17 - 3 =
  // 14 characters from position 1.
  PushPath(std::string_view(kSearchResultsPath).substr(1, sizeof kSearchResultsPath - 3),
           nav.PathHistory);
}

void JumpFromTree(const ListEntry& cursor, Text80& currentPath) {
  currentPath = cursor.TreePath().empty() ? std::string_view("/") : cursor.TreePath();
}

void RebuildPathHistory(std::string_view currentPath, NameList& history) {
  // For "/a/b/" the loop pushes "a", then "b"; text after the last "/" would not be pushed.
  history.clear();
  // The texts between consecutive "/".
  std::size_t from = 1;
  for (std::size_t slash = currentPath.find('/', from); slash != std::string_view::npos;
       slash = currentPath.find('/', from)) {
    PushPath(currentPath.substr(from, slash - from), history);
    from = slash + 1;
  }
}

}  // namespace kestrol
