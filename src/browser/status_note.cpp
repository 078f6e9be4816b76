#include "browser/status_note.hpp"

#include "browser/status_lines.hpp"
#include "screen/colors.hpp"
#include "screen/geometry.hpp"

namespace kestrol {

namespace {

// The name of a key the help has no line for: a printable character as itself.
std::string UnlistedName(Key pressed) {
  const int code = pressed.code();
  if (!pressed.extended() && code > ' ' && code < 0x7f) return std::string(1, static_cast<char>(code));
  return "This key";
}

}  // namespace

namespace {

// Blanked as the box drew the row, so that the totals come back cell for cell.
void BlankTotalsRow(TextScreen& s) {
  s.TextBackground(color::Red);
  s.TextColor(color::LightRed);
  s.GotoXY(s.geometry().Edge().col, s.geometry().TotalsRow());
  s.Write(std::string(s.geometry().Edge().width, ' '));
}

}  // namespace

void StatusNote::Draw(TextScreen& s) {
  if (pending_.empty()) return;
  BlankTotalsRow(s);
  s.TextColor(color::White);
  s.GotoXY(Geometry::kTotalsLabelCol, s.geometry().TotalsRow());
  s.Write(std::string_view(pending_).substr(0, s.geometry().Edge().width - 2));
  s.TextBackground(color::Black);
  pending_.clear();
  shown_ = true;
}

bool StatusNote::Withdraw(TextScreen& s) {
  if (!shown_) return false;
  BlankTotalsRow(s);
  DrawTotalsLabels(s);
  shown_ = false;
  return true;
}

std::string NothingHere(Key pressed, std::string_view name) {
  if (pressed == Key::Char('q') || pressed == Key::Char('Q'))
    return std::string(1, static_cast<char>(pressed.code())) + " does nothing here: F3 or Alt+X quits";
  std::string text;
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
    text = name.substr(1, name.size() - 2);
  } else if (!name.empty()) {
    text = name;
  } else {
    text = UnlistedName(pressed);
  }
  return text + " does nothing here: F1 lists the keys";
}

}  // namespace kestrol
