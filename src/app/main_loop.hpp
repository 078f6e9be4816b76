// The main loop: one turn per view, until the user has confirmed quitting.
//
// Each turn clears the list area, draws the path line, has the loader fill EntryList for
// CurrentPath (unless the tree or information view already filled it), runs the browser and
// frees the entries again (unless the browser prepared the tree or README.NOW lines for the
// next turn).
#pragma once

#include <functional>

#include "browser/browser.hpp"
#include "browser/session.hpp"
#include "browser/views.hpp"

namespace kestrol {

// `observer` watches each run of the browser (tests only).
void RunMainLoop(Session& session, const ViewLoader& loadView, BrowserObserver* observer = nullptr);

// The end of a run: the list file closed and the screen cleared.
void EndProgram(Session& session);

}  // namespace kestrol
