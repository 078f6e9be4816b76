// The process-wide side of owning the terminal: finding it, giving it back as it was found on
// every way out, and the signals that arrive while the program runs.
//
// The state here is process-wide on purpose: signal handlers, std::terminate and atexit can
// reach nothing else.
#pragma once

#include <termios.h>

#include <functional>
#include <string>

namespace kestrol::terminal {

// Why the program cannot run on a terminal (standard output redirected, no /dev/tty), or
// empty when it can. On success *tty_fd is /dev/tty opened for reading and writing.
std::string Find(int* tty_fd);

// Takes over the terminal: remembers its modes as found, and installs the handlers for every
// signal whose default ends the process (each gives the terminal back, then ends the process
// by the signal), for SIGWINCH, SIGTSTP and SIGCONT, the terminate handler and an atexit
// backstop; SIGPIPE and SIGXFSZ are ignored, so a write fails with an error instead. Call
// before curses starts, so that curses leaves those signals to us.
void Claim(int tty_fd);

// What the program does when it is done with the screen (curses' endwin), and the bytes that
// undo the program's screen modes, written as they are from a signal handler where curses
// cannot run (attributes reset, cursor shown, normal screen).
void SetLeave(std::function<void()> leave, std::string emergency_reset);

// Gives the terminal back: the leave action, the modes as found. Safe to call more than once
// and from any path except a signal handler; after the first call it does nothing.
void Restore();

// Restores and then ends the process at once with this exit code, skipping every destructor
// and atexit action, so that nothing more is written or saved.
[[noreturn]] void RestoreAndExit(int code);

// Read end of the self-pipe the signal handlers write to: 'w' the window changed, 'z' a stop
// was requested, 'c' the process was continued.
int SignalFd();

// Stops the process as a shell job after the screen has been left; returns once continued.
void StopSelf();

// Puts the tty back into the modes it was found in, without leaving the screen.
void ResetModes();

}  // namespace kestrol::terminal
