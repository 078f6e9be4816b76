#include "core/interactive.hpp"

#include "core/clock.hpp"
#include "core/records.hpp"
#include "core/session.hpp"
#include "core/splash.hpp"
#include "screen/draw.hpp"
#include "screen/ncurses_console.hpp"

namespace kestrol {
namespace {

// The program on its screen, from the first drawing to the last.
int RunProgram(TextScreen& screen, const StartupInfo& info, const FileSystem& fs) {
  const SystemClock clock;
  Session session(screen, fs, clock);
  session.HomeDir = info.HomeDir;
  session.DataDir = info.DataDir;
  session.ListFileName = info.ListFileName;
  session.Format = info.Format;

  HideCursor(screen);
  screen.TextBackground(color::Black);
  screen.ClrScr();
  ShowSplash(screen);
  // The directory index fills the splash's bar and the browser takes over from here; until
  // they exist, the splash stays until a key is pressed.
  screen.ReadKey();

  // The end of the program leaves a cleared screen behind.
  screen.TextColor(color::LightGray);
  screen.TextBackground(color::Black);
  screen.ClrScr();
  screen.Present();
  return 0;
}

}  // namespace

int RunInteractive(const StartupInfo& info, const FileSystem& fs) {
  return RunOnTerminal([&](TextScreen& screen) { return RunProgram(screen, info, fs); });
}

}  // namespace kestrol
