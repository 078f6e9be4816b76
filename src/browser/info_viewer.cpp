/*
 * Fills the list with the program's information text, or with a beep and a notice when that file
 * is absent, so both show as ordinary entries.
 */
#include "browser/info_viewer.hpp"

#include "screen/draw.hpp"

namespace kestrol {

std::string InfoMissingText() {
  const std::string squares(4, cp437::Square);
  // The 58 characters from square to square are centred on 80 columns: (80 - 58) / 2 = 11 blanks.
  return std::string(11, ' ') + squares + "    README.NOW is missing or not in path !!!!!    " +
         squares;
}

void InfoViewer(TextScreen& screen, const FileSystem& fs, const std::string& homeDir,
                EntryList& entries, std::uint32_t& entryCount) {
  entryCount = 0;
  const std::string path = fs.ResolveName(homeDir, kInfoFileName);
  if (!fs.FileExists(path)) {
    Beep(screen);
    entries.Append(InfoMissingText(), EntryKind::Directory);
    entryCount = 1;
    return;
  }
  for (const std::string& line : fs.ReadTextLines(path, kTextMax, FileSystem::CtrlZ::EndsFile)) {
    entries.Append(line, EntryKind::Directory);
    ++entryCount;
  }
}

}  // namespace kestrol
