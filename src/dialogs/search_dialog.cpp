#include "dialogs/search_dialog.hpp"

#include <string>

#include "screen/keys.hpp"

namespace kestrol {

namespace {

// Two rows below the question, as the filespec field stands in its box.
CellPos FieldOf(const BoxPlace& box) {
  return {box.left + 5, box.top + 4};
}

void DrawField(TextScreen& s, CellPos field, const std::string& copy, std::size_t pos) {
  s.TextBackground(color::Blue);
  s.TextColor(color::LightGray);
  s.GotoXY(field.col, field.row);
  s.Write(std::string(kSearchFieldMax, cp437::LightShade));
  s.TextColor(color::White);
  s.GotoXY(field.col, field.row);
  s.Write(copy);
  s.GotoXY(field.col - 1 + static_cast<int>(pos), field.row);
}

}  // namespace

std::optional<std::string> SearchDialog(TextScreen& s) {
  std::string copy;
  std::size_t pos = 1;
  int code = 0;
  ScreenGuard guard(s);
  const BoxPlace box = s.geometry().SearchBox();
  const CellPos field = FieldOf(box);
  DrawBox(s, box);
  DrawTitle(s, box.left + 2, box.top, " Search ");
  s.TextBackground(color::Red);
  s.TextColor(color::White);
  s.GotoXY(box.left + 5, box.top + 2);
  s.Write("Search all areas for:");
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
    } else if (code >= 32 && code <= 255) {
      if (copy.size() < kSearchFieldMax) {
        copy.insert(pos - 1, 1, static_cast<char>(code));
        ++pos;
      }
    }
    DrawField(s, field, copy, pos);
  } while (code != key::Enter.code() && code != key::Esc.code());
  HideCursor(s);
  s.TextBackground(color::Black);
  s.TextColor(color::Normal);
  if (code == key::Esc.code()) return std::nullopt;
  return copy;
}

SearchBarBox::SearchBarBox(TextScreen& s) : s_(s), guard_(s) {
  const BoxPlace box = s.geometry().SearchBarBox();
  DrawBox(s, box);
  DrawTitle(s, box.left + 2, box.top, " Searching ");
  s.TextBackground(color::Red);
  s.TextColor(color::White);
  DrawEmptyBar(s, s.geometry().SearchBar());
  s.Present();
}

SearchBarBox::~SearchBarBox() {
  s_.TextBackground(color::Black);
  s_.TextColor(color::Normal);
}

bool SearchBarBox::Tell(double done, double total) {
  if (!bar_) {
    s_.TextBackground(color::Red);
    s_.TextColor(color::LightBlue);
    bar_.emplace(s_, s_.geometry().SearchBar(), total);
    due_ = 0;
  }
  if (done >= due_) {
    bar_->Update(done);
    due_ = bar_->NextDue();
  }
  // Keys typed meanwhile wait for the browser, Esc excepted.
  return !s_.TakeKey(key::Esc.code());
}

void SearchBarBox::SayCapped(std::size_t cap) {
  const BoxPlace box = s_.geometry().SearchBarBox();
  std::string say = "Stopped at ";
  say += std::to_string(cap);
  say += " hits";
  s_.TextBackground(color::Red);
  s_.TextColor(color::White);
  s_.GotoXY(box.left + 1, box.top + 1);
  s_.Write(std::string(static_cast<std::size_t>(box.width - 2), ' '));
  s_.GotoXY(box.left + (box.width - static_cast<int>(say.size())) / 2, box.top + 1);
  s_.Write(say);
  int code = 0;
  do {
    code = s_.ReadKey();
  } while (code == Key::kExtendedLead);
  s_.TextBackground(color::Black);
}

}  // namespace kestrol
