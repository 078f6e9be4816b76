// The lists of FidoNet "all files" generators (LISTEM, FBUTIL, AvaiList, Febbs): each area
// opens with a CP437 box whose top line begins with a top-left corner at column 1, file lines
// have the name at column 1 and the size in bytes, continuation lines are indented far. An area
// ends at the next box top (the next area's, or an end box), at the family's end mark, or at
// the end of the file. Free text and box lines inside an area become no entry.
//
// One machine reads these lines for the index and for the sections alike, so that the two
// never disagree on where an area begins or ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kinds/family_lines.hpp"
#include "kinds/list_kind.hpp"

namespace kestrol {

struct BoxFamily {
  // The area's title line: its number (may be empty) and its title, into the two views. Null
  // for a family whose areas are three-line boxes (AvaiList: top, title, bottom). A title line
  // begins with a box character (IsBoxChar): no other line is asked.
  bool (*title)(std::string_view b, std::string_view& number, std::string_view& title) = nullptr;
  // The byte every title line begins with: once the root is settled, the index gives the
  // header reader no other line (but those whose body may begin later, after an ESC sequence
  // or a form feed). 0: every box line (AvaiList, whose header is its whole box).
  char titleBegins = 0;
  bool (*file)(std::string_view b) = nullptr;
  // A line after which the area has ended (a totals line); never when null.
  bool (*ends)(std::string_view b) = nullptr;
};

// What the machine made of one line.
struct BoxStep {
  bool header = false;  // a header is complete: path(), its section read from headerOffset
  std::int64_t headerOffset = 0;
  bool end = false;  // the area has ended before this line
  bool entry = false;
  LineRole role = LineRole::File;
  std::string_view text;
};

// A header is read from its title line (AvaiList: from its box's top line), so that the
// section of one area can never take the next area's title for its own: the rest of its box is
// passed over up to the box's bottom line, and any other title line ends the section.
class BoxMachine {
 public:
  // A section starts at its own title line (`own`), which is never looked at: a box line of 79
  // columns and its CR is cut by the reader, so the reading may start inside it.
  BoxMachine(const BoxFamily& family, bool own) : family_(family), first_(own), head_(own) {}

  BoxStep Line(std::string_view b, std::int64_t offset);
  const std::string& path() const { return path_; }

 private:
  const BoxFamily& family_;
  bool first_;
  bool head_;
  bool prevTop_ = false;  // the line before was a box top, at prevOffset_
  std::int64_t prevOffset_ = 0;
  bool boxPending_ = false;  // AvaiList: a box top and a title line, waiting for the bottom
  std::string pendingTitle_;
  std::int64_t pendingOffset_ = 0;
  bool fileContext_ = false;
  std::string path_;
};

std::unique_ptr<HeaderReader> BoxHeaders(const BoxFamily& family);
std::unique_ptr<SectionReader> BoxSection(const BoxFamily& family, const DirRecord& dir);

template <const BoxFamily& Family>
std::unique_ptr<HeaderReader> BoxHeadersOf() {
  return BoxHeaders(Family);
}
template <const BoxFamily& Family>
std::unique_ptr<SectionReader> BoxSectionOf(const DirRecord& dir) {
  return BoxSection(Family, dir);
}

// An AvaiList area box's middle line: a bar, a title without bars, a bar; the title or empty.
std::string_view BoxMiddle(std::string_view b);

}  // namespace kestrol
