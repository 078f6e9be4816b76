// How long work (reading the whole list, a line per tagged file) tells how far it has come,
// without knowing who shows it or whether anyone does.
//
// The work calls the function with the amount done so far and the amount the whole work comes
// to: after each step, or, where steps are cheap (a line of the list), only once `done` reaches
// the amount the last call returned. The answer is the least amount done at which telling again
// can change what is shown; work that tells after every step ignores it. The first call may
// tell 0 done, only to learn when to tell next. An empty function is never called.
#pragma once

#include <functional>

namespace kestrol {

using ProgressFn = std::function<double(double done, double total)>;

}  // namespace kestrol
