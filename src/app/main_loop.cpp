#include "app/main_loop.hpp"

#include "browser/browser.hpp"
#include "browser/status_lines.hpp"
#include "screen/draw.hpp"

namespace kestrol {

void RunMainLoop(Session& s, const ViewLoader& loadView, BrowserObserver* observer) {
  do {
    ClearListArea(s.screen);
    DrawPathLine(s.screen, s.ListName, s.CurrentPath.view(), s.FileSpec.view());
    s.screen.TextColor(color::Normal);
    if (!s.TreeRequested) loadView(s);
    Browse(s, observer);
    if (!s.TreeRequested) s.entries.FreeEntries();
  } while (!s.QuitRequested);
}

void EndProgram(Session& s) {
  if (s.list.file.is_open()) s.list.file.Close();
  s.screen.TextBackground(color::Black);
  s.screen.TextColor(color::Normal);
  s.screen.ClrScr();
  s.screen.Present();
}

}  // namespace kestrol
