// SEARCHES.TXT: the texts searched for lately, kept in the data directory beside KESTROL.CFG, so
// that the search box recalls them (Up and Down) from one run to the next.
//
// One text a line, the oldest first, at most the last 50, each at most the 40 characters the
// search box holds; lines end with CR LF, and CR LF, LF or CR are read. The file is the user's
// to edit or delete: a line that is empty or holds a control byte is no search and is passed
// by, a longer line keeps its first 40 characters, a file that is missing, unreadable or no
// regular file is an empty history. A text searched again moves to the end, so that each
// stands once. The file is replaced whole through a temporary file: a write that fails loses
// only the history, and says why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace kestrol {

inline constexpr char kSearchHistoryFileName[] = "SEARCHES.TXT";
inline constexpr std::size_t kSearchHistoryMax = 50;

// The oldest text first.
using SearchHistory = std::vector<std::string>;

// dataDir's SEARCHES.TXT (any case); never throws.
SearchHistory LoadSearchHistory(const FileSystem& fs, const std::string& dataDir);

// `text` as the newest of the history (moved there when it was in it already), the oldest
// dropped beyond 50. An empty text changes nothing.
void RememberSearch(SearchHistory& history, std::string_view text);

// Writes the history to dataDir's SEARCHES.TXT; never throws. Empty when written, else the
// message of the failure.
std::string SaveSearchHistory(const FileSystem& fs, const std::string& dataDir,
                              const SearchHistory& history);

}  // namespace kestrol
