// The information view (F6): README.NOW from the program's own directory, one entry a line.
#pragma once

#include <cstdint>
#include <string>

#include "model/entry_list.hpp"
#include "platform/files.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

inline constexpr char kInfoFileName[] = "README.NOW";

// The one line shown when README.NOW cannot be found.
std::string InfoMissingText();

// Fills the empty `entries` with the lines of README.NOW in homeDir (its name found without
// regard to case) and sets entryCount to their number. Each line is cut at 80 characters; CR,
// CR LF and LF end a line, a last line needs no end, and a Ctrl+Z ends the file. Without the
// file: a beep and the single notice line.
void InfoViewer(TextScreen& screen, const FileSystem& fs, const std::string& homeDir,
                EntryList& entries, std::uint32_t& entryCount);

}  // namespace kestrol
