#include "dialogs/text_field.hpp"

#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

namespace {

// Where the field stands now.
CellPos AtNow(const TextField& field) {
  if (field.moves == nullptr) return field.at;
  const CellPos shift = field.moves->Shift();
  return {field.at.col + shift.col, field.at.row + shift.row};
}

void DrawField(TextScreen& s, const TextField& placed, const std::string& text, std::size_t pos,
               bool selected) {
  TextField field = placed;
  field.at = AtNow(placed);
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

// The press as the key it is, for the caller to act on.
std::optional<Key> AsKey(int code, int scan) {
  if (code == Key::kExtendedLead) return Key::Scan(scan);
  if (code >= 0 && code <= 255) return Key::Char(static_cast<unsigned char>(code));
  return std::nullopt;
}

// Edits at pos, or hands back a key the field does not take.
std::optional<Key> EditAt(const TextField& field, int code, int scan, std::string& text,
                          std::size_t& pos) {
  if (code == Key::kExtendedLead) {
    if (scan == key::Left.code()) {
      if (pos > 1) --pos;
    } else if (scan == key::Right.code()) {
      if (pos < text.size() + 1) ++pos;
    } else if (scan == key::Del.code()) {
      if (pos <= text.size()) text.erase(pos - 1, 1);
    } else {
      return AsKey(code, scan);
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
  } else {
    return AsKey(code, scan);
  }
  return std::nullopt;
}

}  // namespace

void DrawTextField(TextScreen& s, const TextField& field, const std::string& text,
                   std::size_t pos) {
  DrawField(s, field, text, pos, false);
}

std::optional<Key> EditTextFieldStep(TextScreen& s, const TextField& field, std::string& text,
                                     std::size_t& pos) {
  const int code = s.ReadKey();
  const int scan = code == Key::kExtendedLead ? s.ReadKey() : 0;
  return EditAt(field, code, scan, text, pos);
}

int EditTextField(TextScreen& s, const TextField& field, std::string& text) {
  std::size_t pos = 1;
  bool selected = field.startSelected && !text.empty();
  DrawField(s, field, text, pos, selected);
  ShowCursor(s);
  std::optional<Key> other;
  do {
    const int code = s.ReadKey();
    const int scan = code == Key::kExtendedLead ? s.ReadKey() : 0;
    if (!selected) {
      other = EditAt(field, code, scan, text, pos);
    } else if (OnSelection(field, code, scan, text, pos)) {
      selected = false;
      other.reset();
    } else {
      other = AsKey(code, scan);  // a key that leaves a selected text as it is
    }
    DrawField(s, field, text, pos, selected);
  } while (other != key::Enter && other != key::Esc);
  HideCursor(s);
  return other->code();
}

}  // namespace kestrol
