// Start-up, the command line and the program's way out.
//
// Order: HomeDir, the command line, the list opened once for the whole run, detection of the
// list's kind (the command line and detection may end the program with the usage text and
// exit code 1 before the terminal is touched), DataDir (created 0700
// when it is the user's own directory and missing, so the first save has somewhere to go),
// then the interactive program. When KESTROL.CFG is in DataDir already and standard output
// is a terminal, detection waits for the index's pass under the start-up box instead, so that
// the box is on the screen at once: a list of no kind then ends the same way once the
// terminal is given back.
//
// Exit codes: 0 after quitting; 1 after "Error: File not found", "Error: Cannot read file" or
// "Error: Invalid data file"; 2 after a mistake in the command line;
// otherwise the DOS error number of the failed file operation, or 203 when memory ran out. A
// fatal error restores the terminal first, then writes its message on standard error.
#pragma once

#include <functional>
#include <ostream>

#include "app/interactive.hpp"
#include "platform/files.hpp"
#include "screen/text_encoding.hpp"

namespace kestrol {

// The list's character set: `chosen` (--encoding), else as its first and last 64 KiB show.
TextEncoding ListEncoding(const ByteFile& list, TextEncoding chosen);

using InteractiveRun = std::function<int(const StartupInfo&, const FileSystem&)>;

// Start-up over the given file system and streams, handing over to `run`; returns the exit
// code. Every RunError, ExitRequest and bad_alloc ends here, from start-up or from `run`.
int StartProgram(int argc, const char* const* argv, const FileSystem& fs, const InteractiveRun& run,
                 std::ostream& out, std::ostream& err);

// The whole program: returns the exit code.
int Main(int argc, char** argv);

}  // namespace kestrol
