// Maximus lists: a boxed header whose first line begins with 179, blank, "#" and the area's
// name, file lines from column 1 with the size in bytes, continuation lines that begin with a
// blank, and a section that ends at the first empty line.
#include <string>
#include <string_view>

#include "kinds/line_rules.hpp"
#include "kinds/registry.hpp"

namespace kestrol {

namespace {

constexpr std::string_view kHeader = "\xB3 #";

// The header's first line, "Access Level:" at column 57 (its first occurrence).
bool HeaderMarker(std::string_view line) {
  return line.starts_with(kHeader) && line.find("Access Level:") == 56;
}

// The header's totals: " KBytes in " and "Files", anywhere and in any order.
bool TotalsMarker(std::string_view line) {
  // Searched from its 'K', which is rare, not from its blank: a list that is of another kind
  // is read to its end, and this is asked of every line.
  bool kbytes = false;
  for (std::size_t at = line.find("KBytes in "); at != std::string_view::npos;
       at = line.find("KBytes in ", at + 1)) {
    if (at > 0 && line[at - 1] == ' ') {
      kbytes = true;
      break;
    }
  }
  return kbytes && line.find("Files") != std::string_view::npos;
}

// The name from column 4 up to the first blank; "\xB3 #" alone names the empty name.
bool HeaderPath(std::string_view line, std::string& path) {
  if (!line.starts_with(kHeader)) return false;
  const std::string_view text = LineColumns(line, 3, LengthWithoutCr(line));
  PathFromName(TextBefore(text, " "), path);
  return true;
}

bool EndsSection(std::string_view, std::string_view rest) {
  return rest.size() < 2;
}

bool Continues(std::string_view rest) {
  return !rest.empty() && rest[0] == ' ';
}

// The five lines of the box under the header's first.
constexpr SectionRules kSection{.skip = 6, .ends = EndsSection, .continues = Continues};

}  // namespace

// A Maximus board takes the commands of the other two command-line boards.
const ListKind kMaximusKind{
    .name = "Maximus",
    .label = "Maximus-filelist",
    .markers = {HeaderMarker, TotalsMarker, '\xB3', 0},
    .detector = DetectByMarkers,
    .headers = HeadersByLine<HeaderPath, HeaderHint{.first = '\xB3'}>,
    .section = SectionByRules<kSection>,
    .size = {.first = 13, .width = 8, .bytes = true},
    .board = {.download = "get ", .terminator = "^X"},
    // Name in 12 columns, size in 8, a blank, the date, the download count in 5, a blank: the
    // description begins in column 36, where its continuation lines are indented to.
    .descColumn = 36,
};

}  // namespace kestrol
