#include "dialogs/text_field.hpp"

#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

void DrawTextField(TextScreen& s, const TextField& field, const std::string& text,
                   std::size_t pos) {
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

std::optional<Key> EditTextFieldStep(TextScreen& s, const TextField& field, std::string& text,
                                     std::size_t& pos) {
  const int code = s.ReadKey();
  if (code == Key::kExtendedLead) {
    const int scan = s.ReadKey();
    if (scan == key::Left.code()) {
      if (pos > 1) --pos;
    } else if (scan == key::Right.code()) {
      if (pos < text.size() + 1) ++pos;
    } else if (scan == key::Del.code()) {
      if (pos <= text.size()) text.erase(pos - 1, 1);
    } else {
      return Key::Scan(scan);
    }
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
  } else if (code >= 0 && code <= 255) {
    return Key::Char(static_cast<unsigned char>(code));
  }
  return std::nullopt;
}

int EditTextField(TextScreen& s, const TextField& field, std::string& text) {
  std::size_t pos = 1;
  DrawTextField(s, field, text, pos);
  ShowCursor(s);
  std::optional<Key> other;
  do {
    other = EditTextFieldStep(s, field, text, pos);
    DrawTextField(s, field, text, pos);
  } while (other != key::Enter && other != key::Esc);
  HideCursor(s);
  return other->code();
}

}  // namespace kestrol
