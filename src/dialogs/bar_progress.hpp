// Long work's progress shown on the 30-cell bar of a dialog or of the splash, or of a box of
// its own that only long work draws.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/progress.hpp"
#include "screen/draw.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

// A ProgressFn that fills the bar at `at` as ProgressBar does, in the screen's attribute
// at each call, for the total that the work tells first; it answers with the bar's NextDue. The
// bar is only made by the first telling, so work that tells nothing draws nothing.
ProgressFn BarProgress(TextScreen& s, CellPos at);

// Work that is quick on a small list and long on a large one ('*', the loading of a view): a
// box with a 30-cell bar where the tree's box stands, drawn only once the work has run
// kBarDelay, so that quick work draws nothing at all. The screen under the box comes back
// when the work ends.
inline constexpr std::chrono::milliseconds kBarDelay{100};

class DelayedBar {
 public:
  using Now = std::function<std::chrono::steady_clock::time_point()>;

  // `title` stands on the box's top border. Work that may stop says "Esc stops" on its bottom
  // border and stops at an Esc; `now` is the clock (tests give their own).
  DelayedBar(TextScreen& s, std::string_view title, bool stoppable, Now now = {});
  ~DelayedBar();
  DelayedBar(const DelayedBar&) = delete;
  DelayedBar& operator=(const DelayedBar&) = delete;

  // The progress, told every few thousand steps: the keyboard is looked at (a Ctrl+C ends the
  // program), the box drawn once kBarDelay has passed and its bar filled to `done` of
  // `total`. False once an Esc is waiting while the box stands, if the work may stop (one typed
  // just before the box too); work that ends before its box leaves an Esc for the next key
  // read, as it leaves other keys.
  bool Tell(double done, double total);
  bool Shown() const { return guard_.has_value(); }

 private:
  void Show(double total);

  TextScreen& s_;
  std::string title_;
  bool stoppable_;
  Now now_;
  std::chrono::steady_clock::time_point start_;
  std::optional<ScreenGuard> guard_;
  std::optional<ProgressBar> bar_;
  double due_ = 0;
};

}  // namespace kestrol
