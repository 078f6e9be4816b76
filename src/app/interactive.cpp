#include "app/interactive.hpp"

#include "app/fatal.hpp"
#include "app/program.hpp"
#include "model/clock.hpp"
#include "screen/ncurses_console.hpp"
#include "screen/terminal.hpp"

namespace kestrol {

int RunInteractive(const StartupInfo& info, const FileSystem& fs) {
  // The terminal is given back before any fatal message; the hook makes main's error path do
  // the same even for an error that escapes the console's own guard.
  SetTerminalRestore(terminal::Restore);
  const SystemClock clock;
  return RunOnTerminal([&](TextScreen& screen) { return RunProgram(screen, info, fs, clock); });
}

}  // namespace kestrol
