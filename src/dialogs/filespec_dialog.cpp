#include "dialogs/filespec_dialog.hpp"

#include <string>

#include "model/records.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

namespace {

// The box of the Yes/No questions; at 25 rows the field is columns 34-45 of row 13.
CellPos FieldOf(const BoxPlace& box) {
  return {box.left + 9, box.top + 4};
}

void DrawField(TextScreen& s, CellPos field, const std::string& copy, std::size_t pos) {
  s.TextBackground(color::Blue);
  s.TextColor(color::LightGray);
  s.GotoXY(field.col, field.row);
  s.Write(std::string(kFileSpecFieldMax, cp437::LightShade));
  s.TextColor(color::White);
  s.GotoXY(field.col, field.row);
  s.Write(copy);
  // pos counts from 1; the cursor stands on the character at pos.
  s.GotoXY(field.col - 1 + static_cast<int>(pos), field.row);
}

}  // namespace

void FileSpecDialog(TextScreen& s, Text80& fileSpec) {
  std::string copy = fileSpec.str();
  std::size_t pos = 1;
  int code = 0;
  {
    ScreenGuard guard(s);
    const BoxPlace box = s.geometry().QuestionBox();
    const CellPos field = FieldOf(box);
    DrawBox(s, box);
    DrawTitle(s, box.left + 2, box.top, " Filespec ");
    s.TextBackground(color::Red);
    s.TextColor(color::White);
    s.GotoXY(box.left + 5, box.top + 2);
    s.Write("Filespec for viewing:");
    DrawField(s, field, copy, pos);
    ShowCursor(s);
    do {
      code = s.ReadKey();
      if (code == Key::kExtendedLead) {
        const int scan = s.ReadKey();
        if (scan == key::Left.code() && pos > 1) --pos;
        if (scan == key::Right.code() && pos < copy.size() + 1) ++pos;
        if (scan == key::Del.code() && pos <= copy.size()) copy.erase(pos - 1, 1);
      } else if (code == key::Backspace.code()) {
        if (pos > 1) {
          --pos;
          copy.erase(pos - 1, 1);
        }
      } else if (code >= 33 && code <= 255) {
        if (copy.size() < kFileSpecFieldMax) {
          copy.insert(pos - 1, 1, static_cast<char>(code));
          ++pos;
        }
      }
      DrawField(s, field, copy, pos);
    } while (code != key::Enter.code() && code != key::Esc.code());
    if (code == key::Enter.code()) fileSpec = copy;
    HideCursor(s);
    s.TextBackground(color::Black);
    s.TextColor(color::Highlight);
  }
}

}  // namespace kestrol
