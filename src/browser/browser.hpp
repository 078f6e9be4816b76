// The browser: one view of EntryList on screen, and every key of the program.
//
// Browse runs until a key changes what is listed or the user confirms quitting. Keys that
// change the view never redraw: they leave Session::Nav set for the next turn of the main loop
// (browser/navigation.hpp), which rebuilds the view, and return. What a key does in each view
// is that view's entry of kViews (browser/views.hpp).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "browser/list_view.hpp"
#include "browser/session.hpp"
#include "browser/views.hpp"
#include "dialogs/help_screen.hpp"
#include "dialogs/save_dialog.hpp"

namespace kestrol {

// Lets a test watch the browser from inside: called as each run of Browse starts and before
// each key it reads, with the view as it stands. The program itself passes none.
class BrowserObserver {
 public:
  virtual ~BrowserObserver() = default;
  virtual void BrowseStarted(const Session& session) = 0;
  virtual void BeforeKey(const Session& session, const ListView& view) = 0;
};

// With `load` (the main loop's loader), a step that changes only where the user is (Enter,
// Esc, Left, Backspace, Tab) loads the next view while this one stays on the screen, so that
// Esc during a long load stays here: Session::Nav as it was, the view as it stood
// (Session::Preloaded then tells the main loop that the next view is loaded).
void Browse(Session& session, BrowserObserver* observer = nullptr,
            const ViewLoader* load = nullptr);

// The search of the whole board under its bar box; the results are shown next, entered from the
// root, and `remembered` (the text as the user gave it) joins the history.
void SearchTheBoard(Session& session, const SearchQuery& query, std::string_view remembered);

// The start in `area` (a directory's path, its slashes optional) and with the results of
// `search`, each when not empty; an area the list has not: a note, and the root.
void OpenAtStart(Session& session, std::string_view area, std::string_view search);

// Every key of the browser's key table with its help, in the table's order, as F1 shows it.
std::span<const KeyHelp> BrowserKeyHelp();

// The quit question, and the save question after it when tags changed since the last save.
// Sets QuitRequested when the user confirmed.
void QuitFlow(Session& session);

// What the save writes and where: the session's WorkDir for the scripts, its DataDir for
// TAGGED.LST, its ListName as TAGGED.LST records it.
SaveTarget SaveTargetOf(Session& session);

}  // namespace kestrol
