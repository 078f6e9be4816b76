// The program on its screen, from the first drawing to the last: the start-up steps after
// detection, the main loop and the end. Runs on any Console, so tests drive the whole program
// in process with a fake one.
#pragma once

#include "app/interactive.hpp"
#include "browser/browser.hpp"
#include "browser/session.hpp"
#include "model/clock.hpp"
#include "platform/files.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

// The colours: --theme, else the `theme` of KESTROL.INI in DataDir, else classic.
Theme ChooseTheme(const StartupInfo& info, const FileSystem& fs);

// Start-up, the main loop until the user quits, and the cleared screen. Returns the exit code.
int RunProgram(TextScreen& screen, const StartupInfo& info, const FileSystem& fs,
               const Clock& clock);
// The same on a session made by the caller, which may have set its WorkDir; `observer` watches
// each run of the browser (tests only).
int RunProgram(Session& session, const StartupInfo& info, BrowserObserver* observer = nullptr);

}  // namespace kestrol
