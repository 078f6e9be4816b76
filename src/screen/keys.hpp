// The key table: a name for every key code the program knows, in one convention.
//
// A Key is one key press as one number. A plain key is its character code (0-255), as ReadKey
// returns it. An extended key, which ReadKey delivers as 0 followed by its scan code, is
// Key::kExtended + that scan code. The scan codes are the PC keyboard's: F1-F10 59-68, F11 and
// F12 133 and 134, the cursor block 71-83, Shift+Tab 15, and Alt with a letter the scan code of
// that letter's key (Q 16, F 33, X 45, N 49, M 50...).
//
// The browser reads whole key presses (TextScreen::ReadKeyPress). The dialogs take the codes one
// at a time as ReadKey delivers them and compare each with a key's code(): there the 0 that leads
// an extended key does nothing of its own, and a character whose code is some key's scan code
// acts as that key does (the letters K and M are 75 and 77, the scan codes of Left and Right).
#pragma once

namespace kestrol {

class Key {
 public:
  static constexpr int kExtended = 0x100;
  // ReadKey's first code for an extended key; the scan code follows.
  static constexpr int kExtendedLead = 0;

  static constexpr Key Char(unsigned char c) { return Key(c); }
  static constexpr Key Scan(int scan) { return Key(kExtended + scan); }

  constexpr bool extended() const { return value_ >= kExtended; }
  // The code ReadKey delivers last for this key: the character, or the scan code after the 0.
  constexpr int code() const { return extended() ? value_ - kExtended : value_; }
  constexpr int value() const { return value_; }
  friend constexpr bool operator==(Key, Key) = default;

 private:
  constexpr explicit Key(int value) : value_(value) {}
  int value_;
};

// The PC scan code of a letter's key (either case), or 0 for any other character.
constexpr int AltScanCode(char letter) {
  // By the keyboard's rows: QWERTYUIOP from 16, ASDFGHJKL from 30, ZXCVBNM from 44.
  constexpr int kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') return kScan[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kScan[letter - 'A'];
  return 0;
}

namespace key {

inline constexpr Key Backspace = Key::Char(8);
inline constexpr Key Tab = Key::Char(9);
inline constexpr Key Enter = Key::Char(13);
inline constexpr Key Esc = Key::Char(27);
inline constexpr Key Space = Key::Char(' ');
inline constexpr Key Star = Key::Char('*');
inline constexpr Key Slash = Key::Char('/');
inline constexpr Key SmallN = Key::Char('n');
inline constexpr Key CapitalN = Key::Char('N');
inline constexpr Key SmallV = Key::Char('v');
inline constexpr Key SmallY = Key::Char('y');

inline constexpr Key ShiftTab = Key::Scan(15);

inline constexpr Key F1 = Key::Scan(59);
inline constexpr Key F2 = Key::Scan(60);
inline constexpr Key F3 = Key::Scan(61);
inline constexpr Key F4 = Key::Scan(62);
inline constexpr Key F5 = Key::Scan(63);
inline constexpr Key F6 = Key::Scan(64);
inline constexpr Key F7 = Key::Scan(65);
inline constexpr Key F8 = Key::Scan(66);
inline constexpr Key F9 = Key::Scan(67);
inline constexpr Key F10 = Key::Scan(68);
inline constexpr Key ShiftF7 = Key::Scan(90);
inline constexpr Key F11 = Key::Scan(133);
inline constexpr Key F12 = Key::Scan(134);

inline constexpr Key Home = Key::Scan(71);
inline constexpr Key Up = Key::Scan(72);
inline constexpr Key PgUp = Key::Scan(73);
inline constexpr Key Left = Key::Scan(75);
inline constexpr Key Right = Key::Scan(77);
inline constexpr Key End = Key::Scan(79);
inline constexpr Key Down = Key::Scan(80);
inline constexpr Key PgDn = Key::Scan(81);
inline constexpr Key Ins = Key::Scan(82);
inline constexpr Key Del = Key::Scan(83);

// Alt with a letter, e.g. Alt('q').
constexpr Key Alt(char letter) {
  return Key::Scan(AltScanCode(letter));
}
inline constexpr Key AltF = Alt('F');
inline constexpr Key AltM = Alt('M');
inline constexpr Key AltN = Alt('N');
inline constexpr Key AltQ = Alt('Q');
inline constexpr Key AltS = Alt('S');
inline constexpr Key AltX = Alt('X');

// Not keys of the PC keyboard but what the terminal's break, suspend and repaint bytes (Ctrl+C,
// Ctrl+Z, Ctrl+L) decode to: codes outside ReadKey's range, which the console acts on before
// anyone reads them.
inline constexpr int BreakCode = -1;
inline constexpr int SuspendCode = -2;
inline constexpr int RepaintCode = -3;

}  // namespace key

}  // namespace kestrol
