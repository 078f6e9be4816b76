// The stack the program runs on.
//
// The terminal database reader below the screen takes more than 100 KB of stack on its own, so
// under a smaller stack limit (`ulimit -s 64`) the program could not even start. There the body
// runs on a thread of its own whose stack of kMainStackBytes the limit does not bound; the
// calling thread only waits for it, with every signal blocked, so that every signal reaches the
// body's thread as it would reach a program of one thread. Under an ample limit the body runs
// where it is called, as it always did.
#pragma once

#include <cstddef>
#include <functional>

namespace kestrol {

inline constexpr std::size_t kMainStackBytes = std::size_t{8} << 20;
// A stack limit under this runs the body on a thread of its own.
inline constexpr std::size_t kAmpleStackBytes = std::size_t{1} << 20;

// What `body` returns, run on a stack of at least kAmpleStackBytes when one can be had.
int RunOnAmpleStack(const std::function<int()>& body);

}  // namespace kestrol
