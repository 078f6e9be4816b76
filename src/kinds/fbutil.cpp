// FBUTIL lists: each area under a single-lined box, "│ #001 title ... │   33 Files │", its
// byte total on the next line and the column line "╘ Filename ═══ ..." closing it; file lines
// with the size (thousands commas) ending at 22, the date DD-Mon-YY at 25 and a counter before
// the description; each area closes with an end box. The headers begin with the same bytes as
// the Maximus kind's, but name a number and a file count where those name a word and an access
// level.
#include <string>

#include "kinds/box_family.hpp"
#include "kinds/registry.hpp"

namespace kestrol {

namespace {

// 0xB3, a blank, '#', digits, a blank, the title up to the next 0xB3, and after it blanks, a
// count of digits or commas, " File" or " Files" and no letter. The box's closing bar may be
// cut off by the reader.
bool Title(std::string_view b, std::string_view& number, std::string_view& title) {
  if (!b.starts_with("\xB3 #")) return false;
  std::size_t i = 3;
  while (i < b.size() && IsDigit(b[i])) ++i;
  if (i == 3 || i >= b.size() || b[i] != ' ') return false;
  number = b.substr(3, i - 3);
  const std::size_t bar = b.find('\xB3', i + 1);
  if (bar == std::string_view::npos) return false;
  title = b.substr(i + 1, bar - i - 1);
  std::size_t j = bar + 1;
  while (j < b.size() && b[j] == ' ') ++j;
  const std::size_t count = j;
  while (j < b.size() && (IsDigit(b[j]) || b[j] == ',')) ++j;
  if (j == count || !b.substr(j).starts_with(" File")) return false;
  j += 5;
  if (j < b.size() && b[j] == 's') ++j;
  if (j < b.size()) {
    const char c = b[j];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
  }
  return true;
}

bool ColumnLine(std::string_view b) {
  return b.starts_with("\xD4 Filename ");
}

// 0xC3 at column 1, and "┤  4,237,490 Bytes │" in it.
bool BytesLine(std::string_view b) {
  if (b.empty() || b[0] != '\xC3') return false;
  for (std::size_t at = b.find('\xB4'); at != std::string_view::npos; at = b.find('\xB4', at + 1)) {
    std::size_t j = at + 1;
    while (j < b.size() && b[j] == ' ') ++j;
    const std::size_t count = j;
    while (j < b.size() && (IsDigit(b[j]) || b[j] == ',')) ++j;
    if (j > count && b.substr(j).starts_with(" Bytes \xB3")) return true;
  }
  return false;
}

constexpr BoxFamily kFbutil{.title = Title, .titleBegins = '\xB3', .file = IsFbutilFile};

// No session mark; a title line; the column line or the bytes line; 3 file lines after it.
class Detector final : public FamilyDetector {
 protected:
  bool Begun() const override { return title_; }
  bool Evidence(std::string_view b) override {
    std::string_view number;
    std::string_view title;
    title_ = title_ || Title(b, number, title);
    second_ = second_ || ColumnLine(b) || BytesLine(b);
    if (title_ && IsFbutilFile(b)) ++files_;
    return title_ && second_ && files_ >= 3;
  }

 private:
  bool title_ = false;
  bool second_ = false;
  int files_ = 0;
};

void RemoveCommas(std::string& field) {
  std::erase(field, ',');
}

}  // namespace

const ListKind kFbutilKind{
    .name = "FBUTIL",
    .label = "FBUTIL-filelist",
    .detector = [](const ListKind&) -> std::unique_ptr<KindDetector> {
      return std::make_unique<Detector>();
    },
    .headers = BoxHeadersOf<kFbutil>,
    .section = BoxSectionOf<kFbutil>,
    .size = {.first = 13, .width = 10, .bytes = true, .exact = true, .mend = RemoveCommas},
    .descColumn = 36,
    .pieceStart = FamilyPieceStart,
    .requestList = true,
};

}  // namespace kestrol
