#include "app/program.hpp"

#include "app/list_name.hpp"
#include "app/main_loop.hpp"
#include "app/splash.hpp"
#include "browser/status_lines.hpp"
#include "dialogs/config_dialog.hpp"
#include "filelist/listing.hpp"
#include "screen/draw.hpp"
#include "settings/config_file.hpp"
#include "tagging/tagged_lst.hpp"

namespace kestrol {

void LoadCurrentView(Session& s) {
  AddSubdirEntries(s.entries, s.dirIndex, s.CurrentPath, s.EntryCount);
  ListingOptions opt;
  opt.CurrentPath = s.CurrentPath;
  opt.Format = s.Format;
  opt.FileSpec = s.FileSpec;
  opt.MultiLine = s.config.MultiLine;
  opt.CheckTaggedLst = s.config.CheckTaggedLst;
  opt.DataDir = s.DataDir;
  opt.Poll = [&s] { s.screen.PollKeys(); };
  AddFileEntries(s.entries, s.dirIndex, s.tags, s.oldTags, s.list, opt, s.EntryCount);
}

int RunProgram(TextScreen& screen, const StartupInfo& info, const FileSystem& fs,
               const Clock& clock) {
  Session s(screen, fs, clock);
  return RunProgram(s, info);
}

int RunProgram(Session& s, const StartupInfo& info, BrowserObserver* observer) {
  TextScreen& screen = s.screen;
  const FileSystem& fs = s.fs;
  s.HomeDir = info.HomeDir;
  s.DataDir = info.DataDir;
  s.ListFileName = info.ListFileName;
  s.ListName = ListName(info.ListFileName);
  s.list.name = info.ListFileName;
  s.list.opened = info.List;  // none: the first reading opens it by name, once
  s.Format = info.Format;

  HideCursor(screen);
  screen.TextBackground(color::Black);
  screen.ClrScr();
  // Without KESTROL.CFG the settings dialog opens here, on the cleared screen.
  if (!LoadConfig(fs, s.DataDir, s.config)) ConfigDialog(screen, fs, s.DataDir, s.config);
  LoadTaggedLst(s.oldTags, fs, s.DataDir);
  screen.TextBackground(color::Background);
  ShowSplash(screen);
  BuildIndexOnSplash(screen, s.list, s.Format, s.dirIndex);
  DrawHeader(screen, s.Format);
  RunMainLoop(s, LoadCurrentView, observer);
  EndProgram(s);
  return 0;
}

}  // namespace kestrol
