// The directory tree (F5): its lines, made for the tree view.
//
// Tree lines, positions from 1: four blanks; for each of the d levels above the directory a
// column of five characters (179 while that ancestor has a later sibling, else a blank, then
// four blanks); 195, or 192 for the last child of its parent, and three 196; the directory's
// own name. So the connector of level i stands at 5i and the last 196 of a line of depth d at
// 8 + 5d. The connectors come from the tree, never from the drawn text, so the bytes of a name
// are never altered. Lines are cut at 80 characters. The first line is "   root". Every line
// is Kind 3 and carries in TreePath the directory it stands for ("/" for the root line), so a
// jump never depends on the drawn text.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/entry_list.hpp"
#include "model/dir_records.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

// Fills the empty `entries` with the tree of `index` (in its depth-first order, the virtual
// directories last) and sets entryCount to the number of lines. Shows a progress box (at 25 rows
// columns 23-56, rows 11-13), which stays until the list area is redrawn; leaves the background
// black and the text colour light grey. Runs in time linear in the number of directories.
// With `stoppable` the box says "Esc stops" and an Esc there throws LoadStopped
// (browser/views.hpp), the entries half made.
void TreeView(TextScreen& screen, const DirIndex& index, EntryList& entries,
              std::uint32_t& entryCount, bool stoppable = false);

}  // namespace kestrol
