#include "app/splash.hpp"

#include "dialogs/bar_progress.hpp"
#include "filelist/dir_index.hpp"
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

void BuildIndexOnSplash(TextScreen& s, ListFile& list, ListFormat format, DirIndex& index) {
  struct AttrGuard {
    TextScreen& s;
    std::uint8_t saved;
    ~AttrGuard() { s.SetAttr(saved); }
  } guard{s, s.attr()};
  s.TextColor(color::LightBlue);
  BuildDirIndex(list, format, index, BarProgress(s, kSplashBarCol, kSplashBarRow),
                [&s] { s.PollKeys(); });
}

}  // namespace kestrol
