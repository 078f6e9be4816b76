// The command line and the usage text.
//
// `kestrol [OPTIONS] LIST`. The options come before the list; `--` ends them, so that a list
// whose name starts with "-" can be given. The first argument that is no option is the list,
// used exactly as given. A folder, or more than one list, opens a shelf of boards instead: the
// folder's files, or the lists given, each of which must exist as one list must. An option that
// takes a value has it in the same argument (`--theme=contrast`) or the next one (`--theme
// contrast`). -h or --help prints the usage text with the options and keys, --version the version;
// both end the program with exit code 0 before anything else happens.
//
// Mistakes in the command line itself (an unknown option, an option without its value, a value
// it does not take, no list at all) write the usage text and then one line saying what is
// wrong ("kestrol: unknown option '-s'", "kestrol: a list file is needed") on standard error,
// and end with exit code 2.
//
// A list that does not exist ends the program with the usage text, "Error: File not found"
// and exit code 1; one that exists but cannot be read as the list (no permission, a directory,
// a device) the same with "Error: Cannot read file". Both are written on standard output before
// any terminal work; one more line on standard error names the path and why it cannot be the
// list ("kestrol: PATH: CAUSE").
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "screen/palette.hpp"
#include "screen/text_encoding.hpp"

namespace kestrol {

// The banner's credit: 24 characters, between the title and the version.
inline constexpr char kUsageCredit[] = "Browse, tag and download";
static_assert(sizeof kUsageCredit - 1 == 24);

// What the command line asks for.
struct CommandLine {
  std::string ListFileName;            // the list's path exactly as given
  std::optional<Theme> ChosenTheme;    // --theme; none: the setting's
  TextEncoding Encoding = TextEncoding::Detect;  // --encoding
  std::string WorkDir;                 // --workdir, as given; empty: the current directory
  std::string SearchText;              // --search or +/TEXT; empty: none
  std::string Area;                    // --area, as given; empty: the root
  // A shelf of boards (shelf/): the files of the folder given, or the lists given; empty for
  // one list. ShelfTitle names it on the path line.
  std::vector<std::string> ShelfFiles;
  std::string ShelfTitle;
};

// Five lines: empty, the banner, empty, the usage line, empty.
void PrintUsage(std::ostream& out);

// The usage text, then the options and a short list of the keys: --help.
void PrintHelp(std::ostream& out);

// The usage text, then the error line, and ExitRequest{1}: how the list's start-up errors end.
[[noreturn]] void UsageError(std::ostream& out, const char* error);

// Why `path` cannot be opened as the list: the system's words for the error (such as "No such
// file or directory", "Permission denied", "Is a directory"), or that it is not a regular file
// or standard input ("-") while the list must be a file that can be read at any position.
std::string WhyNotAList(const FileSystem& fs, const std::string& path);

// Reads the options and the list's path. --help, -h and --version print on `out` and throw
// ExitRequest{0}; a mistake in the command line prints on `err` and throws ExitRequest{2}; a
// list that cannot be opened prints as described above and throws ExitRequest{1}.
CommandLine CheckCommandLine(int argc, const char* const* argv, const FileSystem& fs,
                             std::ostream& out, std::ostream& err);

}  // namespace kestrol
