// The frame around the list area: the header box (rows 1-3) with the title, the list's kind,
// the help hint and, on its bottom edge, the entry counter; the bottom box (the last three rows,
// 23-25 at 25 rows) with the path label on its top edge and the tagged totals on its middle row.
// The screen's Geometry places all of it.
//
// Every function here leaves the text background black.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "browser/session.hpp"
#include "kinds/list_format.hpp"
#include "model/text.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

// Clears the screen and draws both boxes, the title and "[F1]-Help".
void DrawFrame(TextScreen& s);
// DrawFrame, then the list's kind and the labels of the totals row.
void DrawHeader(TextScreen& s, ListFormat format);
// The labels of the totals row, "Files:", "Bytes:" and "Time:", without their values.
void DrawTotalsLabels(TextScreen& s);

// The label on the bottom box's top edge: the list's name (Session::ListName), CurrentPath and
// FileSpec (the path and the filespec in the list's character set), centred on columns 40/41. The label never reaches the box's corners: one that would
// not fit into columns 3 to 78 (more than 70 characters of text) is shortened, first the name
// (cut at its end and marked ".."), then CurrentPath (cut at its front and marked ".."), as a
// last resort the filespec.
void DrawPathLine(TextScreen& s, std::string_view listName, std::string_view currentPath,
                  std::string_view fileSpec);

// The three texts DrawPathLine shows, already shortened to fit.
struct PathLabel {
  std::string name;
  std::string path;
  std::string fileSpec;
};
// On a screen `width` columns wide: at most width - 10 characters together.
PathLabel MakePathLabel(std::string_view listName, std::string_view currentPath,
                        std::string_view fileSpec, int width = kScreenCols);

struct StatusValues {
  std::uint32_t taggedCount = 0;
  std::int64_t taggedBytes = 0;
  std::uint16_t baud = 0;
  std::uint32_t cursorIndex = 1;
  std::uint32_t entryCount = 0;
};

// The totals (count, kilobytes, download time) and the counter "┤ i:n ├" on the header's edge,
// its colon always in column 40. Each field is blanked before it is written, and no value
// reaches past its own cells into the next label.
void DrawStatus(TextScreen& s, const StatusValues& v);
// The same with the session's TaggedCount, TaggedBytes, Baud, CursorIndex and EntryCount.
void DrawStatus(Session& session);

// The totals as their row shows them, each within its field: the count in 6 cells (from 1000000
// on in thousands "k", then "M", "G"), the kilobytes in 8 cells with their "k" (past 9999999k
// in "M", then "G", "T", each 1024 of the one before), the time in 9 cells (past 999:59:59 in
// whole hours "h", then days "d", then years "y"). Larger units are rounded down.
std::string CountField(std::uint32_t count);
std::string KBField(std::int64_t kb);
std::string TimeField(std::int64_t bytes, std::uint32_t baud);

// h:mm:ss for kb kilobytes sent at baud bits per second, ten bits a byte; hours do not wrap.
// A negative total takes no time; a Baud of 0 shows "-:--:--".
std::string DownloadTime(std::int64_t bytes, std::uint32_t baud);
// Bytes in kilobytes as the status line shows them: rounded to the nearest, a half up.
std::int64_t ShownKB(std::int64_t bytes);

}  // namespace kestrol
