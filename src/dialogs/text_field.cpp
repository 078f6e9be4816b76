#include "dialogs/text_field.hpp"

#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

namespace {

void DrawField(TextScreen& s, const TextField& field, const std::string& text, std::size_t pos,
               bool selected) {
  s.TextBackground(color::Blue);
  s.TextColor(color::LightGray);
  s.GotoXY(field.at.col, field.at.row);
  s.Write(std::string(field.width, cp437::LightShade));
  if (selected) {
    s.TextBackground(color::LightGray);
    s.TextColor(color::Blue);
  } else {
    s.TextColor(color::White);
  }
  s.GotoXY(field.at.col, field.at.row);
  s.Write(text);
  // pos counts from 1; the cursor stands on the character at pos.
  s.GotoXY(field.at.col - 1 + static_cast<int>(pos), field.at.row);
}

// A key on a selected text: true when it ended the selection (and did what it does to one).
bool OnSelection(const TextField& field, int code, int scan, std::string& text, std::size_t& pos) {
  if (code == Key::kExtendedLead) {
    if (scan == key::Left.code() || scan == key::Home.code()) {
      pos = 1;
    } else if (scan == key::Right.code() || scan == key::End.code()) {
      pos = text.size() + 1;
    } else if (scan == key::Del.code()) {
      text.clear();
      pos = 1;
    } else {
      return false;
    }
    return true;
  }
  if (code == key::Backspace.code() || (code >= field.firstChar && code <= 255)) {
    text = code == key::Backspace.code() ? "" : std::string(1, static_cast<char>(code));
    pos = text.size() + 1;
    return true;
  }
  return false;
}

void EditAt(const TextField& field, int code, int scan, std::string& text, std::size_t& pos) {
  if (code == Key::kExtendedLead) {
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
}

}  // namespace

int EditTextField(TextScreen& s, const TextField& field, std::string& text) {
  std::size_t pos = 1;
  bool selected = field.startSelected && !text.empty();
  int code = 0;
  DrawField(s, field, text, pos, selected);
  ShowCursor(s);
  do {
    code = s.ReadKey();
    const int scan = code == Key::kExtendedLead ? s.ReadKey() : 0;
    if (selected && OnSelection(field, code, scan, text, pos)) {
      selected = false;
    } else if (!selected) {
      EditAt(field, code, scan, text, pos);
    }
    DrawField(s, field, text, pos, selected);
  } while (code != key::Enter.code() && code != key::Esc.code());
  HideCursor(s);
  return code;
}

}  // namespace kestrol
