// PCBoard lists: an area's title line (a bracket title "=====[ DIR-4  DOS UTILITIES ]=====",
// a chevron title "<< title >>", a title framed by two rules, or the last text line above the
// column line), confirmed by the column line or the first file line after it; file lines with
// the name at column 1, the size in bytes ending at 21 and the date at 24; continuation lines
// indented far, often behind a '|'. Paged lists repeat the header on every page: a header of the
// same path as the one before is the same area. Free text between and inside areas is the
// board's and becomes no entry.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kinds/family_lines.hpp"
#include "kinds/registry.hpp"

namespace kestrol {

namespace {

enum class Cls { Blank, Title, Rule, Column, File, Page, Indented, Continuation, Text };

bool IsDash(char c) {
  return c == '=' || c == '-';
}
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\v';
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool StartsNoCase(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() < at + word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Lower(text[at + i]) != word[i]) return false;
  }
  return true;
}

// "  ===[ title ]=====": blanks, at least 3 of '=' or '-', '[', the title, ']', at least 3 of
// '=' or '-', then only those and blanks.
bool BracketTitle(std::string_view b, std::string_view& title) {
  std::size_t i = LeadingBlanks(b);
  const std::size_t dashes = i;
  while (i < b.size() && IsDash(b[i])) ++i;
  if (i - dashes < 3 || i >= b.size() || b[i] != '[') return false;
  const std::size_t open = i;
  for (std::size_t close = b.find(']', open + 1); close != std::string_view::npos;
       close = b.find(']', close + 1)) {
    std::size_t j = close + 1;
    while (j < b.size() && IsDash(b[j])) ++j;
    if (j - close - 1 < 3) continue;
    if (b.find_first_not_of("=- ", j) != std::string_view::npos) continue;
    title = TrimBlanks(b.substr(open + 1, close - open - 1));
    return !title.empty();
  }
  return false;
}

// "  << title >>  ".
bool ChevronTitle(std::string_view b, std::string_view& title) {
  const std::string_view t = TrimBlanks(b);
  if (t.size() < 5 || !t.starts_with("<<") || !t.ends_with(">>")) return false;
  const std::string_view inner = t.substr(2, t.size() - 4);
  title = TrimBlanks(inner);
  if (title.empty()) title = inner.substr(0, 1);  // "<<  >>": a title of a blank, no path
  return true;
}

// At least 10 of '=' or '-', blanks between them allowed.
bool Rule(std::string_view b) {
  const std::string_view t = TrimBlanks(b);
  if (t.size() < 10) return false;
  std::size_t dashes = 0;
  for (char c : t) {
    if (IsDash(c)) {
      ++dashes;
    } else if (c != ' ') {
      return false;
    }
  }
  return dashes >= 10;
}

// "Filename  Size  Date ...", "File Name Size Date", "Name Size Date", in any case and spacing.
bool ColumnLine(std::string_view b) {
  char words[24];
  std::size_t n = 0;
  for (std::size_t i = LeadingBlanks(b); i < b.size() && n < sizeof words; ++i) {
    if (b[i] == ' ' && n > 0 && words[n - 1] == ' ') continue;
    words[n++] = Lower(b[i]);
  }
  const std::string_view w(words, n);
  return w.starts_with("filename size date") || w.starts_with("file name size date") ||
         w.starts_with("name size date");
}

// `text` up to `end` ends with "page", blanks, one of - : # ., blanks; "page" at the start or
// after a blank.
bool EndsWithPageWord(std::string_view s, std::size_t end) {
  while (end > 0 && IsSpace(s[end - 1])) --end;
  for (int withSign = 0; withSign < 2; ++withSign) {
    std::size_t e = end;
    if (withSign == 1) {
      if (e == 0 || std::string_view("-:#.").find(s[e - 1]) == std::string_view::npos) break;
      --e;
      while (e > 0 && IsSpace(s[e - 1])) --e;
    }
    if (e >= 4 && StartsNoCase(s, e - 4, "page") && (e == 4 || IsSpace(s[e - 5]))) return true;
  }
  return false;
}

// A page footer: "... Page 3", "Page - 1", "page 2 of 9".
bool PageLine(std::string_view b) {
  const std::string_view s = TrimBlanks(b);
  std::size_t i = s.size();
  while (i > 0 && IsDigit(s[i - 1])) --i;
  if (i == s.size()) return false;
  if (EndsWithPageWord(s, i)) return true;
  // "... of 9": the page's own number before it.
  std::size_t j = i;
  while (j > 0 && IsSpace(s[j - 1])) --j;
  if (j == i || j < 2 || !StartsNoCase(s, j - 2, "of")) return false;
  j -= 2;
  const std::size_t ws = j;
  while (j > 0 && IsSpace(s[j - 1])) --j;
  if (j == ws) return false;
  const std::size_t digits = j;
  while (j > 0 && IsDigit(s[j - 1])) --j;
  return j < digits && EndsWithPageWord(s, j);
}

Cls Classify(std::string_view b, std::string_view& title, int& shift) {
  // A file line is none of the classes tried after it, and most lines are file lines.
  shift = PcbFileShift(b);
  if (shift >= 0) return Cls::File;
  const std::size_t lead = LeadingBlanks(b);
  if (lead == b.size()) return Cls::Blank;
  // Each class begins (after blanks) with its own characters: the others are not tried.
  const char c = b[lead];
  if (IsDash(c)) {
    if (BracketTitle(b, title)) return Cls::Title;
    if (Rule(b)) return Cls::Rule;
  }
  if (c == '<' && ChevronTitle(b, title)) return Cls::Title;
  const char lower = Lower(c);
  if ((lower == 'f' || lower == 'n') && ColumnLine(b)) return Cls::Column;
  const std::string_view trimmed = TrimBlanks(b);
  if (IsDigit(trimmed.back()) && PageLine(b)) return Cls::Page;
  if (lead >= kContinuationLead) return Cls::Indented;
  return Cls::Text;
}

bool IsKeyword(std::string_view t, std::size_t at, std::size_t& end) {
  using namespace std::string_view_literals;
  const char first = at < t.size() ? Lower(t[at]) : ' ';
  if (first != 'd' && first != 'a') return false;  // most words of a title: none of them
  for (std::string_view word : {"directory"sv, "dir"sv, "area"sv}) {
    if (!StartsNoCase(t, at, word)) continue;
    end = at + word.size();
    const char next = end < t.size() ? Lower(t[end]) : ' ';
    if (next >= 'a' && next <= 'z') continue;
    return true;
  }
  return false;
}

// The path of a title: "DIR-4 DOS UTILITIES" is area 4 "DOS UTILITIES", "Main Board
// Directory 01 - MS-DOS Utilities" area 01 "MS-DOS Utilities"; a title without a keyword and
// number is the name alone. Into `path`, the title's blank runs made one in `t`.
void TitlePath(std::string_view title, std::string& t, std::string& path) {
  title = TrimBlanks(title);
  t.resize(title.size());
  std::size_t n = 0;
  for (char c : title) {
    if (c == ' ' && n > 0 && t[n - 1] == ' ') continue;
    t[n++] = c;
  }
  t.resize(n);
  for (std::size_t at = 0; at < t.size(); ++at) {
    if (at > 0 && t[at - 1] != ' ') continue;
    std::size_t i = 0;
    if (!IsKeyword(t, at, i)) continue;
    while (i < t.size() && std::string_view(" .#:-").find(t[i]) != std::string_view::npos) ++i;
    const std::size_t digits = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    if (i == digits || i - digits > 5) continue;
    const std::string_view number = std::string_view(t).substr(digits, i - digits);
    while (i < t.size() && t[i] == ' ') ++i;
    if (i < t.size() && std::string_view("-:.").find(t[i]) != std::string_view::npos) ++i;
    while (i < t.size() && t[i] == ' ') ++i;
    AreaPath(number, std::string_view(t).substr(i), path);
    return;
  }
  AreaPath({}, t, path);
}

// What the machine made of one line.
struct PcbStep {
  bool header = false;  // a header was confirmed: path(), at headerOffset
  std::int64_t headerOffset = 0;
  bool entry = false;  // the line is an entry: text, role
  LineRole role = LineRole::File;
  std::string_view text;
};

// The one reading of PCBoard lines that the detection, the index and the sections share, so
// that they never disagree on where an area begins or ends.
class PcbMachine {
 public:
  // The index and detection read from the top. A section starts at its own title line, its
  // header still open, inside the area `ownPath`.
  PcbMachine() = default;
  PcbMachine(std::int64_t ownOffset, std::string_view ownPath)
      : head_(true), inArea_(true), curPath_(ownPath) {
    pending_.set = true;
    // Its own title, which the next title closes as an index's reading does, even where the
    // section begins inside a long title line.
    pending_.titled = true;
    pending_.offset = ownOffset;
  }

  PcbStep Line(std::string_view b, std::int64_t offset) {
    PcbStep out;
    std::string_view title;
    int shift = -1;
    Cls cls = Classify(b, title, shift);
    if (cls == Cls::Indented) cls = fileContext_ ? Cls::Continuation : Cls::Text;
    if (afterColumn_) {
      if (cls == Cls::Rule) return out;  // the rule under the column line
      afterColumn_ = false;
    }
    if ((cls == Cls::Text || cls == Cls::Title || cls == Cls::Rule) && !savedSet_) {
      savedSet_ = true;
      savedFile_ = fileContext_;
    }
    switch (cls) {
      case Cls::Title:
        // A title line's area that no file line confirmed before the next one is empty: it is
        // listed all the same, as the other families list theirs.
        if (pending_.set && pending_.titled) Confirm(pending_, out);
        pending_.Set(title, offset);
        pending_.titled = true;
        framing_ = 0;
        fileContext_ = false;
        break;
      case Cls::Rule:
        if (framing_ == 2) pending_ = framed_;
        framing_ = 1;
        fileContext_ = false;
        break;
      case Cls::Text:
        lastText_.Set(b, offset);
        if (framing_ == 1) {
          framing_ = 2;
          framed_.Set(b, offset);
        } else if (framing_ == 2) {
          framing_ = 0;
        }
        fileContext_ = false;
        break;
      case Cls::Column:
        if (pending_.set) {
          Confirm(pending_, out);
        } else if (lastText_.set) {
          Confirm(lastText_, out);
        } else {
          fileContext_ = false;
        }
        afterColumn_ = true;
        break;
      case Cls::Blank:
        fileContext_ = false;
        break;
      case Cls::Page:
        break;  // a page's footer never changes what the lines before it continue
      case Cls::Continuation:
        // Under a shifted file line without that column, as the file line.
        out.entry = true;
        out.role = LineRole::Continuation;
        out.text = shift_ == 1 && b.starts_with(' ') ? b.substr(1) : b;
        savedSet_ = false;
        break;
      case Cls::File:
        if (pending_.set) Confirm(pending_, out);
        head_ = false;
        savedSet_ = false;
        shift_ = shift;
        out.entry = true;
        out.role = LineRole::File;
        out.text = b.substr(static_cast<std::size_t>(shift));
        fileContext_ = true;
        lastText_.set = false;
        framing_ = 0;
        break;
      case Cls::Indented:
        break;
    }
    return out;
  }

  // Inside an area after a file line, nothing pending: a file line or a continuation line now
  // changes nothing the index keeps.
  bool Steady() const {
    return fileContext_ && !pending_.set && !lastText_.set && framing_ == 0 && !savedSet_ &&
           !afterColumn_ && !head_;
  }

  // The path of the header the last step confirmed.
  const std::string& path() const { return path_; }
  int headers() const { return headers_; }

 private:
  struct Candidate {
    bool set = false;
    bool titled = false;  // a bracket or chevron title, not a line framed or above the columns
    std::string title;
    std::int64_t offset = 0;
    void Set(std::string_view t, std::int64_t at) {
      set = true;
      titled = false;
      title.assign(t);
      offset = at;
    }
  };

  void Confirm(const Candidate& c, PcbStep& out) {
    const std::int64_t offset = c.offset;
    if (head_) {
      // The section's own header, now closed.
      head_ = false;
    } else {
      TitlePath(c.title, scratch_, path_);
      out.header = true;
      out.headerOffset = offset;
      ++headers_;
      const bool same = inArea_ && path_ == curPath_;
      curPath_ = path_;
      inArea_ = true;
      // A header repeated on the next page keeps what the line before its furniture continued.
      fileContext_ = same && savedSet_ ? savedFile_ : false;
    }
    pending_.set = false;
    lastText_.set = false;
    framing_ = 0;
    savedSet_ = false;
  }

  Candidate pending_;   // a title line not yet confirmed
  Candidate lastText_;  // the last text line since the last file line or header
  Candidate framed_;    // the text line of an open frame of two rules
  int framing_ = 0;     // 1: after a rule; 2: after a rule and one text line
  bool fileContext_ = false;
  bool savedSet_ = false;  // what fileContext_ was before the current run of furniture
  bool savedFile_ = false;
  bool afterColumn_ = false;
  bool head_ = false;  // a section still inside its own header
  bool inArea_ = false;
  std::string curPath_;
  std::string path_;
  std::string scratch_;  // TitlePath's
  int shift_ = 0;
  int headers_ = 0;
};

// Proven by: no session mark, a confirmed header, at least 3 file lines after the first one,
// and a column line, a bracket or chevron title, or a second header.
class PcbDetector final : public FamilyDetector {
 protected:
  bool Begun() const override { return header_; }
  bool Evidence(std::string_view b) override {
    const PcbStep step = machine_.Line(b, 0);
    if (step.header) header_ = true;
    std::string_view title;
    int shift = -1;
    const Cls cls = Classify(b, title, shift);
    column_ = column_ || cls == Cls::Column;
    title_ = title_ || cls == Cls::Title;
    if (header_ && cls == Cls::File) ++files_;
    return header_ && files_ >= 3 && (column_ || title_ || machine_.headers() >= 2);
  }

 private:
  PcbMachine machine_;
  bool header_ = false;
  bool column_ = false;
  bool title_ = false;
  int files_ = 0;
};

bool IsControl(char c) {
  return c == '\x0c' || c == '\x1b';
}

// Eight bytes at a time, for the two tests below that are asked of nearly every line.
std::uint64_t Word(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
constexpr std::uint64_t Bytes(unsigned char b) {
  return 0x0101010101010101ULL * b;
}
// 0x80 in each byte of `w` that is 0, and nothing elsewhere.
constexpr std::uint64_t ZeroBytes(std::uint64_t w) {
  return ~(((w & Bytes(0x7F)) + Bytes(0x7F)) | w) & Bytes(0x80);
}
// 0x80 in each byte of `w` that is a digit.
constexpr std::uint64_t DigitBytes(std::uint64_t w) {
  return ZeroBytes((w & Bytes(0xF0)) ^ Bytes(0x30)) &
         ~((((w & Bytes(0x0F)) + Bytes(0x06)) & Bytes(0x10)) << 3);
}
// A byte of `w` is below 32.
constexpr bool HasByteBelow32(std::uint64_t w) {
  return ((w - Bytes(0x20)) & ~w & Bytes(0x80)) != 0;
}
// The bytes of `w` under `mask` (0xFF each) are digits.
constexpr bool DigitsUnder(std::uint64_t w, std::uint64_t mask) {
  return ((w & Bytes(0xF0) & mask) == (Bytes(0x30) & mask)) &&
         (((w & Bytes(0x0F)) + Bytes(0x06)) & Bytes(0x10) & mask) == 0;
}

// A line as read that is a file line of shift 0 once its body is taken (PcbFileShift): the same
// columns, and nothing in its first 32 that the body would remove.
inline bool PlainFileLine(std::string_view raw) {
  if (raw.size() < 32 || raw[0] == ' ' || raw[12] != ' ' || raw[21] != ' ' || raw[22] != ' ')
    return false;
  if (raw[31] != ' ' && !(raw.size() == 32 && raw[31] == '\r')) return false;
  const char* p = raw.data();
  // The name, columns 1-12: no byte below 32, so none (FF, ESC) that the body would remove.
  if (HasByteBelow32(Word(p)) || HasByteBelow32(Word(p + 4))) return false;
  // The size, columns 14-21 (13 is blank): blanks, then digits up to column 21.
  const std::uint64_t size = Word(p + 13);
  const std::uint64_t blanks = ZeroBytes(size ^ Bytes(' '));
  const std::uint64_t digits = DigitBytes(size);
  if ((blanks | digits) != Bytes(0x80) || (digits >> 63) == 0) return false;
  const std::uint64_t lead = (blanks >> 7) * 0xFF;  // 0xFF in each blank byte
  if ((lead & (lead + 1)) != 0) return false;       // the blanks stand before the digits
  // The date, columns 24-31: digits (the first may be a blank), '-' or '/' at 26 and 29.
  const std::uint64_t date = Word(p + 23);
  constexpr std::uint64_t kDigits = 0xFFFF00FFFF00FF00ULL;  // little-endian: bytes 1, 3, 4, 6, 7
  if (!DigitsUnder(date, kDigits)) return false;
  if (!(raw[23] == ' ' || IsDigit(raw[23]))) return false;
  return (raw[25] | 2) == '/' && (raw[28] | 2) == '/';
}

// The first non-blank characters that leave a line's class to the machine: those that begin
// another class (a title, a rule, a column line), the body's controls, and a CR.
constexpr bool StartsOther(unsigned char c) {
  return c == '=' || c == '-' || c == '<' || c == 'f' || c == 'F' || c == 'n' || c == 'N' ||
         c == '\x0c' || c == '\x1b' || c == '\r';
}

// The tail of PlainContinuation, from past its 24 blanks.
[[gnu::always_inline]] inline bool PlainContinuationFrom(std::string_view raw, std::size_t first) {
  const char* p = raw.data();
  const std::size_t n = raw.size();
  while (first < n && p[first] == ' ') ++first;
  if (first == n || StartsOther(static_cast<unsigned char>(p[first]))) return false;
  std::size_t end = n;
  if (p[end - 1] == '\r') --end;
  while (p[end - 1] == ' ') --end;  // stops at p[first] at the latest
  const auto last = static_cast<unsigned char>(p[end - 1]);
  // The body keeps that last character unless an ESC '[' sequence runs up to it: the bytes a
  // sequence holds before its end are 0x20-0x3F. Anything of that look is left to the body.
  if (last >= 0x40) return !(last == '[' && p[end - 2] == '\x1b');
  if (IsDigit(static_cast<char>(last)) || IsControl(static_cast<char>(last))) return false;
  std::size_t at = end - 1;
  while (at > first && p[at] >= 0x20 && p[at] <= 0x3F) --at;
  return !(p[at] == '[' && p[at - 1] == '\x1b');
}

// A line as read that is a continuation (an indented line that no other class takes) once its
// body is taken: neither its first nor its last character (as the body keeps them) one that
// begins or ends another class.
inline bool PlainContinuation(std::string_view raw) {
  static_assert(kContinuationLead == 24);
  if (raw.size() <= kContinuationLead) return false;
  // The 24 blanks, eight at a time.
  const char* p = raw.data();
  if ((Word(p) ^ Bytes(' ')) | (Word(p + 8) ^ Bytes(' ')) | (Word(p + 16) ^ Bytes(' ')))
    return false;
  std::size_t first = kContinuationLead;
  if (raw.size() >= kContinuationLead + 8) {
    const std::uint64_t rest = Word(p + kContinuationLead) ^ Bytes(' ');
    first += rest == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(rest)) / 8;
  }
  return PlainContinuationFrom(raw, first);
}

#if defined(__SSE2__)
// The ranges of the first 31 columns of a file line, for one test of all of them: each byte,
// with kAdd added where it is a blank and kOr or'ed in, minus kBase is at most kLimit. Blank at
// 13, 22, 23; digits ending the size at 21 and in the date, '-' or '/' at 26 and 29; blanks
// (made '0' by kAdd) or digits in the rest of the size and at 24; the name a byte of 32 or more,
// not a blank at column 1 (no control that the body would remove).
struct FileColumns {
  alignas(16) std::uint8_t add[32] = {};
  alignas(16) std::uint8_t orIn[32] = {};
  alignas(16) std::uint8_t base[32] = {};
  alignas(16) std::uint8_t limit[32] = {};
  constexpr FileColumns() {
    const auto set = [this](int from, int to, std::uint8_t low, std::uint8_t high) {
      for (int i = from; i <= to; ++i) {
        base[i] = low;
        limit[i] = static_cast<std::uint8_t>(high - low);
      }
    };
    set(0, 0, 0x21, 0xFF);
    set(1, 11, 0x20, 0xFF);
    set(12, 12, ' ', ' ');
    set(13, 20, '0', '9');
    set(21, 22, ' ', ' ');
    set(23, 30, '0', '9');
    set(25, 25, '/', '/');
    set(28, 28, '/', '/');
    set(31, 31, ' ', ' ');
    for (int i : {13, 14, 15, 16, 17, 18, 19, 23}) add[i] = '0' - ' ';
    orIn[25] = orIn[28] = 2;  // '-' | 2 is '/'
  }
};
constexpr FileColumns kFileColumns;

inline __m128i Lanes(const std::uint8_t* table) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(table));
}

// Bit i: byte i of one half (at `at`) of the first 32 in its file-line column's range.
inline std::uint32_t InFileColumns(__m128i x, __m128i blank, int at) {
  const FileColumns& c = kFileColumns;
  __m128i y = _mm_add_epi8(x, _mm_and_si128(blank, Lanes(c.add + at)));
  y = _mm_sub_epi8(_mm_or_si128(y, Lanes(c.orIn + at)), Lanes(c.base + at));
  return static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(y, Lanes(c.limit + at)), y)));
}

// PlainFileLine, or else PlainContinuation, of a line of at least 32 bytes: the same answers
// from its first 32 bytes at once.
inline bool PlainLine32(std::string_view raw) {
  const char* p = raw.data();
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i blankLo = _mm_cmpeq_epi8(lo, _mm_set1_epi8(' '));
  const __m128i blankHi = _mm_cmpeq_epi8(hi, _mm_set1_epi8(' '));
  const std::uint32_t blank = static_cast<std::uint32_t>(_mm_movemask_epi8(blankLo)) |
                              static_cast<std::uint32_t>(_mm_movemask_epi8(blankHi)) << 16;
  if ((blank & 0xFFFFFF) == 0xFFFFFF) {
    const std::uint32_t rest = ~blank >> kContinuationLead;
    return PlainContinuationFrom(raw, rest == 0 ? 32 : kContinuationLead + __builtin_ctz(rest));
  }
  const std::uint32_t in = InFileColumns(lo, blankLo, 0) | InFileColumns(hi, blankHi, 16) << 16;
  // Column 32 may be the CR of a line with nothing after its date.
  if (in != 0xFFFFFFFF && !(in == 0x7FFFFFFF && raw.size() == 32 && raw[31] == '\r')) return false;
  const std::uint32_t lead = (blank >> 13) & 0x7F;  // the size's blanks stand before its digits
  return (lead & (lead + 1)) == 0;
}
#endif

// A file line or a continuation line inside an area, as PlainFileLine or PlainContinuation
// says.
inline bool PlainLine(std::string_view raw) {
#if defined(__SSE2__)
  if (raw.size() >= 32) return PlainLine32(raw);
  return raw.starts_with(' ') && PlainContinuation(raw);  // a file line has 32 at least
#else
  return raw.starts_with(' ') ? PlainContinuation(raw) : PlainFileLine(raw);
#endif
}

class PcbHeaders final : public HeaderReader {
 public:
  // The index passes the plain lines of an area by itself, without a call of Line.
  PcbHeaders() : HeaderReader({.quiet = &steady_, .pass = PcbPlainLine}) {}
  void PathsHeldBy(std::function<bool(std::string_view)> held) override {
    paths_.HeldBy(std::move(held));
  }
  void UniquePath(std::string& path) override { path = paths_.Unique(path); }
  bool Line(std::string_view line, std::int64_t offset, Header& found) override {
    // Most lines of a list are the file lines and continuation lines of an area: they are
    // passed by without their body or their class.
    if (steady_ && PlainLine(line)) return false;
    return Read(line, offset, found);
  }

 private:
  // Every other line, through the machine; apart, so that the lines passed by above do not pay
  // for what this one keeps in registers.
  [[gnu::noinline]] bool Read(std::string_view line, std::int64_t offset, Header& found) {
    const PcbStep step = machine_.Line(body_.Of(line), offset);
    steady_ = machine_.Steady();
    if (step.header) {
      anyHeader_ = true;
      const std::string& path = machine_.path();
      if (path.empty() || path == last_) return false;  // no name, or the next page's header
      last_ = path;
      paths_.Give(path, found);
      found.offset = step.headerOffset;
      return true;
    }
    if (step.entry && step.role == LineRole::File && !anyHeader_ && !root_) {
      // File lines before any header: the root holds them.
      root_ = true;
      found.path.assign(1, '/');  // not = "/": GCC 12 at -O3 warns falsely (-Wrestrict)
      found.offset = 1;
      found.unique = false;
      return true;
    }
    return false;
  }

  LineBody body_;
  PcbMachine machine_;
  AreaPaths paths_;
  std::string last_;
  bool steady_ = false;  // machine_.Steady() after the line it read last
  bool anyHeader_ = false;
  bool root_ = false;
};

class PcbSection final : public SectionReader {
 public:
  explicit PcbSection(const DirRecord& dir) {
    std::string scratch;
    const std::string_view path = dir.Path.view();
    if (path != "/") machine_ = PcbMachine(dir.Offset, BasePath(path, scratch));
    own_ = BasePath(path, scratch);
  }
  bool Line(std::string_view line, std::int64_t offset, SectionSink& out) override {
    const PcbStep step = machine_.Line(body_.Of(line), offset);
    // Another area's header ends the section; its own on the next page does not.
    if (step.header && machine_.path() != own_) return false;
    if (step.entry) out.Take({step.text, offset, step.role});
    return true;
  }

 private:
  LineBody body_;
  PcbMachine machine_;
  std::string own_;
};

std::unique_ptr<SectionReader> Section(const DirRecord& dir) {
  return std::make_unique<PcbSection>(dir);
}

}  // namespace

bool PcbPlainLine(std::string_view line) {
  return PlainLine(line);
}
bool PcbPlainLinePortable(std::string_view line) {
  return line.starts_with(' ') ? PlainContinuation(line) : PlainFileLine(line);
}

const ListKind kPcboardKind{
    .name = "PCBoard",
    .label = "PCBoard-filelist",
    .detector = [](const ListKind&) -> std::unique_ptr<KindDetector> {
      return std::make_unique<PcbDetector>();
    },
    .headers = []() -> std::unique_ptr<HeaderReader> { return std::make_unique<PcbHeaders>(); },
    .section = Section,
    .size = {.first = 13, .width = 9, .bytes = true, .exact = true},
    .descColumn = 34,
    .pieceStart = FamilyPieceStart,
    .requestList = true,
};

}  // namespace kestrol
