// A FakeConsole that keeps the grid shown at each key read, and a clock for Sessions in tests.
#pragma once

#include <vector>

#include "model/clock.hpp"
#include "support/fake_console.hpp"

namespace kestrol::testing {

class FixedClock : public Clock {
 public:
  Date Today() const override { return {}; }
};

// A FakeConsole that keeps the grid shown at each key read: frames[i] is the screen the
// program showed when it asked for the i-th code (or mouse action: ReadKey reads through
// ReadInput).
class RecordingConsole : public FakeConsole {
 public:
  using FakeConsole::FakeConsole;
  Input ReadInput(bool resizes) override {
    frames.push_back(presented);
    cursors.push_back(cursor);
    return FakeConsole::ReadInput(resizes);
  }
  std::vector<CellGrid> frames;
  std::vector<CursorState> cursors;
};

}  // namespace kestrol::testing
