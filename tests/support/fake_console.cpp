#include "support/fake_console.hpp"

#include <gtest/gtest.h>

namespace kestrol::testing {

void FakeConsole::Present(const CellGrid& grid, const CursorState& c) {
  presented = grid;
  cursor = c;
  ++presents;
}

int FakeConsole::ReadKey() {
  for (;;) {
    const Input in = ReadInput(false);
    if (in.kind == Input::Kind::Code) return in.code;
  }
}

Input FakeConsole::ReadInput(bool resizes) {
  for (;;) {
    if (keys_.empty()) {
      ADD_FAILURE() << "FakeConsole: the program asked for a key and none was queued";
      throw KeysExhausted{};
    }
    Input in = keys_.front();
    keys_.pop_front();
    if (in.kind != Input::Kind::Resize) return in;
    // As a terminal does: the new height holds from now on, whoever reads.
    rows_ = in.code;
    cols_ = in.mouse.col == 0 ? kScreenCols : in.mouse.col;
    if (resizes) return Input::Resize();
  }
}

bool FakeConsole::KeyPressed() {
  for (const Input& in : keys_)
    if (in.kind == Input::Kind::Code) return true;
  return false;
}

}  // namespace kestrol::testing
