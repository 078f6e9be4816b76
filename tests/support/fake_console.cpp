#include "support/fake_console.hpp"

#include <gtest/gtest.h>

namespace kestrol::testing {

void FakeConsole::Present(const CellGrid& grid, const CursorState& c) {
  presented = grid;
  cursor = c;
  ++presents;
}

int FakeConsole::ReadKey() {
  if (keys_.empty()) {
    ADD_FAILURE() << "FakeConsole: the program asked for a key and none was queued";
    throw KeysExhausted{};
  }
  const int k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace kestrol::testing
