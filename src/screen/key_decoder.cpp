#include "screen/key_decoder.hpp"

#include "screen/cp437.hpp"

namespace kestrol {
namespace {

constexpr char kEsc = 0x1B;
// A sequence longer than this is no key; it is dropped instead of waited on.
constexpr std::size_t kMaxSequence = 32;

constexpr int kF1 = 59, kF5 = 63, kF6 = 64;
constexpr int kUp = 72, kDown = 80, kRight = 77, kLeft = 75, kHome = 71, kEnd = 79;
constexpr int kIns = 82, kDel = 83, kPgUp = 73, kPgDn = 81, kBackTab = 15;
constexpr int kF11 = 133, kF12 = 134;

// Final bytes shared by CSI and SS3: arrows, Home, End, F1-F4.
int CursorKey(char final) {
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return kF1 + (final - 'P');
    default:
      return 0;
  }
}

// ESC [ n ~ keys.
int TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 4:
    case 8:
      return kEnd;
    case 2:
      return kIns;
    case 3:
      return kDel;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kF1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kF6 + (n - 17);
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      return 0;
  }
}

}  // namespace

int AltScanCode(char letter) {
  // The PC keyboard's scan codes, by row: QWERTYUIOP, ASDFGHJKL, ZXCVBNM.
  static constexpr int kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') return kScan[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kScan[letter - 'A'];
  return 0;
}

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

int KeyDecoder::NextCode() {
  const int c = codes_.front();
  codes_.pop_front();
  return c;
}

void KeyDecoder::Parse(bool settle) {
  while (!pending_.empty()) {
    std::size_t used = DecodeOne();
    if (used == 0) {
      if (!settle && pending_.size() < kMaxSequence) return;
      // Nothing more came: a lone ESC is the Esc key, ESC O is Alt+O, and any other
      // unfinished sequence or character is dropped.
      if (pending_[0] == kEsc && pending_.size() == 1) {
        codes_.push_back(27);
      } else if (pending_[0] == kEsc && pending_.size() == 2 && pending_[1] == 'O') {
        Extended(AltScanCode('O'));
      }
      used = pending_[0] == kEsc ? pending_.size() : 1;
    }
    pending_.erase(0, used);
  }
}

std::size_t KeyDecoder::DecodeOne() {
  const auto c = static_cast<unsigned char>(pending_[0]);
  if (c == kEsc) {
    if (pending_.size() < 2) return 0;
    const char next = pending_[1];
    if (next == '[') return DecodeCsi();
    if (next == 'O') return DecodeSs3();
    if (const int scan = AltScanCode(next)) {
      Extended(scan);
      return 2;
    }
    // ESC ESC, or ESC before anything else: the Esc key, then the rest on its own.
    codes_.push_back(27);
    return 1;
  }
  switch (c) {
    case 3:
      codes_.push_back(kBreak);
      return 1;
    case 26:
      codes_.push_back(kSuspend);
      return 1;
    case '\r':
    case '\n':
      codes_.push_back(13);
      return 1;
    case 0x7F:
    case 0x08:
      codes_.push_back(8);
      return 1;
    case 0:
      return 1;
    default:
      break;
  }
  if (c < 0x80) {
    codes_.push_back(c);
    return 1;
  }
  return DecodeUtf8();
}

std::size_t KeyDecoder::DecodeCsi() {
  if (pending_.size() < 3) return 0;
  if (pending_[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A..E.
    if (pending_.size() < 4) return 0;
    const char f = pending_[3];
    if (f >= 'A' && f <= 'E') Extended(kF1 + (f - 'A'));
    return 4;
  }
  std::size_t i = 2;
  while (i < pending_.size()) {
    const auto b = static_cast<unsigned char>(pending_[i]);
    if (b >= 0x40 && b <= 0x7E) break;   // final byte
    if (b < 0x20 || b > 0x3F) return i;  // not a sequence after all: drop what was seen
    ++i;
  }
  if (i == pending_.size()) return 0;
  const std::string_view params(pending_.data() + 2, i - 2);
  const char final = pending_[i];
  const bool privateParams = !params.empty() && params[0] >= '<' && params[0] <= '?';
  if (!privateParams) {
    int first = 0;
    for (char p : params) {
      if (p < '0' || p > '9') break;
      first = first * 10 + (p - '0');
      if (first > 1000) break;
    }
    int scan = 0;
    if (final == '~') {
      scan = TildeKey(first);
    } else if (final == 'Z') {
      scan = kBackTab;
    } else {
      scan = CursorKey(final);
    }
    if (scan) Extended(scan);
  }
  return i + 1;
}

std::size_t KeyDecoder::DecodeSs3() {
  std::size_t i = 2;
  // Some terminals put a modifier digit between ESC O and the final byte.
  while (i < pending_.size() && pending_[i] >= '0' && pending_[i] <= '9') ++i;
  if (i == pending_.size()) return 0;
  const char final = pending_[i];
  if (const int scan = CursorKey(final)) {
    Extended(scan);
  } else if (final == 'M') {
    codes_.push_back(13);  // keypad Enter in application mode
  } else if (final >= 'j' && final <= 'y') {
    // Keypad in application mode: * + , - . / and the digits.
    static constexpr char kPad[] = "*+,-./0123456789";
    codes_.push_back(static_cast<unsigned char>(kPad[final - 'j']));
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
  if (const auto byte = Cp437FromUnicode(cp)) codes_.push_back(*byte);
  return len;
}

}  // namespace kestrol
