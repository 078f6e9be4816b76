#include "shelf/shelf_save.hpp"

#include "browser/browser.hpp"
#include "kinds/registry.hpp"
#include "scripts/request_list.hpp"

namespace kestrol {

std::string BoardWorkDir(const std::string& workDir, std::string_view boardName,
                         ListFormat format) {
  if (KindOf(format).requestList) return workDir;
  std::string folder = RequestListName(boardName);
  folder.resize(folder.size() - 4);  // ".REQ"
  return workDir + folder + "/";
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
    MakeShelfFolder(s);
    all = SaveTags(SaveTargetOf(s), s.Tags, s.OldTags, s.TagsChanged) && all;
  }
  return all;
}

}  // namespace kestrol
