#include "dialogs/text_field.hpp"

#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

namespace {

void DrawField(TextScreen& s, const TextField& field, const std::string& text, std::size_t pos) {
  s.TextBackground(color::Blue);
  s.TextColor(color::LightGray);
  s.GotoXY(field.at.col, field.at.row);
  s.Write(std::string(field.width, cp437::LightShade));
  s.TextColor(color::White);
  s.GotoXY(field.at.col, field.at.row);
  s.Write(text);
  // pos counts from 1; the cursor stands on the character at pos.
  s.GotoXY(field.at.col - 1 + static_cast<int>(pos), field.at.row);
}

}  // namespace

int EditTextField(TextScreen& s, const TextField& field, std::string& text) {
  std::size_t pos = 1;
  int code = 0;
  DrawField(s, field, text, pos);
  ShowCursor(s);
  do {
    code = s.ReadKey();
    if (code == Key::kExtendedLead) {
      const int scan = s.ReadKey();
      if (scan == key::Left.code() && pos > 1) --pos;
      if (scan == key::Right.code() && pos < text.size() + 1) ++pos;
      if (scan == key::Del.code() && pos <= text.size()) text.erase(pos - 1, 1);
    } else if (code == key::Backspace.code()) {
      if (pos > 1) {
        --pos;
        text.erase(pos - 1, 1);
      }
    } else if (code >= field.firstChar && code <= 255) {
      if (text.size() < field.width) {
        text.insert(pos - 1, 1, static_cast<char>(code));
        ++pos;
      }
    }
    DrawField(s, field, text, pos);
  } while (code != key::Enter.code() && code != key::Esc.code());
  HideCursor(s);
  return code;
}

}  // namespace kestrol
