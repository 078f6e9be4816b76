#include "dialogs/help_screen.hpp"

#include <string>
#include <string_view>

#include "model/records.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

namespace {

struct HelpLine {
  const char* label;
  const char* text;
};

// From the box's top-left corner: at 25 rows the lines are rows 8-19, from columns 12 and 40.
constexpr int kFirstRowBelowTop = 2;
constexpr int kLeftColAfterLeft = 2, kRightColAfterLeft = 30;

constexpr HelpLine kLeftLines[] = {
    {"[F1]...: ", "This help screen"}, {"[F2]...: ", "Make script"},
    {"[F3]...: ", "Quit Kestrol"},     {"[F4]...: ", "Configure Kestrol"},
    {"[F5]...: ", "View Tree"},        {"[F6]...: ", "Information"},
    {"[Alt+F]: ", "Set filespec"},     {"[Alt+N]: ", "New, reset all"},
    {"[Alt+Q]: ", "Quit Kestrol"},     {"[Alt+X]: ", "Quit Kestrol"},
    {"[Alt+M]: ", "Toggle multiline"}, {"[Tab]..: ", "Toggle your_temp"},
};

constexpr HelpLine kRightLines[] = {
    {"[Home]...: ", "Move to top"},      {"[End]....: ", "Move to end"},
    {"[P-Up]...: ", "One screen up"},    {"[P-Down].: ", "One screen down"},
    {"[Space]..: ", "Tag/Untag file"},   {"[Ins]....: ", "Tag/Untag all"},
    {"*........: ", "Tag/Untag all"},    {"[Enter]..: ", "Move into subdir"},
    {"[->].....: ", "Move into subdir"}, {"[Esc]....: ", "One subdir back"},
    {"[<-].....: ", "One subdir back"},  {"[B-Space]: ", "Back to root"},
};

// The keys of the search, on a strip of their own just below the box: the box's 24 lines are
// all taken.
constexpr HelpLine kSearchHint[] = {{"[/] [Alt+S]: ", "Search all areas"},
                                    {"[n] [F7]: ", "Search again"}};
constexpr int kSearchHintGap = 2;

void WriteSearchHint(TextScreen& s, const BoxPlace& box) {
  const int row = box.bottom() + 1;
  if (row > s.geometry().ListBottom()) return;
  int width = 2 + kSearchHintGap;  // a blank at each end
  for (const HelpLine& l : kSearchHint)
    width += static_cast<int>(std::string_view(l.label).size() + std::string_view(l.text).size());
  s.GotoXY(box.left + (box.width - width) / 2, row);
  s.TextColor(color::LightGray);
  s.Write(' ');
  for (const HelpLine& l : kSearchHint) {
    if (&l != kSearchHint) s.Write(std::string(kSearchHintGap, ' '));
    s.TextColor(color::White);
    s.Write(l.label);
    s.TextColor(color::LightGray);
    s.Write(l.text);
  }
  s.Write(' ');
}

void WriteColumn(TextScreen& s, int col, int row, const HelpLine (&lines)[12]) {
  for (const HelpLine& l : lines) {
    s.GotoXY(col, row++);
    s.TextColor(color::White);
    s.Write(l.label);
    s.TextColor(color::LightGray);
    s.Write(l.text);
  }
}

}  // namespace

void HelpScreen(TextScreen& s) {
  ScreenGuard guard(s);
  const BoxPlace box = s.geometry().HelpBox();
  DrawBox(s, box);
  s.TextBackground(color::Blue);
  s.TextColor(color::White);
  s.GotoXY(box.left + 3, box.top);
  s.Write(" Help ");
  s.TextBackground(color::Red);
  s.TextColor(color::LightRed);
  s.GotoXY(box.left + 2, box.top);
  s.Write(cp437::TeeLeft);
  s.GotoXY(box.left + 9, box.top);
  s.Write(cp437::TeeRight);
  const int firstRow = box.top + kFirstRowBelowTop;
  WriteColumn(s, box.left + kLeftColAfterLeft, firstRow, kLeftLines);
  WriteColumn(s, box.left + kRightColAfterLeft, firstRow, kRightLines);
  WriteSearchHint(s, box);
  // Codes as ReadKey delivers them: the 0 of an extended key and F1's scan code, which ';'
  // shares, keep the help open.
  int code = 0;
  do {
    code = s.ReadKey();
  } while (code == Key::kExtendedLead || code == key::F1.code());
  s.TextBackground(color::Black);
}

}  // namespace kestrol
