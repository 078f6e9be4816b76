// DetectListFormat: which BBS program wrote the list.
//
// Eight markers are looked for on every line as the reader delivers it (CR included, so at
// most 79 characters of a line are seen). Each marker, once seen, stays set; the markers pair
// up per kind, and after each line the pairs are tried in a fixed order: BBBS (1, 2), MBBS
// (3, 4), ABBS (7, 8), Maximus (5, 6). The first complete pair decides, and the reading stops
// after that line, so a list whose kind shows early is not read to its end.
//
//   1 BBBS     the line begins "Directory:"
//   2 BBBS     the line begins with the BBBS column line
//   3 MBBS     the first "Directory: " in the line begins at column 11 or later
//   4 MBBS     columns 2 to 55 are the MBBS column line
//   5 Maximus  the line begins 179, blank, "#" and its first "Access Level:" is at column 57
//   6 Maximus  the line holds " KBytes in " and "Files"
//   7 ABBS     the line is exactly the ABBS column line: written with LF alone, no CR
//   8 ABBS     the line begins "Listing of directory"
#pragma once

#include <array>
#include <string_view>

#include "filelist/block_reader.hpp"
#include "model/records.hpp"

namespace kestrol {

inline constexpr std::string_view kBbbsColumns = " File name     Date    kB  Dlds File description";
inline constexpr std::string_view kMbbsColumns =
    "  Filename        Date      Size Dl's File Description";
inline constexpr std::string_view kAbbsColumns =
    "  File Name         Date    Size  Dls File description";

class FormatMarkers {
 public:
  // Sets the flag of every marker `line` holds.
  void Test(std::string_view line);
  // The kind of the first complete pair in the fixed order, or None.
  ListFormat Decided() const;
  // Marker 1 to 8.
  bool Seen(int marker) const { return seen_[static_cast<std::size_t>(marker - 1)]; }

 private:
  std::array<bool, 8> seen_{};
};

// Reads `list` from its first byte until a pair decides, closes it and returns the kind, or
// None when the whole file decided nothing (an empty file included): start-up then ends with
// the usage text and "Error: Invalid data file".
ListFormat ReadListFormat(ListFile& list);

}  // namespace kestrol
