// The shelf on screen: one line per board in the list area, the bar on one of them, the path
// line naming the shelf and the files that are no list, the totals of every board's tags.
//
// Enter (or Right, or a double click) opens the board under the bar exactly as `kestrol LIST`
// opens its list: its index built under the start-up bar at its first opening, then its
// areas, tree and views until Esc at its root gives the shelf back, the bar on that board. `/`
// searches every board (shelf/shelf_search.hpp); F2 writes each board's script or request
// list; Esc, F3, Alt+Q and Alt+X ask to quit, and to save every board whose tags changed. Any
// other key says on the totals row what the shelf's keys do.
// A board that cannot be opened shows why on the path line, and the shelf goes on.
#pragma once

#include <functional>
#include <string>

#include "browser/session.hpp"
#include "model/clock.hpp"
#include "platform/files.hpp"
#include "screen/text_screen.hpp"
#include "shelf/shelf.hpp"

namespace kestrol {

// What a board needs of the program above the shelf (app/): its index built under the
// start-up bar, then `count` run under the same bar (the board's files counted, told the
// ProgressFn that fills the bar's rest), and its main loop run until it leaves for the shelf
// or quits.
using BoardCount = std::function<void(const ProgressFn&)>;
struct BoardHooks {
  std::function<void(Session&, const BoardCount& count)> BuildIndex;
  std::function<void(Session&)> Browse;
};

struct ShelfRun {
  Shelf& Boards;
  ShelfPlace Place;
  TextScreen& Screen;
  const FileSystem& Files;
  const Clock& Calendar;
  BoardHooks Hooks;
  std::string StartSearch{};  // --search: the shelf opens on its results
};

// The shelf until the user quits.
void RunShelf(ShelfRun& run);

}  // namespace kestrol
