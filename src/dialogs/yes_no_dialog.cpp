#include "dialogs/yes_no_dialog.hpp"

#include <utility>

#include "model/text.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

Answer YesNoDialog(TextScreen& s, std::string_view title, std::string_view question) {
  int code = 0;
  int yesColor = color::White;
  int noColor = color::DarkGray;
  bool afterLead = false;  // the code read next is an extended key's scan code
  {
    ScreenGuard guard(s);
    const BoxLayer layer(s, &Geometry::QuestionBox);
    // At 25 rows: columns 25-54, rows 9-15; the question on row 11, the answers on row 13.
    DrawQuestionBox(s, s.geometry().QuestionBox(), title, question);
    do {
      // Where the box stands now: a resize while it waited moved it.
      BoxPlace box = s.geometry().QuestionBox();
      s.TextColor(yesColor);
      s.GotoXY(box.left + 9, box.top + 4);
      s.Write("Yes");
      s.TextColor(noColor);
      s.GotoXY(box.left + 19, box.top + 4);
      s.Write("No");
      // Each code as ReadKey delivers it: an extended key's 0 only redraws, and the letters K
      // and M, whose codes are the scan codes of Left and Right, swap too.
      const Input in = s.ReadInput();
      box = s.geometry().QuestionBox();
      const bool scanCode = afterLead;
      afterLead = in.kind == Input::Kind::Code && in.code == Key::kExtendedLead;
      code = in.kind == Input::Kind::Code ? in.code : 0;
      // y and n answer at once; an extended key's scan code of the same number does not.
      const bool yes = !scanCode && (code == 'y' || code == 'Y');
      if (yes || (!scanCode && (code == 'n' || code == 'N'))) {
        yesColor = yes ? color::White : color::DarkGray;
        noColor = yes ? color::DarkGray : color::White;
        code = key::Enter.code();
      }
      if (in.kind == Input::Kind::Mouse) {
        // A click on an answer, or the cell either side of it, gives that answer.
        const MouseEvent& m = in.mouse;
        const bool onRow = m.row == box.top + 4 && (m.action == MouseEvent::Action::Click ||
                                                    m.action == MouseEvent::Action::DoubleClick);
        const bool onYes = onRow && m.col >= box.left + 8 && m.col <= box.left + 12;
        const bool onNo = onRow && m.col >= box.left + 18 && m.col <= box.left + 21;
        if (onYes || onNo) {
          yesColor = onYes ? color::White : color::DarkGray;
          noColor = onYes ? color::DarkGray : color::White;
          code = key::Enter.code();
        }
      }
      if (code == key::Tab.code() || code == key::Left.code() || code == key::Right.code())
        std::swap(yesColor, noColor);
    } while (code != key::Enter.code() && code != key::Esc.code());
    s.TextBackground(color::Black);
  }
  if (code == key::Esc.code()) return Answer::Cancel;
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
