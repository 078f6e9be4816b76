// The command line and the usage text.
//
// The program takes one argument, the path of the list, used exactly as given; further
// arguments are ignored. Beside it the first argument may be one of the usual options:
// -h or --help prints the usage text with the options and keys, --version the version; both
// end the program with exit code 0 before anything else happens.
//
// A missing or unreadable list ends the program with the usage text, "Error: File not found"
// and exit code 1, written on standard output before any terminal work; one more line on
// standard error names the path and why it cannot be the list ("kestrol: PATH: CAUSE").
#pragma once

#include <ostream>
#include <string>

#include "platform/files.hpp"

namespace kestrol {

// The banner's credit: 24 characters, between the title and the version.
inline constexpr char kUsageCredit[] = "Browse, tag and download";
static_assert(sizeof kUsageCredit - 1 == 24);

// Five lines: empty, the banner, empty, the usage line, empty.
void PrintUsage(std::ostream& out);

// The usage text, then the options and a short list of the keys: --help.
void PrintHelp(std::ostream& out);

// The usage text, then the error line, and ExitRequest{1}: how both start-up errors end.
[[noreturn]] void UsageError(std::ostream& out, const char* error);

// Why `path` cannot be opened as the list: the system's words for the error (such as "No such
// file or directory", "Permission denied", "Is a directory"), or that it is not a regular file
// or standard input ("-") while the list must be a file that can be read at any position.
std::string WhyNotAList(const FileSystem& fs, const std::string& path);

// The list's path from argv[1] (none gives the empty name). --help, -h and --version print on
// `out` and throw ExitRequest{0}. When FileExists is false for the path, prints the usage text
// and "Error: File not found" on `out`, the cause on `err` (for a path that was given) and
// throws ExitRequest{1}.
std::string CheckCommandLine(int argc, const char* const* argv, const FileSystem& fs,
                             std::ostream& out, std::ostream& err);

}  // namespace kestrol
