#include "app/splash.hpp"

#include "dialogs/bar_progress.hpp"
#include "filelist/dir_index.hpp"
#include "model/version.hpp"
#include "screen/draw.hpp"

namespace kestrol {

void ShowSplash(TextScreen& s) {
  // At 25 rows the box is columns 15-64, rows 7-17; the texts on rows 8, 9 and 11.
  const BoxPlace box = s.geometry().SplashBox();
  s.TextBackground(color::Red);
  DrawBox(s, box);
  s.TextColor(color::White);
  s.GotoXY(box.left + 18, box.top + 1);
  s.Write("Kestrol ");
  s.Write(kVersion);
  s.GotoXY(box.left + 14, box.top + 2);
  s.Write("BBS Offline Kestroller");
  s.GotoXY(box.left + 13, box.top + 4);
  s.Write(kSplashCredit);
  DrawEmptyBar(s, s.geometry().SplashBar());
  s.TextBackground(color::Black);
}

namespace {

// The screen's attribute put back on every way out of a bar's drawing.
struct AttrGuard {
  TextScreen& s;
  std::uint8_t saved;
  ~AttrGuard() { s.SetAttr(saved); }
};

// The half of `bar` a pass over a list fills: the first or the second.
ProgressFn HalfOf(const ProgressFn& bar, bool second) {
  return [bar, second](double done, double total) {
    const double from = second ? total : 0;
    return bar(from + done, 2 * total) - from;
  };
}

// Runs `build(progress, poll)` with the splash's bar in light blue; the attribute is kept.
template <class Build>
auto OnSplashBar(TextScreen& s, Build build) {
  const AttrGuard guard{s, s.attr()};
  s.TextColor(color::LightBlue);
  return build(BarProgress(s, s.geometry().SplashBar()), [&s] { s.PollKeys(); });
}

}  // namespace

void BuildIndexOnSplash(TextScreen& s, ListFile& list, ListFormat format, DirIndex& index,
                        const std::function<void(const ProgressFn&)>& then) {
  OnSplashBar(s, [&](const ProgressFn& bar, const InterruptPoll& poll) {
    BuildDirIndex(list, format, index, then ? HalfOf(bar, false) : bar, poll);
    if (then) then(HalfOf(bar, true));
  });
}

ProgressFn TaggedLstOnSplash(TextScreen& s) {
  ProgressFn bar;
  return [&s, bar](double done, double total) mutable -> double {
    if (total < kTaggedLstBarFrom) return total + 1;  // never again
    if (!bar) bar = BarProgress(s, s.geometry().SplashBar());
    const AttrGuard guard{s, s.attr()};
    s.TextColor(color::LightBlue);
    const double next = bar(done, total);
    s.PollKeys();
    return next;
  };
}

ListFormat DetectAndIndexOnSplash(TextScreen& s, ListFile& list, DirIndex& index) {
  return OnSplashBar(s, [&](const ProgressFn& progress, const InterruptPoll& poll) {
    return DetectAndBuildIndex(list, index, progress, poll);
  });
}

}  // namespace kestrol
