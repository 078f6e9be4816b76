#include "app/program.hpp"

#include "app/list_name.hpp"
#include "app/main_loop.hpp"
#include "app/shelf_program.hpp"
#include "app/splash.hpp"
#include "browser/browser.hpp"
#include "browser/status_lines.hpp"
#include "browser/views.hpp"
#include "dialogs/config_dialog.hpp"
#include "screen/draw.hpp"
#include "settings/config_file.hpp"
#include "settings/preferences.hpp"
#include "tagging/tagged_lst.hpp"

namespace kestrol {

Theme ChooseTheme(const StartupInfo& info, const FileSystem& fs) {
  if (info.ChosenTheme) return *info.ChosenTheme;
  return ThemeNamed(LoadPreference(fs, info.DataDir, "theme")).value_or(Theme::Classic);
}

int RunProgram(TextScreen& screen, const StartupInfo& info, const FileSystem& fs,
               const Clock& clock) {
  if (!info.ShelfTitle.empty()) return RunShelfProgram(screen, info, fs, clock);
  Session session(screen, fs, clock);
  return RunProgram(session, info);
}

int RunProgram(Session& session, const StartupInfo& info, BrowserObserver* observer) {
  TextScreen& screen = session.Screen;
  const FileSystem& fs = session.Files;
  session.HomeDir = info.HomeDir;
  session.DataDir = info.DataDir;
  if (!info.WorkDir.empty())
    session.WorkDir = info.WorkDir.back() == '/' ? info.WorkDir : info.WorkDir + "/";
  session.ListFileName = info.ListFileName;
  session.ListName = ListName(info.ListFileName);
  session.List.name = info.ListFileName;
  session.List.opened = info.List;  // none: the first reading opens it by name, once
  session.Format = info.Format;

  screen.SetTheme(ChooseTheme(info, fs));
  screen.SetTextEncoding(info.Encoding == TextEncoding::Detect ? TextEncoding::Cp437 : info.Encoding);
  HideCursor(screen);
  screen.TextBackground(color::Black);
  screen.ClrScr();
  // Without KESTROL.CFG the settings dialog opens here, on the cleared screen.
  if (!LoadConfig(fs, session.DataDir, session.Settings))
    ConfigDialog(screen, fs, session.DataDir, session.Settings);
  screen.TextBackground(color::Background);
  ShowSplash(screen);
  if (info.DetectOnSplash) {
    session.Format = DetectAndIndexOnSplash(screen, session.List, session.Dirs);
    if (session.Format == ListFormat::None) throw ListOfNoKind{};
  } else {
    BuildIndexOnSplash(screen, session.List, session.Format, session.Dirs);
  }
  // After the box is up: a TAGGED.LST of a million names takes a while, its bar on the box's.
  LoadTaggedLst(session.OldTags, fs, session.DataDir, {}, TaggedLstOnSplash(screen));
  DrawHeader(screen, session.Format);
  OpenAtStart(session, info.Area, info.SearchText);
  RunMainLoop(session, LoadListing, observer);
  EndProgram(session);
  return 0;
}

}  // namespace kestrol
