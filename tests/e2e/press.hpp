// Typing into the program the way a user does: a key, then its effect on the screen.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {

// Sends the keys and waits until the screen shows the text.
inline ::testing::AssertionResult Press(PtyRun& run, std::string_view keys,
                                        std::string_view shows) {
  run.Send(keys);
  if (!run.WaitForText(shows))
    return ::testing::AssertionFailure() << "no \"" << shows << "\" on the screen:\n"
                                         << run.ScreenText();
  // The rest of the frame, so that cells read next are settled.
  run.WaitQuiet(30);
  return ::testing::AssertionSuccess();
}

// Sends the keys and waits until the text has left the screen, as when they close a box.
inline ::testing::AssertionResult PressAway(PtyRun& run, std::string_view keys,
                                            std::string_view leaves) {
  run.Send(keys);
  const std::string text(leaves);
  if (!run.WaitUntil(
          [&](const PtyRun& r) { return r.ScreenText().find(text) == std::string::npos; }))
    return ::testing::AssertionFailure() << "\"" << leaves << "\" stays on the screen:\n"
                                         << run.ScreenText();
  run.WaitQuiet(30);
  return ::testing::AssertionSuccess();
}

// A lone Esc, then the quiet that tells it from the start of a sequence.
inline void PressEsc(PtyRun& run) {
  run.Send(key::kEsc);
  run.WaitQuiet(100);
}

}  // namespace kestrol::e2e
