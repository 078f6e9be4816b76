// AvaiList lists: a banner box "Listing of ALL files in system", then each area under a
// three-line box (top, the centred title, bottom) without a number; file lines with the size
// ending at 20 and the date MM-DD-YY at 22; each area closes with "> Total of n files (b bytes)
// in this area"; a footer box names the generator.
#include "kinds/box_family.hpp"
#include "kinds/registry.hpp"

namespace kestrol {

namespace {

bool Digits(std::string_view b, std::size_t& i) {
  const std::size_t from = i;
  while (i < b.size() && IsDigit(b[i])) ++i;
  return i > from;
}

// "> Total of 14 files (1623569 bytes) in this area".
bool Totals(std::string_view b) {
  if (!b.starts_with("> Total of ")) return false;
  std::size_t i = 11;
  while (i < b.size() && b[i] == ' ') ++i;
  if (!Digits(b, i) || !b.substr(i).starts_with(" file")) return false;
  i += 5;
  if (i < b.size() && b[i] == 's') ++i;
  if (!b.substr(i).starts_with(" (")) return false;
  i += 2;
  return Digits(b, i) && b.substr(i).starts_with(" bytes) in this area");
}

bool Banner(std::string_view b) {
  return !b.empty() && IsVerticalBar(b[0]) &&
         b.find("Listing of ALL files in system") != std::string_view::npos;
}

bool Footer(std::string_view b) {
  return b.find("This listing was compiled using AvaiList") != std::string_view::npos;
}

constexpr BoxFamily kAvaiList{.file = IsAvailFile, .ends = Totals};

// No session mark; an area box; the banner, a totals line or the footer; 3 file lines after the
// box.
class Detector final : public FamilyDetector {
 protected:
  bool Begun() const override { return box_; }
  bool Evidence(std::string_view b) override {
    if (middle_ && IsBoxBottom(b)) box_ = true;
    middle_ = top_ && !BoxMiddle(b).empty();
    top_ = IsBoxTop(b);
    second_ = second_ || Banner(b) || Totals(b) || Footer(b);
    if (box_ && IsAvailFile(b)) ++files_;
    return box_ && second_ && files_ >= 3;
  }

 private:
  bool top_ = false;
  bool middle_ = false;
  bool box_ = false;
  bool second_ = false;
  int files_ = 0;
};

}  // namespace

// "AvaiList-filelist" would not fit the 16 columns of the label.
const ListKind kAvaiListKind{
    .name = "AvaiList",
    .label = "AvaiList-listing",
    .detector = [](const ListKind&) -> std::unique_ptr<KindDetector> {
      return std::make_unique<Detector>();
    },
    .headers = BoxHeadersOf<kAvaiList>,
    .section = BoxSectionOf<kAvaiList>,
    .size = {.first = 13, .width = 8, .bytes = true, .exact = true},
    .descColumn = 32,
    .pieceStart = FamilyPieceStart,
    .requestList = true,
};

}  // namespace kestrol
