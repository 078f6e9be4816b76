#include "dialogs/filespec_dialog.hpp"

#include <string>

#include "model/records.hpp"
#include "screen/draw.hpp"

namespace kestrol {

namespace {

constexpr int kBackspace = 8, kEnter = 13, kEsc = 27;
constexpr int kLeft = 75, kRight = 77, kDel = 83;
constexpr int kFieldCol = 34, kFieldRow = 13;

void DrawField(TextScreen& s, const std::string& copy, std::size_t pos) {
  s.TextBackground(color::Blue);
  s.TextColor(color::LightGray);
  s.GotoXY(kFieldCol, kFieldRow);
  s.Write(std::string(kFileSpecFieldMax, cp437::LightShade));
  s.TextColor(color::White);
  s.GotoXY(kFieldCol, kFieldRow);
  s.Write(copy);
  // pos counts from 1; the cursor stands on the character at pos.
  s.GotoXY(kFieldCol - 1 + static_cast<int>(pos), kFieldRow);
}

}  // namespace

void FileSpecDialog(TextScreen& s, Text80& fileSpec) {
  std::string copy = fileSpec.str();
  std::size_t pos = 1;
  int code = 0;
  {
    ScreenGuard guard(s);
    DrawBox(s, 25, 9, 30, 7);
    DrawTitle(s, 27, 9, " Filespec ");
    s.TextBackground(color::Red);
    s.TextColor(color::White);
    s.GotoXY(30, 11);
    s.Write("Filespec for viewing:");
    DrawField(s, copy, pos);
    ShowCursor(s);
    do {
      code = s.ReadKey();
      if (code == 0) {
        const int scan = s.ReadKey();
        if (scan == kLeft && pos > 1) --pos;
        if (scan == kRight && pos < copy.size() + 1) ++pos;
        if (scan == kDel && pos <= copy.size()) copy.erase(pos - 1, 1);
      } else if (code == kBackspace) {
        if (pos > 1) {
          --pos;
          copy.erase(pos - 1, 1);
        }
      } else if (code >= 33 && code <= 255) {
        if (copy.size() < kFileSpecFieldMax) {
          copy.insert(pos - 1, 1, static_cast<char>(code));
          ++pos;
        }
      }
      DrawField(s, copy, pos);
    } while (code != kEnter && code != kEsc);
    if (code == kEnter) fileSpec = copy;
    HideCursor(s);
    s.TextBackground(color::Black);
    s.TextColor(color::Highlight);
  }
}

}  // namespace kestrol
