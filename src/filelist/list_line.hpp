// A line a listing showed, found again in the list from its LineOffset (block_reader.hpp): its
// first byte, its number, and the whole of a line longer than the 80 bytes an entry keeps.
//
// A line kept whole begins at its LineOffset - 1; a line cut to 81 characters somewhere before
// its LineOffset (the first line end found going back); the last line of a list that ends
// without a line end at its LineOffset itself (the byte before it is the line end of the line
// before). Lines that become entries are never empty, so these cases cannot be confused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "filelist/block_reader.hpp"

namespace kestrol {

// The most of a line shown on a screen wider than 80 columns.
inline constexpr std::size_t kShownLineMax = 1024;
// The widest left cut of a kind's section (kinds/line_rules.hpp): where an entry's text may
// begin in its line, and so how near 80 bytes a text may be the start of a longer line.
inline constexpr std::size_t kWidestCut = 3;

// The position of the line's first byte; -1 when it was not found within `maxBack` bytes
// before the offset, looked for 4 KiB at a time (a line far longer than the caller shows).
std::int64_t LineStart(ListFile& list, std::int64_t offset, std::int64_t maxBack = INT64_MAX);

// The line's number from 1: the line ends before its first byte, and one.
std::int64_t LineNumber(ListFile& list, std::int64_t start);

// The line as the list has it, from where its entry's `text` begins in it (the kind's left
// columns removed), without CR, up to kShownLineMax bytes; `text` itself when the line cannot
// be read or does not hold it.
std::string WholeLine(ListFile& list, std::int64_t offset, std::string_view text);

}  // namespace kestrol
