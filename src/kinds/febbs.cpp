// Febbs lists, the boxed layout of the Maximus kind as boards really wrote it: "│ # :   1 │ Area :
// Textfiler   Access Level :   100 │" inside a five-line box with "KBytes in ... Files";
// file lines with the size ending at 20, the date at 22 and a counter before the description,
// "(Borta!)" and the like for a file that is missing; the list closes with "Total Number of
// Files :". It is a kind of its own: "Access Level :" with its blank is no Maximus header, and
// every rule of that kind's sections differs.
#include "kinds/box_family.hpp"
#include "kinds/registry.hpp"

namespace kestrol {

namespace {

// 0xB3 " # :", blanks, digits, blanks, 0xB3 " Area : ", then the title up to "Access Level"
// (or up to the box's right side).
bool Title(std::string_view b, std::string_view& number, std::string_view& title) {
  if (!b.starts_with("\xB3 # :")) return false;
  std::size_t i = 5;
  while (i < b.size() && b[i] == ' ') ++i;
  const std::size_t digits = i;
  while (i < b.size() && IsDigit(b[i])) ++i;
  if (i == digits) return false;
  number = b.substr(digits, i - digits);
  while (i < b.size() && b[i] == ' ') ++i;
  if (!b.substr(i).starts_with("\xB3 Area : ")) return false;
  const std::string_view rest = b.substr(i + 9);
  const std::size_t access = rest.find("Access Level");
  if (access != std::string_view::npos) {
    title = rest.substr(0, access);
  } else {
    const std::size_t end = rest.find_last_not_of(" \xB3");
    title = end == std::string_view::npos ? std::string_view() : rest.substr(0, end + 1);
  }
  return true;
}

bool TotalsBox(std::string_view b) {
  return !b.empty() && b[0] == '\xB3' && b.find(" KBytes in ") != std::string_view::npos &&
         b.find(" Files") != std::string_view::npos;
}

bool ListEnd(std::string_view b) {
  return TrimBlanks(b).starts_with("Total Number of Files :");
}

constexpr BoxFamily kFebbs{
    .title = Title, .titleBegins = '\xB3', .file = IsFebbsFile, .ends = ListEnd};

// No session mark; a title line and a totals box; 3 file lines after the title.
class Detector final : public FamilyDetector {
 protected:
  bool Begun() const override { return title_; }
  bool Evidence(std::string_view b) override {
    std::string_view number;
    std::string_view title;
    title_ = title_ || Title(b, number, title);
    totals_ = totals_ || TotalsBox(b);
    if (title_ && IsFebbsFile(b)) ++files_;
    return title_ && totals_ && files_ >= 3;
  }

 private:
  bool title_ = false;
  bool totals_ = false;
  int files_ = 0;
};

}  // namespace

const ListKind kFebbsKind{
    .name = "Febbs",
    .label = "Febbs-filelist",
    .detector = [](const ListKind&) -> std::unique_ptr<KindDetector> {
      return std::make_unique<Detector>();
    },
    .headers = BoxHeadersOf<kFebbs>,
    .section = BoxSectionOf<kFebbs>,
    .size = {.first = 13, .width = 8, .bytes = true, .exact = true},
    .descColumn = 32,
    .pieceStart = FamilyPieceStart,
    .requestList = true,
};

}  // namespace kestrol
