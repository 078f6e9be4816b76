// KeyDecoder: the bytes a terminal sends for keys, turned into the codes a PC keyboard gives.
//
// A plain key yields its character; an extended key yields 0 and then its scan code, so the
// codes come out exactly as ReadKey returns them one at a time (the key table, screen/keys.hpp,
// names them). Accepted encodings:
//
//   F1-F4       ESC O P..S, ESC [11~..14~, ESC [[A..D, ESC [1;m P..S    0,59-62
//   F5 F6       ESC [15~, ESC [[E; ESC [17~                            0,63; 0,64
//   F7-F10      ESC [18~..21~                                          0,65-68
//   arrows      ESC [A..D, ESC O A..D, ESC [1;m A..D   Up 72 Down 80 Right 77 Left 75
//   Home End    ESC [H ESC O H ESC [1~ ESC [7~; ESC [F ESC O F ESC [4~ ESC [8~    0,71; 0,79
//   Ins Del PgUp PgDn   ESC [2~ [3~ [5~ [6~                             0,82 83 73 81
//   Shift+Tab   ESC [Z                                                 0,15
//   Alt+letter  ESC letter, either case                                0,PC scan code
//   Esc         ESC with nothing after it for kEscQuietMs; ESC ESC is Esc, then the rest  27
//   Enter       CR or LF, ESC O M                                      13
//   Backspace   DEL or BS                                              8
//
// Modifiers in ESC [1;m sequences are ignored. Other CSI and SS3 sequences are swallowed
// whole. Other UTF-8 characters become their code page 437 byte, or nothing when the page has
// no such glyph. Byte 3 (Ctrl+C) yields key::BreakCode, byte 26 (Ctrl+Z) key::SuspendCode and
// byte 12 (Ctrl+L) key::RepaintCode; NUL is dropped.
//
// Mouse reports, in both forms a terminal sends them: SGR, ESC [ < b ; col ; row M (m for a
// release), and the older ESC [ M followed by three bytes, each 32 more than the button, the
// column and the row. A press of the left button is a Click, or a DoubleClick when it follows
// a Click on the same cell within kDoubleClickMs; the wheel's buttons (64 and 65) are WheelUp
// and WheelDown. Releases, motion and the other buttons yield nothing; modifiers are ignored.
//
// The decoder does no I/O: the caller feeds what it read with the time it read it, and calls
// Tick when Deadline passes without more bytes, which is when a lone ESC becomes Esc.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "screen/console.hpp"
#include "screen/keys.hpp"

namespace kestrol {

class KeyDecoder {
 public:
  static constexpr int kEscQuietMs = 25;
  static constexpr int kDoubleClickMs = 400;

  // Bytes read from the terminal at now_ms (any steady clock in milliseconds).
  void Feed(std::string_view bytes, std::int64_t now_ms);
  // Settles bytes that waited for a continuation that never came within the quiet time.
  void Tick(std::int64_t now_ms);
  // When Tick should run if no further byte arrives; nothing when no byte is waiting.
  std::optional<std::int64_t> Deadline() const;

  // Key codes (-3 .. 255) and mouse actions, in the order they came.
  bool HasInput() const { return !out_.empty(); }
  Input NextInput();  // only when HasInput()

 private:
  void Parse(bool settle);
  // Decodes the front of pending_: bytes consumed, or 0 when it needs more bytes.
  std::size_t DecodeOne();
  std::size_t DecodeCsi();
  std::size_t DecodeSs3();
  std::size_t DecodeUtf8();
  // A mouse report's button byte (without the 32 of the older form), its cell, and whether it
  // is a press.
  void Mouse(int button, int col, int row, bool press);
  // The key's codes as ReadKey delivers them.
  void Emit(Key k) {
    if (k.extended()) Code(Key::kExtendedLead);
    Code(k.code());
  }
  void Code(int c) { out_.push_back(Input::Code(c)); }

  std::string pending_;
  std::int64_t last_ = 0;
  std::deque<Input> out_;
  // The last Click, which a second press on its cell makes a DoubleClick.
  std::optional<MouseEvent> lastClick_;
  std::int64_t lastClickAt_ = 0;
};

}  // namespace kestrol
