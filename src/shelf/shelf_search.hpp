// `/` on the shelf: the search of every board, one pass over each board's sections (its index
// built first where the board was not read yet), in the shelf's order, under one bar for all
// of them. The hits are each board's own SearchResults, so that a board opened on a hit walks
// them with n and N as after its own search; the cap holds for all the boards together.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "filelist/search.hpp"
#include "model/search_query.hpp"
#include "shelf/shelf.hpp"

namespace kestrol {

struct ShelfHit {
  std::size_t Board = 0;  // in Shelf::Boards
  std::size_t Hit = 0;    // in that board's results
};

struct ShelfResults {
  SearchQuery Query;
  std::vector<std::optional<SearchResults>> PerBoard;  // by board; none: not searched
  std::vector<ShelfHit> Hits;                          // board by board
  SearchEnd End = SearchEnd::Done;
  double Reached = 0;  // of all the boards' bytes, 0 to 1
  std::string Error;   // Malformed: the library's message
};

// Searches every board, opening those not opened yet (a board that cannot be opened keeps
// why and is passed by). `progress` is told the bytes done of all the passes, the index's
// included; its answer false stops the search there.
ShelfResults SearchShelf(Shelf& shelf, const ShelfPlace& place, TextScreen& screen,
                         const FileSystem& fs, const Clock& clock, const SearchQuery& query,
                         const SearchProgress& progress);

// How the search ended, as a board's results say it.
std::string ShelfEndMessage(const ShelfResults& results);

}  // namespace kestrol
