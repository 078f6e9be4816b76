// ABBS lists: a header "Listing of directory Games:", a column line written with LF alone,
// file lines two columns in, the size in bytes, no continuation lines, and a section that ends
// at the first empty line.
#include <string>
#include <string_view>

#include "kinds/line_rules.hpp"
#include "kinds/registry.hpp"

namespace kestrol {

namespace {

constexpr std::string_view kHeader = "Listing of directory";
constexpr std::string_view kColumnLine = "  File Name         Date    Size  Dls File description";

bool HeaderMarker(std::string_view line) {
  return line.starts_with(kHeader);
}

// The whole line, with no CR: the lists end this one line with LF alone.
bool ColumnLineMarker(std::string_view line) {
  return line == kColumnLine;
}

// The name from column 22 up to the first colon; a CR stays, as no colon follows it. The header
// alone (then a blank or a CR) names the empty name, as one whose name has no colon does.
bool HeaderPath(std::string_view line, std::string& path) {
  if (!line.starts_with(kHeader)) return false;
  const std::string_view text = LineColumns(line, 21, line.size());
  if (text.empty() && line.size() > 20 && line[20] != ' ' && line[20] != '\r') return false;
  PathFromName(TextBefore(text, ":"), path);
  return true;
}

bool EndsSection(std::string_view, std::string_view rest) {
  return rest.size() < 2;
}

constexpr SectionRules kSection{.skip = 7, .cut = 2, .ends = EndsSection};

}  // namespace

const ListKind kAbbsKind{
    .name = "ABBS",
    .label = "ABBS-filelist",
    .markers = {HeaderMarker, ColumnLineMarker, 'L', ' '},
    .detector = DetectByMarkers,
    .headers = HeadersByLine<HeaderPath, HeaderHint{.first = 'L'}>,
    .section = SectionByRules<kSection>,
    .size = {.first = 24, .width = 8, .bytes = true},
    .board = {.download = "get ", .terminator = "^X"},
    .descColumn = 37,
};

}  // namespace kestrol
