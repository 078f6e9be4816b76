// Everything after the command line and detection: the terminal, the screens, the main loop.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kinds/list_format.hpp"
#include "platform/files.hpp"
#include "screen/palette.hpp"
#include "screen/text_encoding.hpp"

namespace kestrol {

struct StartupInfo {
  std::string HomeDir;       // directory of the program, ending with "/"
  std::string DataDir;       // where KESTROL.CFG and TAGGED.LST live, ending with "/"
  std::string ListFileName;  // the list's path exactly as given
  ListFormat Format = ListFormat::None;
  // The kind is worked out in the index's pass, under the start-up box, when the terminal is
  // there and the settings are (no settings dialog comes first): Format is None until then.
  bool DetectOnSplash = false;
  // The list as opened after the command line was checked; read through for the whole run.
  std::shared_ptr<const ByteFile> List = nullptr;
  std::optional<Theme> ChosenTheme{};            // --theme; none: the setting's
  TextEncoding Encoding = TextEncoding::Detect;  // --encoding, else as found in the list
  std::string WorkDir{};                         // --workdir; empty: the current directory
  std::string SearchText{};                      // --search or +/TEXT; empty: none
  std::string Area{};                            // --area; empty: the root
  std::vector<std::string> ShelfFiles{};         // a shelf of boards (shelf/); empty: the one list
  std::string ShelfTitle{};
};

// Thrown once the terminal is open when the list proves to be of no kind: start-up gives the
// terminal back and ends with the usage text and "Error: Invalid data file", as before it.
struct ListOfNoKind {};

// Opens the terminal, runs the program on it and gives the terminal back as it was found.
// Returns the exit code; a RunError escaping from here has already had the terminal restored.
int RunInteractive(const StartupInfo& info, const FileSystem& fs);

}  // namespace kestrol
