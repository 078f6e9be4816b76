// The benchmarks' terminal: shows nothing and answers every key read with Enter (the save box
// waits for one key at its end).
#pragma once

#include "screen/console.hpp"

namespace kestrol::bench {

class NullConsole : public Console {
 public:
  void Present(const CellGrid&, const CursorState&) override {}
  int ReadKey() override { return 13; }
  bool KeyPressed() override { return false; }
  void Sound(int) override {}
  void Delay(int) override {}
  void NoSound() override {}
};

}  // namespace kestrol::bench
