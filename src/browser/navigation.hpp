// Where the user is in the board, the way back, and where the bar goes in the next view: one
// value (Session::Nav) that the keys change and the next turn of the main loop reads.
//
// PathHistory mirrors the descent: entering a directory or the Tab view pushes the name under
// the cursor, and a way back asks for BarToName, which puts the bar on the entry of that name
// (or the last entry when it is gone) and pops it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/entry_list.hpp"
#include "model/view.hpp"

namespace kestrol {

// Enter on a hit of /Search.Results/: the hit's directory shown, and how the results stood, so
// that Esc there shows them again with the bar where it was.
struct HitVisit {
  Text80 Area;
  NameList ResultsHistory;
  std::uint32_t ResultsCursor = 1;
};

// Where the bar stood when a key rebuilt the view in place: each entry from the first to the
// bar's (a hash of its kind and text, as PlaceKey makes it: eight bytes an entry, whatever its
// text) and the bar's row, on that path and view.
struct KeptPlace {
  Text80 Path;
  View Shown = View::Directory;
  std::vector<std::uint64_t> UpToBar;
  int BarRow = 1;
};

// Where the bar goes when the next view is shown. The bar starts on the first entry unless:
struct BarToName {};  // on the entry PathHistory names last, which is then popped
struct BarToIndex {   // on the entry at this index (the results after a visit)
  std::uint32_t Index = 1;
};
using BarReturn = std::variant<std::monostate, BarToName, BarToIndex>;

struct Navigation {
  Text80 CurrentPath = "/";
  // The view the browser shows: the one CurrentPath lists, or the tree or the information view
  // whose lines F5 or F6 made for the next turn of the main loop.
  View CurrentView = View::Directory;
  NameList PathHistory;
  // Held while the Tab view is shown: CurrentPath as it was when Tab entered the view, where Tab
  // goes back to. It holds through any number of rebuilds (filespec, settings, information
  // view) until Tab is pressed again. /Your.Tagged.Files/ entered like any directory holds
  // none, and behaves as any directory does.
  std::optional<Text80> SavedPath;
  // A hit's directory visited from the results, while it is shown.
  std::optional<HitVisit> Visit;
  // Where the bar goes, set by the key that leaves and taken by the next view (the browser's
  // PutBarBack, the one place the bar is put back): Bar for the next view, Kept for the next
  // listing of the same path and view, which a view made by its key passes on.
  BarReturn Bar;
  std::optional<KeptPlace> Kept;

  // The Tab view: no descending, no F5; Tab, Esc, Left, Backspace and ".." go back.
  bool InTabView() const { return SavedPath.has_value(); }
};

// The navigation steps behind the keys. Each returns true when the browser must return so
// that the main loop rebuilds the view.
bool EnterDirectory(Navigation& nav, const ListEntry& cursor);
bool LeaveDirectory(Navigation& nav);
bool BackToRoot(Navigation& nav);
// Tab into the Tab view and back; in it Esc, Left, Backspace and Enter on ".." go back too
// (LeaveTabView), the bar on the entry Tab was pressed on.
bool ToggleTaggedView(Navigation& nav, const ListEntry& cursor);
bool LeaveTabView(Navigation& nav);
// The index of the tree line that stands for `path` (F5 opens on the current area), else 1.
std::uint32_t TreeLineOf(const EntryList& lines, std::string_view path);
// Enter on a tree line: its directory, with PathHistory its components.
bool JumpToTreeLine(Navigation& nav, const ListEntry& cursor);
// Enter on a hit of the results: its directory, the bar on its file line; on any other entry
// of the results, EnterDirectory.
bool VisitHit(Navigation& nav, const ListEntry& cursor, std::uint32_t cursorIndex);
// n or N from a visited directory to a hit in another: its directory, the bar on its file line,
// and the results' bar on it (at resultsIndex) for Esc.
void VisitNextHit(Navigation& nav, std::string_view dir, std::string_view line,
                  std::uint32_t resultsIndex);
// The directory visited from the results is shown (not the tree over it).
bool InVisitedArea(const Navigation& nav);
bool BackToResults(Navigation& nav);
// The results of a new search, entered from the root.
void ShowNewResults(Navigation& nav);

// CurrentPath becomes the directory behind the chosen tree line.
void JumpFromTree(const ListEntry& cursor, Text80& currentPath);
// PathHistory becomes exactly the components of currentPath, first to last, so that Esc and
// Backspace climb back through that directory's own parents. The root leaves it empty.
void RebuildPathHistory(std::string_view currentPath, NameList& history);

}  // namespace kestrol
