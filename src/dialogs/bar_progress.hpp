// Long work's progress shown on the 30-cell bar of a dialog or of the splash.
#pragma once

#include "model/progress.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

// A ProgressFn that fills the bar at `at` as ProgressBar does, in the screen's attribute
// at each call, for the total that the work tells first; it answers with the bar's NextDue. The
// bar is only made by the first telling, so work that tells nothing draws nothing.
ProgressFn BarProgress(TextScreen& s, CellPos at);

}  // namespace kestrol
