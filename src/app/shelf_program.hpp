// The program on a shelf of boards (`kestrol DIR`, `kestrol A.LST B.TXT ...`): the shelf made
// from the files, each board run as `kestrol LIST` runs its list (shelf/).
#pragma once

#include "app/interactive.hpp"
#include "model/clock.hpp"
#include "platform/files.hpp"
#include "screen/text_screen.hpp"
#include "shelf/shelf_screen.hpp"

namespace kestrol {

// What the shelf asks of app for each board: the start-up box and its bar while the index is
// built, the header and the main loop.
BoardHooks ProgramBoardHooks();

// Start-up, the shelf until the user quits, and the cleared screen. Returns the exit code.
int RunShelfProgram(TextScreen& screen, const StartupInfo& info, const FileSystem& fs,
                    const Clock& clock);

}  // namespace kestrol
