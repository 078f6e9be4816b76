/*
 * Runs a shelf of boards by giving it two callbacks, one that indexes a board under the splash box
 * and one that browses it. Theme, paths and settings are gathered into a ShelfPlace first, then go
 * with the shelf and callbacks into the ShelfRun that RunShelf works through. The callbacks
 * capture nothing; a board's state reaches them through its Session.
 */
#include "app/shelf_program.hpp"

#include "app/list_name.hpp"
#include "app/main_loop.hpp"
#include "app/program.hpp"
#include "app/splash.hpp"
#include "app/startup.hpp"
#include "browser/status_lines.hpp"
#include "browser/views.hpp"
#include "dialogs/config_dialog.hpp"
#include "screen/draw.hpp"
#include "settings/config_file.hpp"

namespace kestrol {

BoardHooks ProgramBoardHooks() {
  BoardHooks hooks;
  hooks.BuildIndex = [](Session& s, const BoardCount& count) {
    s.Screen.TextBackground(color::Background);
    ShowSplash(s.Screen);
    // The bar fills on the current background, which ShowSplash has just left black.
    BuildIndexOnSplash(s.Screen, s.List, s.Format, s.Dirs, count);
  };
  hooks.Browse = [](Session& s) {
    s.Screen.TextBackground(color::Background);
    DrawHeader(s.Screen, s.Format);
    RunMainLoop(s, LoadListing);
  };
  return hooks;
}

int RunShelfProgram(TextScreen& screen, const StartupInfo& info, const FileSystem& fs,
                    const Clock& clock) {
  ShelfPlace place;
  place.HomeDir = info.HomeDir;
  place.DataDir = info.DataDir;
  // MakeShelfFolder cuts the last character as the slash, so "/bbs" becomes "/bbs/" and "/bbs/"
  // stays.
  if (!info.WorkDir.empty())
    place.WorkDir = info.WorkDir.back() == '/' ? info.WorkDir : info.WorkDir + "/";
  screen.SetTheme(ChooseTheme(info, fs));
  // The shelf's own lines are code page 437's; each board is shown in its own character set.
  screen.SetTextEncoding(TextEncoding::Cp437);
  place.EncodingOf = [chosen = info.Encoding](const ByteFile& list) {
    const TextEncoding e = ListEncoding(list, chosen);
    // Detect can come back when sampling settles nothing; CP437 then stands in, so Detect is never
    // returned.
    return e == TextEncoding::Detect ? TextEncoding::Cp437 : e;
  };
  HideCursor(screen);
  screen.TextBackground(color::Black);
  screen.ClrScr();
  if (!LoadConfig(fs, place.DataDir, place.Settings))
    ConfigDialog(screen, fs, place.DataDir, place.Settings);
  std::vector<ShelfFile> files;
  for (const std::string& path : info.ShelfFiles) files.push_back({path, ListName(path)});
  Shelf shelf = MakeShelf(fs, std::move(files), ListNameCp437(info.ShelfTitle));
  ShelfRun run{shelf, place, screen, fs, clock, ProgramBoardHooks(), info.SearchText};
  RunShelf(run);
  screen.TextBackground(color::Black);
  screen.TextColor(color::Normal);
  screen.ClrScr();
  screen.Present();
  return 0;
}

}  // namespace kestrol
