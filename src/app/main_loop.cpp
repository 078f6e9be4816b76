#include "app/main_loop.hpp"

#include "browser/browser.hpp"
#include "browser/status_lines.hpp"
#include "browser/views.hpp"
#include "screen/draw.hpp"

namespace kestrol {

void RunMainLoop(Session& session, const ViewLoader& loadView, BrowserObserver* observer) {
  do {
    ClearListArea(session.Screen);
    DrawPathLine(session.Screen, session.ListName, session.Nav.CurrentPath.view(),
                 session.FileSpec.view());
    session.Screen.TextColor(color::Normal);
    // The tree and information views come with their lines, made by the key that opened them.
    // A rebuild (after F2, F4, Alt+F) cannot stop: the view before it no longer holds. The
    // steps that may stop load their view in the browser, and the old one stays meanwhile.
    if (OpsOf(session.Nav.CurrentView).fill == Fill::Listing && !session.Preloaded)
      LoadUnderBar(session, loadView, false);
    session.Preloaded = false;
    Browse(session, observer, &loadView);
    if (OpsOf(session.Nav.CurrentView).fill == Fill::Listing && !session.Preloaded)
      session.Entries.FreeEntries();
  } while (!session.QuitRequested);
}

void EndProgram(Session& session) {
  if (session.List.file.is_open()) session.List.file.Close();
  session.Screen.TextBackground(color::Black);
  session.Screen.TextColor(color::Normal);
  session.Screen.ClrScr();
  session.Screen.Present();
}

}  // namespace kestrol
