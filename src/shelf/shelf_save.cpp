/*
 * Saves the tags of the whole shelf, board by board. SaveShelf gives each tagged board the current
 * settings and the shelf's two callbacks, then runs its save. Those callbacks build one SCRIPT.ion
 * from the tags of all boards and let a directory chosen for one board move the others, since both
 * work on the same ShelfPlace.
 */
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
  // Joined without a separator, so workDir must be empty or end with "/": "out/" and "MATRIX.REQ"
  // give "out/MATRIX/".
  return workDir + folder + "/";
}

std::string ShelfScriptIon(const Shelf& shelf) {
  std::string out;
  for (const ShelfBoard& b : shelf.Boards) {
    if (!b.Board || b.Board->TaggedCount == 0) continue;
    const Session& s = *b.Board;
    const std::string lines = BuildScriptIon(s.Tags, s.Format, s.Settings.BbbsCodes);
    const std::string tail = " - " + VisibleText(b.Name) + "\r\n";
    // The copy stops before the line end and the tail restores it: "A\r\n" becomes "A -
    // X.LST\r\n".
    for (std::size_t at = 0, end; (end = lines.find("\r\n", at)) != std::string::npos; at = end + 2)
      out.append(lines, at, end - at).append(tail);
  }
  return out;
}

// The callbacks keep references, so shelf, place and the file system must outlive the session's
// use of them.
void UseShelfSave(Session& board, Shelf& shelf, ShelfPlace& place) {
  const FileSystem& fs = board.Files;
  // Read at each save: a directory chosen in one box is the whole shelf's from then on.
  board.Shelf.WriteScriptIon = [&shelf, &fs, &place](const ProgressFn& progress) {
    const std::string path = fs.ResolveName(place.WorkDir, "SCRIPT.ion");
    fs.ReplaceFile(path, ShelfScriptIon(shelf));
    if (progress) progress(1, 1);
    return path;
  };
  board.Shelf.UseChosenDir = [&shelf, &place, &board](const std::string& chosen) {
    place.WorkDir = chosen;
    for (ShelfBoard& b : shelf.Boards)
      if (b.Board) b.Board->WorkDir = BoardWorkDir(chosen, b.Name, b.Board->Format);
    MakeShelfFolder(board);
    return board.WorkDir;
  };
}

bool ShelfTagsChanged(const Shelf& shelf) {
  for (const ShelfBoard& b : shelf.Boards)
    if (b.Board && b.Board->TaggedCount != 0 && b.Board->TagsChanged) return true;
  return false;
}

bool SaveShelf(Shelf& shelf, ShelfPlace& place, bool onlyChanged) {
  bool all = true;
  for (ShelfBoard& b : shelf.Boards) {
    if (!b.Board || b.Board->TaggedCount == 0) continue;
    if (onlyChanged && !b.Board->TagsChanged) continue;
    Session& s = *b.Board;
    s.Settings = place.Settings;
    UseShelfSave(s, shelf, place);
    MakeShelfFolder(s);
    // SaveTags stands left of && so that a failed board does not keep later ones from being saved.
    all = SaveTags(SaveTargetOf(s), s.Tags, s.OldTags, s.TagsChanged) && all;
  }
  return all;
}

}  // namespace kestrol
