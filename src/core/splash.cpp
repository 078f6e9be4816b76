#include "core/splash.hpp"

#include "model/version.hpp"
#include "screen/draw.hpp"

namespace kestrol {

void ShowSplash(TextScreen& s) {
  s.TextBackground(color::Red);
  DrawBox(s, 15, 7, 50, 11);
  s.TextColor(color::White);
  s.GotoXY(33, 8);
  s.Write("Kestrol ");
  s.Write(kVersion);
  s.GotoXY(29, 9);
  s.Write("BBS Offline Kestroller");
  s.GotoXY(28, 11);
  s.Write(kSplashCredit);
  DrawEmptyBar(s, kSplashBarCol, kSplashBarRow);
  s.TextBackground(color::Black);
}

}  // namespace kestrol
