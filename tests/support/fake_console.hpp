// FakeConsole: replays queued key codes, mouse actions and resizes, and keeps what was
// presented. Reading from an empty queue fails the test instead of hanging.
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
  Input ReadInput(bool resizes) override;
  int Rows() const override { return rows_; }
  int Cols() const override { return ScreenColsFor(cols_); }
  bool HandOver(const std::function<void()>& other) override {
    ++handOvers;
    other();
    return true;
  }
  bool CopyToClipboard(std::string_view text) override {
    if (!takesClipboard) return false;
    copied.emplace_back(text);
    return true;
  }
  bool KeyPressed() override;
  void PollKeys() override {
    if (++polls == breakAtPoll) throw BreakPressed{};
  }
  // Only the key at the front has been typed: those queued behind it come after it is read.
  bool TakeKey(int code) override {
    PollKeys();
    if (keys_.empty() || keys_.front().kind != Input::Kind::Code || keys_.front().code != code)
      return false;
    keys_.pop_front();
    return true;
  }
  void Sound(int hertz) override { tones.push_back(hertz); }
  void Delay(int ms) override { delays.push_back(ms); }
  void NoSound() override { ++silences; }

  // The terminal's height and width the console starts with (before any TextScreen is made
  // on it); the screen is as wide as ScreenColsFor says.
  explicit FakeConsole(int rows = kScreenRows, int cols = kScreenCols) : rows_(rows), cols_(cols) {}

  // Queues codes as ReadKey returns them: plain characters, or 0 followed by a scan code.
  void Keys(std::initializer_list<int> codes) {
    for (int c : codes) Code(c);
  }
  void Code(int code) { keys_.push_back(Input::Code(code)); }
  // A whole key press: its character, or 0 and its scan code.
  void Press(Key k) {
    if (k.extended()) Code(Key::kExtendedLead);
    Code(k.code());
  }
  // A mouse action, read by ReadInput and passed over by ReadKey.
  void Mouse(MouseEvent::Action action, int col, int row) {
    keys_.push_back(Input::Mouse({action, col, row}));
  }
  // The terminal becomes `rows` tall when the program reads this far.
  void ResizeTo(int rows, int cols = kScreenCols) {
    Input in = Input::Resize();
    in.code = rows;
    in.mouse.col = cols;
    keys_.push_back(in);
  }
  void Press(std::initializer_list<Key> keys) {
    for (Key k : keys) Press(k);
  }
  void Text(const std::string& s) {
    for (unsigned char c : s) Code(c);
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
  int handOvers = 0;
  bool takesClipboard = false;  // as a terminal that takes OSC 52
  std::vector<std::string> copied;

 private:
  int rows_;
  int cols_;
  std::deque<Input> keys_;  // a Resize carries its height in `code`, its width in mouse.col
};

}  // namespace kestrol::testing
