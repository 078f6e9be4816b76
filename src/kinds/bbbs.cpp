// BBBS lists: a header "Directory: /utils/dos/ " before each directory's column line, file
// lines one column in, the size in kilobytes, continuation lines with a blank in their third
// column, and boards that take a file by its directory and name.
#include <string>
#include <string_view>

#include "kinds/line_rules.hpp"
#include "kinds/registry.hpp"
#include "model/text.hpp"

namespace kestrol {

namespace {

constexpr std::string_view kHeader = "Directory: ";
constexpr std::string_view kColumnLine = " File name     Date    kB  Dlds File description";

bool HeaderMarker(std::string_view line) {
  return line.starts_with("Directory:");
}

bool ColumnLineMarker(std::string_view line) {
  return line.starts_with(kColumnLine);
}

// The text from column 12 to the last but one character, the CR not counted: the path's final
// "/" is followed by one more character before the line ends.
bool HeaderPath(std::string_view line, std::string& path) {
  if (!line.starts_with(kHeader)) return false;
  path.assign(FirstBytes(LineColumns(line, 11, LengthWithoutCr(line) - 1), kTextMax));
  return !path.empty();
}

// The next header (and anything else beginning "Direc") or the directory's totals line.
bool EndsSection(std::string_view line, std::string_view) {
  return line.starts_with("Direc") || line.starts_with("Total");
}

bool Continues(std::string_view rest) {
  return rest.size() >= 2 && rest[1] == ' ';
}

// The header line and the column line with the two around it.
constexpr SectionRules kSection{.skip = 4, .cut = 1, .ends = EndsSection, .continues = Continues};

}  // namespace

const ListKind kBbbsKind{
    .name = "BBBS",
    .label = "BBBS-filelist",
    .markers = {HeaderMarker, ColumnLineMarker, 'D', ' '},
    .detector = DetectByMarkers,
    .headers = HeadersByLine<HeaderPath, HeaderHint{.first = 'D'}>,
    .section = SectionByRules<kSection>,
    .size = {.first = 20, .width = 5},
    .board = {.addNamesDirectory = true, .download = "hget ", .terminator = "^Z"},
    .descColumn = 32,
};

}  // namespace kestrol
