// MBBS lists: a header with "Directory: NAME    description" indented ten columns, file
// lines three columns in, the size in kilobytes (a comma after its thousands), no continuation
// lines, and a section that ends at the first empty line.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "kinds/line_rules.hpp"
#include "kinds/registry.hpp"

namespace kestrol {

namespace {

constexpr std::string_view kHeader = "Directory:";
constexpr std::string_view kColumnLine = "  Filename        Date      Size Dl's File Description";

// The first "Directory: " of the line, word, colon and blank, begins at column 11 or later. Only
// the first counts: a BBBS header that names "Directory: " again further on is no MBBS header.
bool HeaderMarker(std::string_view line) {
  const auto at = line.find("Directory: ");
  return at != std::string_view::npos && at >= 10;
}

// Columns 2 to 55 are the column line.
bool ColumnLineMarker(std::string_view line) {
  return line.size() > 1 && line.substr(1).starts_with(kColumnLine);
}

// The first "Directory:" of the line. Its colon is found first: colons are rarer in file lines
// than the capital D, and the first colon that ends the word ends its first occurrence.
std::size_t FindHeader(std::string_view line) {
  constexpr std::size_t word = kHeader.size() - 1;
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* p = begin + std::min(word, line.size());
  while (p < end) {
    const char* colon =
        static_cast<const char*>(std::memchr(p, ':', static_cast<std::size_t>(end - p)));
    if (colon == nullptr) break;
    if (std::memcmp(colon - word, kHeader.data(), word) == 0)
      return static_cast<std::size_t>(colon - word - begin);
    p = colon + 1;
  }
  return std::string_view::npos;
}

// "Directory:" at column 6 or later, then a blank; the name runs up to a run of four blanks.
// A header may stand anywhere, a file line's description included. One with nothing after it
// (but a blank) names the empty name, as one whose name is blank does.
bool HeaderPath(std::string_view line, std::string& path) {
  const std::size_t at = FindHeader(line);
  if (at == std::string_view::npos || at < 5) return false;
  const std::size_t end = LengthWithoutCr(line);
  const std::string_view text = LineColumns(line, at + 11, end);
  if (text.empty() && at + 10 < end && line[at + 10] != ' ') return false;
  PathFromName(TextBefore(text, "    "), path);
  return true;
}

bool EndsSection(std::string_view, std::string_view rest) {
  return rest.size() < 2;
}

constexpr SectionRules kSection{.skip = 7, .cut = 3, .ends = EndsSection};

// "1,234" as the list writes a thousand kilobytes and more.
void MendSize(std::string& field) {
  if (field.find(',') == 2) field.erase(2, 1);
}

}  // namespace

const ListKind kMbbsKind{
    .name = "MBBS",
    .label = "MBBS-filelist",
    .markers = {HeaderMarker, ColumnLineMarker},
    .detector = DetectByMarkers,
    .headers = HeadersByLine<HeaderPath, HeaderHint{.anywhere = ':'}>,
    .section = SectionByRules<kSection>,
    .size = {.first = 24, .width = 6, .mend = MendSize},
    .board = {.download = "get ", .terminator = "^X"},
    .descColumn = 37,
};

}  // namespace kestrol
