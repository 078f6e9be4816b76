#include "dialogs/search_dialog.hpp"

#include <string>

#include "dialogs/text_field.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

namespace {

// Two rows below the question, as the filespec field stands in its box.
CellPos FieldOf(const BoxPlace& box) {
  return {box.left + 5, box.top + 4};
}

}  // namespace

std::optional<std::string> SearchDialog(TextScreen& s) {
  std::string copy;
  ScreenGuard guard(s);
  const BoxPlace box = s.geometry().SearchBox();
  DrawQuestionBox(s, box, " Search ", "Search all areas for:");
  const int code = EditTextField(s, {FieldOf(box), kSearchFieldMax, 32}, copy);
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
