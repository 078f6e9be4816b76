#include "dialogs/bar_progress.hpp"

#include <memory>
#include <optional>
#include <utility>

#include "screen/draw.hpp"
#include "screen/keys.hpp"

namespace kestrol {

ProgressFn BarProgress(TextScreen& s, CellPos at) {
  // Shared, since a ProgressFn is copied: every copy fills the same bar.
  auto bar = std::make_shared<std::optional<ProgressBar>>();
  return [&s, at, bar](double done, double total) {
    if (!*bar) bar->emplace(s, at, total);
    (*bar)->Update(done);
    return (*bar)->NextDue();
  };
}

}  // namespace kestrol

namespace kestrol {

DelayedBar::DelayedBar(TextScreen& s, std::string_view title, bool stoppable, Now now)
    : s_(s),
      title_(title),
      stoppable_(stoppable),
      now_(now ? std::move(now) : Now(&std::chrono::steady_clock::now)),
      start_(now_()) {}

DelayedBar::~DelayedBar() {
  if (!guard_) return;
  guard_.reset();
  s_.TextBackground(color::Black);
  s_.TextColor(color::Normal);
  s_.Present();
}

void DelayedBar::Show(double total) {
  guard_.emplace(s_);
  const BoxPlace box = s_.geometry().SearchBarBox();
  DrawBox(s_, box);
  DrawTitle(s_, box.left + 2, box.top, title_);
  if (stoppable_) DrawTitle(s_, box.left + box.width - 15, box.top + box.height - 1, " Esc stops ");
  s_.TextBackground(color::Red);
  s_.TextColor(color::White);
  DrawEmptyBar(s_, s_.geometry().SearchBar());
  s_.TextColor(color::LightBlue);
  bar_.emplace(s_, s_.geometry().SearchBar(), total);
  due_ = 0;
  s_.Present();
}

bool DelayedBar::Tell(double done, double total) {
  if (!guard_) {
    s_.PollKeys();
    if (now_() - start_ < kBarDelay) return true;
    Show(total);
  }
  if (done >= due_) {
    bar_->Update(done);
    due_ = bar_->NextDue();
  }
  return !stoppable_ || !s_.TakeKey(key::Esc.code());
}

}  // namespace kestrol
