// The browser: one view of EntryList on screen, and every key of the program.
//
// Browse runs until a key changes what is listed or the user confirms quitting. Keys that
// change the view never redraw: they leave CurrentPath, PathHistory, RestoreCursor, SavedPath
// and CurrentView set for the next turn of the main loop, which rebuilds the view, and return.
//
// PathHistory mirrors the descent: entering a directory or the Tab view pushes the name under
// the cursor; the next start of Browse with RestoreCursor set moves the cursor down to the entry
// of that name (or to the last entry when it is gone) and pops it.
#pragma once

#include <string_view>

#include "browser/list_view.hpp"
#include "browser/session.hpp"
#include "dialogs/save_dialog.hpp"

namespace kestrol {

// Lets a test watch the browser from inside: called as each run of Browse starts and before
// each key it reads, with the view as it stands. The program itself passes none.
class BrowserObserver {
 public:
  virtual ~BrowserObserver() = default;
  virtual void BrowseStarted(const Session& s) = 0;
  virtual void BeforeKey(const Session& s, const ListView& view) = 0;
};

void Browse(Session& s, BrowserObserver* observer = nullptr);

// The navigation steps behind the keys. Each returns true when the browser must return so
// that the main loop rebuilds the view (LeaveBrowser).
bool EnterDirectory(Session& s, const ListEntry& cursor);
bool LeaveDirectory(Session& s);
bool BackToRoot(Session& s);
bool ToggleTaggedView(Session& s, const ListEntry& cursor);
// Enter on a line of the tree view: JumpFromTree in dialogs/tree_view.hpp.

// The quit question, and the save question after it when tags changed since the last save.
// Sets QuitRequested when the user confirmed.
void QuitFlow(Session& s);

// What the save writes and where: the session's WorkDir for the scripts, its DataDir for
// TAGGED.LST, its ListName as TAGGED.LST records it.
SaveTarget SaveTargetOf(Session& s);

// "Yes" to "Want to save changes ?": writes the download script and the files beside it.
// Returns true when the save succeeded; only then does the caller quit.
bool SaveTagsOnQuit(Session& s);

}  // namespace kestrol
