#include "app/program.hpp"

#include "app/list_name.hpp"
#include "app/main_loop.hpp"
#include "app/splash.hpp"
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
  Session s(screen, fs, clock);
  return RunProgram(s, info);
}

int RunProgram(Session& s, const StartupInfo& info, BrowserObserver* observer) {
  TextScreen& screen = s.Screen;
  const FileSystem& fs = s.Files;
  s.HomeDir = info.HomeDir;
  s.DataDir = info.DataDir;
  if (!info.WorkDir.empty())
    s.WorkDir = info.WorkDir.back() == '/' ? info.WorkDir : info.WorkDir + "/";
  s.ListFileName = info.ListFileName;
  s.ListName = ListName(info.ListFileName);
  s.List.name = info.ListFileName;
  s.List.opened = info.List;  // none: the first reading opens it by name, once
  s.Format = info.Format;

  screen.SetTheme(ChooseTheme(info, fs));
  screen.SetTextEncoding(info.Encoding == TextEncoding::Detect ? TextEncoding::Cp437 : info.Encoding);
  HideCursor(screen);
  screen.TextBackground(color::Black);
  screen.ClrScr();
  // Without KESTROL.CFG the settings dialog opens here, on the cleared screen.
  if (!LoadConfig(fs, s.DataDir, s.Settings)) ConfigDialog(screen, fs, s.DataDir, s.Settings);
  LoadTaggedLst(s.OldTags, fs, s.DataDir);
  screen.TextBackground(color::Background);
  ShowSplash(screen);
  BuildIndexOnSplash(screen, s.List, s.Format, s.Dirs);
  DrawHeader(screen, s.Format);
  RunMainLoop(s, LoadListing, observer);
  EndProgram(s);
  return 0;
}

}  // namespace kestrol
