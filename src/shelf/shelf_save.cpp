#include "shelf/shelf_save.hpp"

#include "browser/browser.hpp"
#include "kinds/registry.hpp"
#include "model/text.hpp"
#include "scripts/request_list.hpp"
#include "scripts/script_ion.hpp"

namespace kestrol {

std::string BoardWorkDir(const std::string& workDir, std::string_view boardName,
                         ListFormat format) {
  if (KindOf(format).requestList) return workDir;
  std::string folder = RequestListName(boardName);
  folder.resize(folder.size() - 4);  // ".REQ"
  return workDir + folder + "/";
}

std::string ShelfScriptIon(const Shelf& shelf) {
  std::string out;
  for (const ShelfBoard& b : shelf.Boards) {
    if (!b.Board || b.Board->TaggedCount == 0) continue;
    const Session& s = *b.Board;
    const std::string lines = BuildScriptIon(s.Tags, s.Format, s.Settings.BbbsCodes);
    const std::string tail = " - " + VisibleText(b.Name) + "\r\n";
    for (std::size_t at = 0, end; (end = lines.find("\r\n", at)) != std::string::npos; at = end + 2)
      out.append(lines, at, end - at).append(tail);
  }
  return out;
}

void UseShelfScriptIon(Session& board, const Shelf& shelf, const std::string& workDir) {
  const FileSystem& fs = board.Files;
  board.Shelf.WriteScriptIon = [&shelf, &fs, workDir](const ProgressFn& progress) {
    const std::string path = fs.ResolveName(workDir, "SCRIPT.ion");
    fs.ReplaceFile(path, ShelfScriptIon(shelf));
    if (progress) progress(1, 1);
    return path;
  };
}

bool ShelfTagsChanged(const Shelf& shelf) {
  for (const ShelfBoard& b : shelf.Boards)
    if (b.Board && b.Board->TaggedCount != 0 && b.Board->TagsChanged) return true;
  return false;
}

bool SaveShelf(Shelf& shelf, const ShelfPlace& place) {
  bool all = true;
  for (ShelfBoard& b : shelf.Boards) {
    if (!b.Board || b.Board->TaggedCount == 0) continue;
    Session& s = *b.Board;
    s.Settings = place.Settings;
    UseShelfScriptIon(s, shelf, place.WorkDir);
    MakeShelfFolder(s);
    all = SaveTags(SaveTargetOf(s), s.Tags, s.OldTags, s.TagsChanged) && all;
  }
  return all;
}

}  // namespace kestrol
