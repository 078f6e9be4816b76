// LISTEM lists: each area under a double-lined box, "║ ░▒▓ │ #  1 │  title  │ ▓▒░ ║", with
// the column line "║ Filename ..." inside it; file lines with the size ending at 21, the date
// DD-Mon-YY at 23 and a download counter before the description; the area closes with its
// totals line "■■■ Total files : ...".
#include "kinds/box_family.hpp"
#include "kinds/registry.hpp"

namespace kestrol {

namespace {

// 0xBA at column 1, 0xB3 at 7, '#' at 9, then blanks and digits up to the next 0xB3, the
// title up to the one after it.
bool Title(std::string_view b, std::string_view& number, std::string_view& title) {
  if (b.size() < 16 || b[0] != '\xBA' || b[6] != '\xB3' || b[8] != '#') return false;
  const std::size_t bar = b.find('\xB3', 9);
  if (bar == std::string_view::npos) return false;
  number = TrimBlanks(b.substr(9, bar - 9));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  const std::size_t end = b.find('\xB3', bar + 1);
  title = b.substr(bar + 1, end == std::string_view::npos ? std::string_view::npos : end - bar - 1);
  return true;
}

bool Totals(std::string_view b) {
  return b.starts_with("\xFE\xFE\xFE Total files :");
}

bool ColumnLine(std::string_view b) {
  return b.size() > 12 && b[0] == '\xBA' && TrimBlanks(b.substr(1, 11)).starts_with("Filename");
}

constexpr BoxFamily kListem{
    .title = Title, .titleBegins = '\xBA', .file = IsListemFile, .ends = Totals};

// No session mark; a title line; the column line or a totals line; 3 file lines after the title.
class Detector final : public FamilyDetector {
 protected:
  bool Begun() const override { return title_; }
  bool Evidence(std::string_view b) override {
    std::string_view number;
    std::string_view title;
    const bool isTitle = Title(b, number, title);
    title_ = title_ || isTitle;
    second_ = second_ || ColumnLine(b) || Totals(b);
    if (title_ && IsListemFile(b)) ++files_;
    return title_ && second_ && files_ >= 3;
  }

 private:
  bool title_ = false;
  bool second_ = false;
  int files_ = 0;
};

}  // namespace

const ListKind kListemKind{
    .name = "LISTEM",
    .label = "LISTEM-filelist",
    .detector = [](const ListKind&) -> std::unique_ptr<KindDetector> {
      return std::make_unique<Detector>();
    },
    .headers = BoxHeadersOf<kListem>,
    .section = BoxSectionOf<kListem>,
    .size = {.first = 13, .width = 9, .bytes = true, .exact = true},
    .descColumn = 34,
    .pieceStart = FamilyPieceStart,
    .requestList = true,
};

}  // namespace kestrol
