// Letting the user break into a long loop.
//
// The screen layer hands the loops below it a plain function object that looks at the
// keyboard without waiting: a Ctrl+C there ends the program at once, the terminal restored,
// exit code 130, as it does in a key read; any other key waits for the next key read. A loop
// counts its steps through PollEvery, which calls the function once every kPollSteps steps, so
// that a step costs an increment and the tty is asked a few hundred times a second at most.
#pragma once

#include <functional>

namespace kestrol {

using InterruptPoll = std::function<void()>;

inline constexpr unsigned kPollSteps = 4096;

class PollEvery {
 public:
  // Keeps a reference: `poll` must outlive this. An empty function is never called.
  explicit PollEvery(const InterruptPoll& poll, unsigned steps = kPollSteps)
      : poll_(poll ? &poll : nullptr), steps_(steps) {}

  void Step() {
    if (poll_ != nullptr && ++count_ >= steps_) {
      count_ = 0;
      (*poll_)();
    }
  }

 private:
  const InterruptPoll* poll_;
  unsigned steps_;
  unsigned count_ = 0;
};

}  // namespace kestrol
