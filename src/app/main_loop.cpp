#include "app/main_loop.hpp"

#include "browser/browser.hpp"
#include "browser/status_lines.hpp"
#include "browser/views.hpp"
#include "screen/draw.hpp"

namespace kestrol {

void RunMainLoop(Session& s, const ViewLoader& loadView, BrowserObserver* observer) {
  do {
    ClearListArea(s.Screen);
    DrawPathLine(s.Screen, s.ListName, s.Nav.CurrentPath.view(), s.FileSpec.view());
    s.Screen.TextColor(color::Normal);
    // The tree and information views come with their lines, made by the key that opened them.
    if (OpsOf(s.Nav.CurrentView).fill == Fill::Listing) loadView(s);
    Browse(s, observer);
    if (OpsOf(s.Nav.CurrentView).fill == Fill::Listing) s.Entries.FreeEntries();
  } while (!s.QuitRequested);
}

void EndProgram(Session& s) {
  if (s.List.file.is_open()) s.List.file.Close();
  s.Screen.TextBackground(color::Black);
  s.Screen.TextColor(color::Normal);
  s.Screen.ClrScr();
  s.Screen.Present();
}

}  // namespace kestrol
