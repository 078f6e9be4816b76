#include "dialogs/help_screen.hpp"

#include "model/records.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

namespace {

struct HelpLine {
  const char* label;
  const char* text;
};

constexpr int kFirstRow = 8;
constexpr int kLeftCol = 12, kRightCol = 40;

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

void WriteColumn(TextScreen& s, int col, const HelpLine (&lines)[12]) {
  int row = kFirstRow;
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
  DrawBox(s, 10, 6, 60, 16);
  s.TextBackground(color::Blue);
  s.TextColor(color::White);
  s.GotoXY(13, 6);
  s.Write(" Help ");
  s.TextBackground(color::Red);
  s.TextColor(color::LightRed);
  s.GotoXY(12, 6);
  s.Write(cp437::TeeLeft);
  s.GotoXY(19, 6);
  s.Write(cp437::TeeRight);
  WriteColumn(s, kLeftCol, kLeftLines);
  WriteColumn(s, kRightCol, kRightLines);
  // Codes as ReadKey delivers them: the 0 of an extended key and F1's scan code, which ';'
  // shares, keep the help open.
  int code = 0;
  do {
    code = s.ReadKey();
  } while (code == Key::kExtendedLead || code == key::F1.code());
  s.TextBackground(color::Black);
}

}  // namespace kestrol
