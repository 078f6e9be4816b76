// The one terminal-restore hook run before a fatal message is printed.
//
// The terminal layer registers its restore routine when it takes the terminal over; main runs it
// before writing a fatal error on standard error, so the message lands on a usable terminal and
// is not wiped by the alternate screen. With nothing registered (the usage errors, tests, a run
// that never reached the screen) restoring does nothing.
#pragma once

#include <functional>
#include <ostream>
#include <string_view>

namespace kestrol {

// Registers `restore`, replacing any earlier routine; an empty function unregisters.
void SetTerminalRestore(std::function<void()> restore);

// Runs the registered routine once and forgets it, so a second call (the terminal layer's own
// way out, then main's) does not restore twice.
void RestoreTerminal();

// Restores the terminal, writes `message` and a line end on `err` and returns `code`: the way
// every fatal error leaves the program.
int ReportFatal(int code, std::string_view message, std::ostream& err);

}  // namespace kestrol
