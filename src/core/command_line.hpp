// The command line and the usage text.
//
// The program takes one argument, the path of the list, used exactly as given; further
// arguments are ignored. A missing or unreadable list ends the program with the usage text,
// "Error: File not found" and exit code 1, written as plain text before any terminal work.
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

// The usage text, then the error line, and ExitRequest{1}: how both start-up errors end.
[[noreturn]] void UsageError(std::ostream& out, const char* error);

// The list's path from argv[1] (none gives the empty name). When FileExists is false for it,
// prints the usage text and "Error: File not found" on `out` and throws ExitRequest{1}.
std::string CheckCommandLine(int argc, const char* const* argv, const FileSystem& fs,
                             std::ostream& out);

}  // namespace kestrol
