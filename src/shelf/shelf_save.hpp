// F2 on the shelf: each board with tags writes its own file. A board whose kind has a request
// list writes it into the work directory under its own name (MATRIX.REQ); a board whose kind
// has a download script writes it, and SCRIPT.ion, into a folder of the work directory named
// after the board (MATRIX/), since every script has a fixed name. TAGGED.LST records each
// file with its own board's list name.
#pragma once

#include <string>
#include <string_view>

#include "kinds/list_format.hpp"
#include "shelf/shelf.hpp"

namespace kestrol {

// Where a board writes its script or request list: workDir itself for a request list, else
// its folder "NAME/" in workDir (the list's name as the request list takes it, without
// ".REQ").
std::string BoardWorkDir(const std::string& workDir, std::string_view boardName, ListFormat format);

// SCRIPT.ion of the whole shelf: each board's lines, in the shelf's order, as a board's own
// SCRIPT.ion has them, each ending with " - " and the board's list name, as TAGGED.LST
// records it.
std::string ShelfScriptIon(const Shelf& shelf);

// Has every save of a board write the shelf's SCRIPT.ion into the place's WorkDir in place of
// its own, and a directory chosen in its save box replace that WorkDir for every board: each
// board then writes into its own folder there (or the directory itself, for a request list).
void UseShelfSave(Session& board, Shelf& shelf, ShelfPlace& place);

// Some board's tags changed since its last save.
bool ShelfTagsChanged(const Shelf& shelf);

// The save box once for each board with tags (onlyChanged: whose tags changed since their
// last save), in the shelf's order. True when every save succeeded.
bool SaveShelf(Shelf& shelf, ShelfPlace& place, bool onlyChanged);

}  // namespace kestrol
