#include "screen/key_decoder.hpp"

#include <algorithm>

#include "screen/cp437.hpp"

namespace kestrol {
namespace {

constexpr char kEscByte = 0x1B;
// A sequence longer than this is no key; it is dropped instead of waited on.
constexpr std::size_t kMaxSequence = 32;

// Final bytes shared by CSI and SS3: arrows, Home, End, F1-F4.
std::optional<Key> CursorKey(char final) {
  switch (final) {
    case 'A':
      return key::Up;
    case 'B':
      return key::Down;
    case 'C':
      return key::Right;
    case 'D':
      return key::Left;
    case 'H':
      return key::Home;
    case 'F':
      return key::End;
    case 'P':
      return key::F1;
    case 'Q':
      return key::F2;
    case 'R':
      return key::F3;
    case 'S':
      return key::F4;
    default:
      return std::nullopt;
  }
}

// ESC [ n ~ keys.
std::optional<Key> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return key::Home;
    case 4:
    case 8:
      return key::End;
    case 2:
      return key::Ins;
    case 3:
      return key::Del;
    case 5:
      return key::PgUp;
    case 6:
      return key::PgDn;
    case 11:
      return key::F1;
    case 12:
      return key::F2;
    case 13:
      return key::F3;
    case 14:
      return key::F4;
    case 15:
      return key::F5;
    case 17:
      return key::F6;
    case 18:
      return key::F7;
    case 19:
      return key::F8;
    case 20:
      return key::F9;
    case 21:
      return key::F10;
    case 23:
      return key::F11;
    case 24:
      return key::F12;
    default:
      return std::nullopt;
  }
}

// The Linux console's F1-F5: ESC [ [ A..E.
std::optional<Key> LinuxConsoleKey(char final) {
  constexpr Key kKeys[] = {key::F1, key::F2, key::F3, key::F4, key::F5};
  if (final < 'A' || final > 'E') return std::nullopt;
  return kKeys[final - 'A'];
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::int64_t now_ms) {
  // Bytes that waited past the quiet time belong to no sequence with these new ones.
  Tick(now_ms);
  pending_.append(bytes);
  last_ = now_ms;
  Parse(false);
}

void KeyDecoder::Tick(std::int64_t now_ms) {
  if (!pending_.empty() && now_ms - last_ >= kEscQuietMs) Parse(true);
}

std::optional<std::int64_t> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return last_ + kEscQuietMs;
}

Input KeyDecoder::NextInput() {
  const Input in = out_.front();
  out_.pop_front();
  return in;
}

void KeyDecoder::Mouse(int button, int col, int row, bool press) {
  constexpr int kMotion = 32;
  constexpr int kWheel = 64;
  constexpr int kModifiers = 4 | 8 | 16;
  if (!press || (button & kMotion) != 0 || col < 1 || row < 1) return;
  const int b = button & ~kModifiers;
  MouseEvent m{MouseEvent::Action::Click, col, row};
  if (b == kWheel || b == kWheel + 1) {
    m.action = b == kWheel ? MouseEvent::Action::WheelUp : MouseEvent::Action::WheelDown;
    out_.push_back(Input::Mouse(m));
    return;
  }
  if (b != 0) return;  // the middle and right buttons, and the older form's release
  if (lastClick_ && lastClick_->col == col && lastClick_->row == row &&
      last_ - lastClickAt_ <= kDoubleClickMs) {
    m.action = MouseEvent::Action::DoubleClick;
    lastClick_.reset();  // a third press starts again
  } else {
    lastClick_ = m;
    lastClickAt_ = last_;
  }
  out_.push_back(Input::Mouse(m));
}

void KeyDecoder::Parse(bool settle) {
  while (!pending_.empty()) {
    std::size_t used = DecodeOne();
    if (used == 0) {
      if (!settle && pending_.size() < kMaxSequence) return;
      // Nothing more came: a lone ESC is the Esc key, ESC O is Alt+O, and any other
      // unfinished sequence or character is dropped. A sequence with no end in its first
      // kMaxSequence bytes is dropped that far, however its bytes came, and what follows is
      // read afresh.
      if (pending_[0] == kEscByte && pending_.size() == 1) {
        Emit(key::Esc);
      } else if (pending_[0] == kEscByte && pending_.size() == 2 && pending_[1] == 'O') {
        Emit(key::Alt('O'));
      }
      used = pending_[0] == kEscByte ? std::min(pending_.size(), kMaxSequence) : 1;
    }
    pending_.erase(0, used);
  }
}

std::size_t KeyDecoder::DecodeOne() {
  const auto c = static_cast<unsigned char>(pending_[0]);
  if (c == kEscByte) {
    if (pending_.size() < 2) return 0;
    const char next = pending_[1];
    if (next == '[') return DecodeCsi();
    if (next == 'O') return DecodeSs3();
    if (AltScanCode(next) != 0) {
      Emit(key::Alt(next));
      return 2;
    }
    // ESC ESC, or ESC before anything else: the Esc key, then the rest on its own.
    Emit(key::Esc);
    return 1;
  }
  switch (c) {
    case 3:
      Code(key::BreakCode);
      return 1;
    case 12:
      Code(key::RepaintCode);
      return 1;
    case 26:
      Code(key::SuspendCode);
      return 1;
    case '\r':
    case '\n':
      Emit(key::Enter);
      return 1;
    case 0x7F:
    case 0x08:
      Emit(key::Backspace);
      return 1;
    case 0:
      return 1;
    default:
      break;
  }
  if (c < 0x80) {
    Code(c);
    return 1;
  }
  return DecodeUtf8();
}

std::size_t KeyDecoder::DecodeCsi() {
  if (pending_.size() < 3) return 0;
  if (pending_[2] == '[') {
    if (pending_.size() < 4) return 0;
    if (const auto k = LinuxConsoleKey(pending_[3])) Emit(*k);
    return 4;
  }
  if (pending_[2] == 'M') {
    // The older mouse report: three raw bytes follow, whatever their values.
    constexpr std::size_t kLength = 6;
    if (pending_.size() < kLength) return 0;
    auto value = [&](std::size_t i) { return static_cast<unsigned char>(pending_[i]) - 32; };
    const int button = value(3);
    Mouse(button, value(4), value(5), (button & 3) != 3);
    return kLength;
  }
  std::size_t i = 2;
  while (i < pending_.size() && i < kMaxSequence) {
    const auto b = static_cast<unsigned char>(pending_[i]);
    if (b >= 0x40 && b <= 0x7E) break;   // final byte
    if (b < 0x20 || b > 0x3F) return i;  // not a sequence after all: drop what was seen
    ++i;
  }
  if (i == pending_.size() || i == kMaxSequence) return 0;
  const std::string_view params(pending_.data() + 2, i - 2);
  const char final = pending_[i];
  const bool privateParams = !params.empty() && params[0] >= '<' && params[0] <= '?';
  if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm')) {
    // The SGR mouse report: button ; column ; row.
    int values[3] = {0, 0, 0};
    std::size_t n = 0;
    bool wellFormed = true;
    for (char p : params.substr(1)) {
      if (p == ';') {
        if (++n == 3) break;
      } else if (p >= '0' && p <= '9') {
        if (values[n] < 100000) values[n] = values[n] * 10 + (p - '0');
      } else {
        wellFormed = false;  // no terminal reports a press that way
      }
    }
    if (n == 2 && wellFormed) Mouse(values[0], values[1], values[2], final == 'M');
  } else if (!privateParams) {
    int first = 0;
    for (char p : params) {
      if (p < '0' || p > '9') break;
      first = first * 10 + (p - '0');
      if (first > 1000) break;
    }
    std::optional<Key> k;
    if (final == '~' && first == 18 && params.ends_with(";2")) {
      k = key::ShiftF7;
    } else if (final == '~') {
      k = TildeKey(first);
    } else if (final == 'Z') {
      k = key::ShiftTab;
    } else {
      k = CursorKey(final);
    }
    if (k) Emit(*k);
  }
  return i + 1;
}

std::size_t KeyDecoder::DecodeSs3() {
  std::size_t i = 2;
  // Some terminals put a modifier digit between ESC O and the final byte.
  while (i < pending_.size() && i < kMaxSequence && pending_[i] >= '0' && pending_[i] <= '9') ++i;
  if (i == pending_.size() || i == kMaxSequence) return 0;
  const char final = pending_[i];
  if (const auto k = CursorKey(final)) {
    Emit(*k);
  } else if (final == 'M') {
    Emit(key::Enter);  // keypad Enter in application mode
  } else if (final >= 'j' && final <= 'y') {
    // Keypad in application mode: * + , - . / and the digits.
    static constexpr char kPad[] = "*+,-./0123456789";
    Code(static_cast<unsigned char>(kPad[final - 'j']));
  }
  return i + 1;
}

std::size_t KeyDecoder::DecodeUtf8() {
  const auto lead = static_cast<unsigned char>(pending_[0]);
  std::size_t len = 0;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    cp = lead & 0x07;
  } else {
    return 1;  // not a lead byte
  }
  for (std::size_t k = 1; k < len; ++k) {
    if (k >= pending_.size()) return 0;
    const auto b = static_cast<unsigned char>(pending_[k]);
    if ((b & 0xC0) != 0x80) return k;  // broken character: drop it, keep the byte that broke it
    cp = (cp << 6) | (b & 0x3F);
  }
  if (const auto byte = Cp437FromUnicode(cp)) Code(*byte);
  return len;
}

}  // namespace kestrol
