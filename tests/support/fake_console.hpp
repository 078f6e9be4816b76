// FakeConsole: replays queued key codes and keeps what was presented. Reading from an empty
// queue fails the test instead of hanging.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "screen/console.hpp"
#include "screen/keys.hpp"

namespace kestrol::testing {

// Thrown when a test runs out of keys; the test that queued too few fails.
struct KeysExhausted {};
// Thrown by PollKeys at the poll a test chose: the break key pressed during a long loop.
struct BreakPressed {};

class FakeConsole : public Console {
 public:
  void Present(const CellGrid& grid, const CursorState& cursor) override;
  int ReadKey() override;
  bool KeyPressed() override { return !keys_.empty(); }
  void PollKeys() override {
    if (++polls == breakAtPoll) throw BreakPressed{};
  }
  // Only the key at the front has been typed: those queued behind it come after it is read.
  bool TakeKey(int code) override {
    PollKeys();
    if (keys_.empty() || keys_.front() != code) return false;
    keys_.pop_front();
    return true;
  }
  void Sound(int hertz) override { tones.push_back(hertz); }
  void Delay(int ms) override { delays.push_back(ms); }
  void NoSound() override { ++silences; }

  // Queues codes as ReadKey returns them: plain characters, or 0 followed by a scan code.
  void Keys(std::initializer_list<int> codes) { keys_.insert(keys_.end(), codes); }
  void Code(int code) { keys_.push_back(code); }
  // A whole key press: its character, or 0 and its scan code.
  void Press(Key k) {
    if (k.extended()) keys_.push_back(Key::kExtendedLead);
    keys_.push_back(k.code());
  }
  void Press(std::initializer_list<Key> keys) {
    for (Key k : keys) Press(k);
  }
  void Text(const std::string& s) {
    for (unsigned char c : s) keys_.push_back(c);
  }
  std::size_t pending() const { return keys_.size(); }

  CellGrid presented;  // the grid as last presented
  CursorState cursor;
  int presents = 0;
  int polls = 0;
  int breakAtPoll = 0;  // the poll that meets a break key; 0 for none
  std::vector<int> tones;
  std::vector<int> delays;
  int silences = 0;

 private:
  std::deque<int> keys_;
};

}  // namespace kestrol::testing
