#include "dialogs/bar_progress.hpp"

#include <memory>
#include <optional>

#include "screen/draw.hpp"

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
