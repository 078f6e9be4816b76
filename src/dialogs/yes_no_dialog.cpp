#include "dialogs/yes_no_dialog.hpp"

#include <utility>

#include "model/records.hpp"
#include "screen/draw.hpp"

namespace kestrol {

namespace {
constexpr int kTab = 9, kEnter = 13, kEsc = 27;
constexpr int kLeft = 75, kRight = 77;  // tested as delivered: the letters K and M swap too
}  // namespace

Answer YesNoDialog(TextScreen& s, std::string_view title, std::string_view question) {
  int code = 0;
  int yesColor = color::White;
  int noColor = color::DarkGray;
  {
    ScreenGuard guard(s);
    DrawBox(s, 25, 9, 30, 7);
    DrawTitle(s, 27, 9, title);
    s.TextBackground(color::Red);
    s.TextColor(color::White);
    s.GotoXY(30, 11);
    s.Write(question);
    do {
      s.TextColor(yesColor);
      s.GotoXY(34, 13);
      s.Write("Yes");
      s.TextColor(noColor);
      s.GotoXY(44, 13);
      s.Write("No");
      code = s.ReadKey();
      if (code == kTab || code == kLeft || code == kRight) std::swap(yesColor, noColor);
    } while (code != kEnter && code != kEsc);
    s.TextBackground(color::Black);
  }
  if (code == kEsc) return Answer::Cancel;
  return yesColor == color::White ? Answer::Yes : Answer::No;
}

bool ResetDialog(TextScreen& s) {
  return YesNoDialog(s, " Reset ", "Reset all tagging ?") == Answer::Yes;
}

bool QuitDialog(TextScreen& s) {
  return YesNoDialog(s, " Quit ", "Want to quit Kestrol ?") == Answer::Yes;
}

Answer SaveChangesDialog(TextScreen& s) {
  return YesNoDialog(s, " Quit ", "Want to save changes ?");
}

}  // namespace kestrol
