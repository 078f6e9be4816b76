#include "kinds/inferred_lines.hpp"

#include <cstring>

#include "kinds/box_family.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrol {

namespace {

bool IsAlpha(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsAlnum(char c) {
  return IsAlpha(c) || IsDigit(c);
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// The bytes of `set` (and NUL when `nul`), each told by one look-up: the tests below run on
// every byte of many lines.
struct ByteSet {
  bool has[256] = {};
  constexpr ByteSet(std::string_view set, bool nul) {
    for (char c : set) has[static_cast<unsigned char>(c)] = true;
    has[0] = nul;
  }
  bool operator()(char c) const { return has[static_cast<unsigned char>(c)]; }
};
constexpr ByteSet kNamePunct("_-!#$%&'()@^{}~+.", false);
constexpr ByteSet kRuleChar("-=*_~#+", false);
constexpr ByteSet kDecoration("-=*#~+_", false);
// What a keyword's number is set off by, and what stands around its title (NUL among them).
constexpr ByteSet kTitleLead(" :.-'\"", true);
constexpr ByteSet kTitleTail(" '\"", true);

bool NameChar(char c) {
  return IsAlnum(c) || kNamePunct(c);
}
// A field separator standing where a blank could: '|' and the box's vertical bars.
bool IsSep(char c) {
  return c == '|' || (static_cast<unsigned char>(c) >= 0xB3 && IsVerticalBar(c));
}
bool AllDigits(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t) {
    if (!IsDigit(c)) return false;
  }
  return true;
}
bool StartsWithNoCase(std::string_view t, std::string_view p) {
  if (t.size() < p.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (Lower(t[i]) != p[i]) return false;
  }
  return true;
}
bool ContainsNoCase(std::string_view t, std::string_view p) {
  for (std::size_t i = 0; i + p.size() <= t.size(); ++i) {
    if (StartsWithNoCase(t.substr(i), p)) return true;
  }
  return false;
}

std::size_t TokenEnd(std::string_view b, std::size_t i) {
  while (i < b.size() && b[i] != ' ' && !IsSep(b[i])) ++i;
  return i;
}
std::size_t SkipGap(std::string_view b, std::size_t i) {
  while (i < b.size() && (b[i] == ' ' || IsSep(b[i]))) ++i;
  return i;
}

// "Jan" ... "Dec", or the month's whole name, in any case.
bool IsMonth(std::string_view t) {
  if (t.empty() || !IsAlpha(t[0])) return false;
  static constexpr std::string_view kMonths[] = {"january",   "february", "march",    "april",
                                                 "may",       "june",     "july",     "august",
                                                 "september", "october",  "november", "december"};
  if (t.size() < 3) return false;
  for (std::string_view m : kMonths) {
    if (t.size() > m.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < t.size() && same; ++i) same = Lower(t[i]) == m[i];
    if (same && (t.size() == 3 || t.size() == m.size())) return true;
  }
  return false;
}

// Digits, `from` to `to` of them, from i; the position after them or npos.
std::size_t DigitRun(std::string_view t, std::size_t i, std::size_t from, std::size_t to) {
  std::size_t j = i;
  while (j < t.size() && IsDigit(t[j])) ++j;
  return j - i >= from && j - i <= to ? j : std::string_view::npos;
}

// One token of a date: MM-DD-YY, M/D/YYYY, YYYY-MM-DD, DD-Mon-YY, (MM-DD-YY).
bool IsDateToken(std::string_view t) {
  if (t.size() > 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
  std::size_t i = DigitRun(t, 0, 1, 4);
  if (i == std::string_view::npos || i >= t.size()) return false;
  const char sep = t[i];
  if (sep != '-' && sep != '/' && sep != '.') return false;
  std::size_t j = DigitRun(t, i + 1, 1, 2);
  if (j == std::string_view::npos) {
    // DD-Mon-YY
    j = i + 1;
    while (j < t.size() && IsAlpha(t[j])) ++j;
    if (i > 2 || !IsMonth(t.substr(i + 1, j - i - 1))) return false;
  }
  if (j >= t.size() || t[j] != sep) return false;
  const std::size_t k = DigitRun(t, j + 1, 2, 4);
  return k == t.size() && (k - j - 1 == 2 || k - j - 1 == 4) && (i <= 2 || k - j - 1 == 2);
}

// YYMMDD.
bool IsCompactDate(std::string_view t) {
  if (t.size() != 6 || !AllDigits(t)) return false;
  const int month = (t[2] - '0') * 10 + (t[3] - '0');
  const int day = (t[4] - '0') * 10 + (t[5] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::int64_t Number(std::string_view t) {
  std::int64_t n = 0;
  for (char c : t) {
    if (IsDigit(c) && n < 100'000'000'000) n = n * 10 + (c - '0');
  }
  return n;
}

// A size token: bytes, bytes with thousands commas, "12K", "1.5M", "{n}". -1 when none.
std::int64_t SizeToken(std::string_view t, bool& kb) {
  kb = false;
  if (t.size() > 2 && t.front() == '{' && t.back() == '}' && AllDigits(t.substr(1, t.size() - 2)))
    return Number(t);
  if (AllDigits(t) && t.size() <= 11) return Number(t);
  if (t.size() >= 2 && (t.back() == 'K' || t.back() == 'k' || t.back() == 'M')) {
    const std::string_view n = t.substr(0, t.size() - 1);
    const std::size_t dot = n.find('.');
    const bool ok = dot == std::string_view::npos
                        ? AllDigits(n)
                        : AllDigits(n.substr(0, dot)) && AllDigits(n.substr(dot + 1));
    if (!ok || n.size() > 8) return -1;
    kb = true;
    const std::int64_t unit = t.back() == 'M' ? 1024 * 1024 : 1024;
    if (dot == std::string_view::npos) return Number(n) * unit;
    const std::string_view frac = n.substr(dot + 1, 1);
    return Number(n.substr(0, dot)) * unit + Number(frac) * unit / 10;
  }
  // 1,234,567
  if (t.size() >= 5 && IsDigit(t[0]) && t.find(',') != std::string_view::npos) {
    const std::size_t first = t.find(',');
    if (first > 3) return -1;
    for (std::size_t i = first; i < t.size(); i += 4) {
      if (t[i] != ',' || i + 3 >= t.size() + 0 || !AllDigits(t.substr(i + 1, 3))) return -1;
      if (i + 4 == t.size()) return Number(t);
    }
  }
  return -1;
}

// "[n]", "[ n]", "(n)" at i: the position after it, or npos.
std::size_t Counter(std::string_view b, std::size_t i) {
  if (i >= b.size() || (b[i] != '[' && b[i] != '(')) return std::string_view::npos;
  const char close = b[i] == '[' ? ']' : ')';
  std::size_t j = i + 1;
  while (j < b.size() && b[j] == ' ') ++j;
  const std::size_t digits = j;
  while (j < b.size() && IsDigit(b[j])) ++j;
  if (j == digits || j - digits > 7) return std::string_view::npos;
  while (j < b.size() && b[j] == ' ') ++j;
  return j < b.size() && b[j] == close ? j + 1 : std::string_view::npos;
}

enum NameForm : std::uint32_t { kExt = 1, kPadded = 2, kBare = 3 };

// The name at i: its form and its end (the padded form's extension included), or 0.
std::uint32_t NameAt(std::string_view b, std::size_t i, std::size_t& end,
                     std::size_t* pad = nullptr) {
  // The first byte turns most lines that are no file line away before the token is measured.
  if (i >= b.size() || !(IsAlnum(b[i]) || b[i] == '_' || b[i] == '$' || b[i] == '!')) return 0;
  const std::size_t e = TokenEnd(b, i);
  const std::string_view t = b.substr(i, e - i);
  if (t.empty() || t.size() > 64 || !(IsAlnum(t[0]) || t[0] == '_' || t[0] == '$' || t[0] == '!'))
    return 0;
  bool letter = false;
  for (char c : t) {
    if (!NameChar(c)) return 0;
    letter = letter || IsAlpha(c);
  }
  end = e;
  const std::size_t dot = t.rfind('.');
  if (dot != std::string_view::npos) {
    const std::string_view ext = t.substr(dot + 1);
    if (dot == 0 || ext.empty() || ext.size() > 4 || !IsAlnum(ext[0])) return 0;
    if (t.find_first_not_of("0123456789.") == std::string_view::npos) return 0;
    return kExt;
  }
  // "NAME    .EXT": the dot at the ninth column of the name.
  if (t.size() <= 8 && i + 8 < b.size() && b[i + 8] == '.') {
    bool blanks = true;
    for (std::size_t k = e; k < i + 8; ++k) blanks = blanks && b[k] == ' ';
    const std::size_t x = TokenEnd(b, i + 9);
    if (blanks && x > i + 9 && x - (i + 9) <= 3) {
      end = x;
      if (pad != nullptr) *pad = e;
      return kPadded;
    }
  }
  return letter && !AllDigits(t) ? std::uint32_t{kBare} : 0u;
}

struct Fields {
  std::int64_t bytes = -1;
  std::uint32_t size = 0;  // the size's form, 1-6
  std::uint32_t date = 0;  // the date's form, 1-4
  bool counter = false;
  bool labelled = false;
};

// The next token is a number, after a label "Size:": the position after it, or npos.
std::size_t Labelled(std::string_view b, std::size_t i, std::string_view& value) {
  const std::size_t at = SkipGap(b, i);
  const std::size_t e = TokenEnd(b, at);
  value = b.substr(at, e - at);
  return value.empty() ? std::string_view::npos : e;
}

// One field at i into `f`: the position after it, or npos when i starts the description.
std::size_t FieldAt(std::string_view b, std::size_t i, Fields& f) {
  const std::size_t e = TokenEnd(b, i);
  const std::string_view t = b.substr(i, e - i);
  if (t == ":" || t == "-") return e;
  std::string_view v;
  if (StartsWithNoCase(t, "size:") && t.size() == 5 && f.size == 0) {
    const std::size_t n = Labelled(b, e, v);
    bool kb = false;
    if (n == std::string_view::npos || (f.bytes = SizeToken(v, kb)) < 0)
      return std::string_view::npos;
    f.size = 6;
    f.labelled = true;
    return n;
  }
  if (StartsWithNoCase(t, "date:") && t.size() == 5 && f.date == 0) {
    const std::size_t n = Labelled(b, e, v);
    if (n == std::string_view::npos || !(IsDateToken(v) || IsCompactDate(v)))
      return std::string_view::npos;
    f.date = 4;
    return n;
  }
  if ((t == "D/L:" || t == "DL:" || t == "d/l:") && !f.counter) {
    const std::size_t n = Labelled(b, e, v);
    if (n == std::string_view::npos || !AllDigits(v)) return std::string_view::npos;
    f.counter = true;
    return n;
  }
  // A counter in brackets may stand right after the name; "(n)" there is the description's.
  if (!f.counter && (f.date + f.size > 0 || b[i] == '[')) {
    const std::size_t c = Counter(b, i);
    if (c != std::string_view::npos) {
      f.counter = true;
      return c;
    }
  }
  const bool dayOrMonth = (t.size() <= 2 && AllDigits(t)) || (t.size() >= 3 && IsMonth(t));
  if (f.date == 0 && dayOrMonth) {
    // "d Mon yy" and "Mon dd, yyyy": three tokens.
    const std::size_t a = SkipGap(b, e);
    const std::size_t ae = TokenEnd(b, a);
    const std::size_t c = SkipGap(b, ae);
    const std::size_t ce = TokenEnd(b, c);
    const std::string_view second = b.substr(a, ae - a);
    const std::string_view third = b.substr(c, ce - c);
    const bool year = AllDigits(third) && (third.size() == 2 || third.size() == 4);
    if (year && t.size() <= 2 && AllDigits(t) && IsMonth(second)) {
      f.date = 2;
      return ce;
    }
    if (year && IsMonth(t) && second.size() >= 2 && second.size() <= 3 && second.back() == ',' &&
        AllDigits(second.substr(0, second.size() - 1))) {
      f.date = 3;
      return ce;
    }
  }
  if (f.date == 0) {
    if (IsDateToken(t) || (f.size != 0 && IsCompactDate(t))) {
      f.date = 1;
      return e;
    }
  }
  if (f.size == 0 && f.date == 0) {
    bool kb = false;
    const std::int64_t n = SizeToken(t, kb);
    if (n >= 0) {
      f.bytes = n;
      f.size = kb ? 2 : 1;
      // "12 (k)"
      const std::size_t a = SkipGap(b, e);
      const std::size_t ae = TokenEnd(b, a);
      const std::string_view unit = b.substr(a, ae - a);
      if (!kb && (unit == "(k)" || unit == "(K)" || unit == "k" || unit == "K" || unit == "kb" ||
                  unit == "KB")) {
        f.bytes = n * 1024;
        f.size = 3;
        return ae;
      }
      return e;
    }
  }
  return std::string_view::npos;
}

}  // namespace

InferredFile ReadInferredFile(std::string_view b) {
  InferredFile out;
  std::size_t i = LeadingBlanks(b);
  bool numbered = false;
  if (i < b.size() && IsSep(b[i])) {
    i = SkipGap(b, i);
  } else if (i < b.size() && IsDigit(b[i])) {
    // A running number before the name: "   12 NAME.EXT".
    const std::size_t e = TokenEnd(b, i);
    if (AllDigits(b.substr(i, e - i)) && e < b.size() && b[e] == ' ' && e <= 8) {
      const std::size_t n = SkipGap(b, e);
      std::size_t end = 0;
      if (n <= 10 && NameAt(b, n, end) == kExt) {
        i = n;
        numbered = true;
      }
    }
  }
  if (i > 10) return out;
  std::size_t end = 0;
  std::size_t pad = 0;
  const std::uint32_t form = NameAt(b, i, end, &pad);
  if (form == 0 || end >= b.size()) return out;
  out.nameStart = i;
  if (form == kPadded) {
    out.padFrom = pad;
    out.padTo = i + 8;
  }
  Fields f;
  std::size_t at = SkipGap(b, end);
  // A name without an extension is followed by its size: a number or "Size:".
  if (form == kBare && at < b.size() && !IsDigit(b[at]) && b[at] != '{' && b[at] != 'S' &&
      b[at] != 's')
    return out;
  for (int k = 0; k < 6 && at < b.size(); ++k) {
    const std::size_t next = FieldAt(b, at, f);
    if (next == std::string_view::npos) break;
    at = SkipGap(b, next);
  }
  // A name without an extension needs a size and a date; the date may still stand at the end.
  if (form == kBare && f.size == 0) return out;
  if (f.date == 0) {
    // "(MM-DD-YY)" at the end of the line.
    std::size_t last = b.find_last_not_of(' ');
    const std::size_t open = b.rfind('(', last);
    if (open != std::string_view::npos && open > at && b[last] == ')' &&
        IsDateToken(b.substr(open, last + 1 - open)))
      f.date = 5;
  }
  // A bare number right after the name, one blank between, with nothing but text after it,
  // is the description's first word ("800.ZIP 800 numbers"): sizes stand apart or before a date.
  if (f.size == 1 && f.date == 0 && !f.counter && !f.labelled && SkipGap(b, end) == end + 1) {
    f.size = 0;
    f.bytes = -1;
    at = SkipGap(b, end);
  }
  out.strong = form == kBare ? (f.size != 0 && f.date != 0) : (f.size != 0 || f.date != 0);
  const bool weak = form != kBare && !out.strong && i == 0 && at < b.size();
  if (!out.strong && !weak) return out;
  out.file = true;
  out.labelled = f.labelled;
  out.descStart = at;
  out.bytes = f.bytes;
  out.shape =
      form | f.size << 2 | f.date << 5 | (f.counter ? 1u : 0u) << 8 | (numbered ? 1u : 0u) << 9;
  return out;
}

bool IsRuleLine(std::string_view b) {
  int n = 0;
  for (char c : b) {
    if (c == ' ') continue;
    const auto u = static_cast<unsigned char>(c);
    const bool rule = kRuleChar(c) || (u >= 0xB0 && u <= 0xDF);
    if (!rule || c == 0) return false;
    ++n;
  }
  return n >= 5;
}

namespace {

// Column headings, page marks, totals and prompts: lines that never name an area.
bool NamesNothing(std::string_view t) {
  const char last = t.empty() ? ' ' : t.back();
  if (last == '?' || last == ':') return true;
  // Nine words looked for: in a copy in lower case, each by a search of its own.
  char buf[128];
  std::string_view low;
  if (t.size() <= sizeof buf) {
    for (std::size_t i = 0; i < t.size(); ++i) buf[i] = Lower(t[i]);
    low = std::string_view(buf, t.size());
  }
  const auto holds = [&](std::string_view w) {
    return low.data() != nullptr ? low.find(w) != std::string_view::npos : ContainsNoCase(t, w);
  };
  int words = 0;
  for (std::string_view w : {"name", "size", "date", "desc", "bytes"}) words += holds(w);
  return words >= 2 || holds("page ") || holds("total") || holds(" files.") || holds(" bytes");
}

// "Area 3: title", "File Area 3 - title", "Section 2 'title'", "Directory 4. title".
bool Keyword(std::string_view core, InferredTitle& out) {
  static constexpr std::string_view kWords[] = {
      "file area", "files area", "file section", "file directory", "area",
      "section",   "directory",  "dir",          "library",        "conference"};
  for (std::string_view w : kWords) {
    if (!StartsWithNoCase(core, w)) continue;
    std::size_t i = w.size();
    if (i < core.size() && IsAlpha(core[i])) continue;
    while (i < core.size() && (core[i] == ' ' || core[i] == '#')) ++i;
    const std::size_t digits = i;
    while (i < core.size() && IsDigit(core[i])) ++i;
    const bool numbered = i > digits;
    if (!numbered && (i >= core.size() || core[i] != ':')) return false;
    out.number.assign(core.substr(digits, i - digits));
    while (i < core.size() && kTitleLead(core[i])) ++i;
    std::string_view rest = core.substr(i);
    while (!rest.empty() && kTitleTail(rest.back())) rest.remove_suffix(1);
    out.title.assign(rest);
    out.rank = 3;
    return true;
  }
  return false;
}

// "title - #4, 12 files".
bool NumberedCount(std::string_view core, InferredTitle& out) {
  const std::size_t at = core.find(" - #");
  if (at == std::string_view::npos || at == 0) return false;
  const std::size_t e = DigitRun(core, at + 4, 1, 6);
  if (e == std::string_view::npos || !ContainsNoCase(core.substr(e), " file")) return false;
  out.rank = 3;
  out.number.assign(core.substr(at + 4, e - at - 4));
  out.title.assign(TrimBlanks(core.substr(0, at)));
  return true;
}

bool Decoration(char c) {
  return kDecoration(c) || IsBoxChar(c);
}

// ReadInferredTitle of a line that is no rule, into an `out` that names nothing yet.
void ReadTitleOfNoRule(std::string_view b, InferredTitle& out) {
  std::string_view s = TrimBlanks(b);
  if (s.empty()) return;
  bool box = false;
  if (IsVerticalBar(s[0])) {
    const std::string_view middle = BoxMiddle(s);
    if (middle.empty()) return;
    s = middle;
    box = true;
  } else if (s.size() > 2 && s.front() == '|' && s.back() == '|') {
    // A box drawn in ASCII; a row of a table has bars inside too.
    const std::string_view inner = TrimBlanks(s.substr(1, s.size() - 2));
    if (inner.empty() || inner.find('|') != std::string_view::npos) return;
    s = inner;
    box = true;
  }
  std::size_t lead = 0;
  while (lead < s.size() && (Decoration(s[lead]) || s[lead] == ' ')) ++lead;
  std::size_t decorated = 0;
  for (std::size_t i = 0; i < lead; ++i) decorated += s[i] != ' ';
  std::size_t end = s.size();
  while (end > lead && (Decoration(s[end - 1]) || s[end - 1] == ' ')) --end;
  const std::string_view core = s.substr(lead, end - lead);
  if (core.empty() || core.size() > 72 || NamesNothing(core)) return;
  if (Keyword(core, out) || NumberedCount(core, out)) return;
  bool letter = false;
  for (char c : core) letter = letter || IsAlpha(c);
  if (letter && (box || decorated >= 3)) {
    out.rank = 2;
    out.title.assign(core);
  }
}

}  // namespace

InferredTitle ReadInferredTitle(std::string_view b) {
  InferredTitle out;
  ReadInferredTitle(b, out);
  return out;
}

void ReadInferredTitle(std::string_view b, InferredTitle& out) {
  out.rank = 0;
  out.number.clear();
  out.title.clear();
  if (!IsRuleLine(b)) ReadTitleOfNoRule(b, out);
}

void InferredMachine::Offer(const InferredTitle& t, int rank, std::int64_t offset) {
  if (rank >= best_.rank) {
    // Assigned into the strings kept, which the next areas' titles reuse.
    best_.rank = rank;
    best_.number = t.number;
    best_.title = t.title;
    bestOffset_ = offset;
  }
}

void InferredMachine::NonFileLine(std::string_view b, std::int64_t offset) {
  if (IsRuleLine(b)) {
    if (prevPlain_ && (ruled_ || prevLead_ >= 4)) {
      Offer(plain_, ruled_ ? 2 : 1, plainOffset_);
    }
    prevRule_ = true;
    prevPlain_ = false;
    return;
  }
  // Not a rule, as told above.
  InferredTitle& t = title_;
  t.rank = 0;
  t.number.clear();
  t.title.clear();
  ReadTitleOfNoRule(b, t);
  const std::string_view s = TrimBlanks(b);
  if (t.rank > 0) {
    Offer(t, t.rank, offset);
  } else if (s.size() <= 60 && !NamesNothing(s) && !IsSessionMark(b)) {
    ruled_ = prevRule_;
    prevPlain_ = true;
    prevLead_ = static_cast<int>(LeadingBlanks(b));
    plain_.rank = 1;
    plain_.number.clear();
    plain_.title.assign(s);
    plainOffset_ = offset;
    ++plainLines_;
    prevRule_ = false;
    return;
  } else {
    ++plainLines_;
  }
  prevPlain_ = false;
  prevRule_ = false;
}

namespace {

// The blanks and the digits of the first `n` bytes of `b` (n <= 64, b.size() >= n), a bit a
// column; false when a form feed, an ESC or a CR stands among them (the line's body would not
// begin as the line does).
[[gnu::always_inline]] inline bool ColumnMasks(std::string_view b, std::size_t n,
                                               std::uint64_t& blanks, std::uint64_t& digits) {
  const std::uint64_t keep = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  std::uint64_t blank = 0;
  std::uint64_t digit = 0;
  std::uint64_t odd = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Whole blocks of 16 where the line is long enough; the columns past n are masked off after.
  const std::size_t blocks = b.size() >= ((n + 15) & ~std::size_t{15}) ? (n + 15) & ~std::size_t{15}
                                                                       : n & ~std::size_t{15};
  const __m128i sp = _mm_set1_epi8(' ');
  const __m128i ff = _mm_set1_epi8('\x0c');
  const __m128i esc = _mm_set1_epi8('\x1b');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i below0 = _mm_set1_epi8('0' - 1);
  const __m128i above9 = _mm_set1_epi8('9' + 1);
  for (; i < blocks; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + i));
    blank |= static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sp))) << i;
    // Signed compares: the bytes from 0x80 are below '0'.
    const __m128i d = _mm_and_si128(_mm_cmpgt_epi8(v, below0), _mm_cmplt_epi8(v, above9));
    digit |= static_cast<std::uint64_t>(_mm_movemask_epi8(d)) << i;
    const __m128i o = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, ff), _mm_cmpeq_epi8(v, esc)),
                                   _mm_cmpeq_epi8(v, cr));
    odd |= static_cast<std::uint64_t>(_mm_movemask_epi8(o)) << i;
  }
#endif
  for (; i < n; ++i) {
    blank |= static_cast<std::uint64_t>(b[i] == ' ') << i;
    digit |= static_cast<std::uint64_t>(IsDigit(b[i])) << i;
    odd |= static_cast<std::uint64_t>(b[i] == '\x0c' || b[i] == '\x1b' || b[i] == '\r') << i;
  }
  blanks = blank & keep;
  digits = digit & keep;
  return (odd & keep) == 0;
}

// A page footer set far to the right: "Page 2", "- 3 -".
bool IsPageMark(std::string_view b, std::size_t lead) {
  // Its text begins "page" or '-' where the blanks end.
  if (lead >= b.size() || (b[lead] != 'p' && b[lead] != 'P' && b[lead] != '-')) return false;
  std::string_view t = TrimBlanks(b.substr(lead));
  while (!t.empty() && (t.back() == '\r' || t.back() == '\x0c')) t.remove_suffix(1);
  if (StartsWithNoCase(t, "page")) {
    t = TrimBlanks(t.substr(4));
  } else if (t.size() >= 3 && t.front() == '-' && t.back() == '-') {
    t = TrimBlanks(t.substr(1, t.size() - 2));
  } else {
    return false;
  }
  return AllDigits(t);
}

bool Continues(std::string_view b, std::size_t descStart, bool labelled) {
  const std::size_t lead = LeadingBlanks(b);
  if (lead == b.size() || lead == 0 || IsPageMark(b, lead)) return false;
  if (labelled || b[lead] == '|') return lead >= 2;
  return lead + 4 >= descStart && lead >= 4;
}

}  // namespace

bool Alignment::Matches(std::string_view b) const {
  std::uint64_t blanks = 0;
  std::uint64_t digits = 0;
  if (span_ == 0 || b.size() < span_ || (solid_ < span_ && b[solid_] == ' ')) return false;
  if (!ColumnMasks(b, span_, blanks, digits)) return false;
  return ((blanks ^ blanks_) & ~(digits | digits_)) == 0;
}

void Alignment::Take(const InferredFile& f, std::string_view b) {
  span_ = 0;
  // A labelled line's next line is its description, not one of its kind.
  if (f.labelled || f.descStart >= b.size()) return;
  const std::size_t n = std::min<std::size_t>(f.descStart + 1, 64);
  if (!ColumnMasks(b, n, blanks_, digits_)) return;
  span_ = n;
  const std::uint64_t keep = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  const std::uint64_t solid = ~(blanks_ | digits_) & keep;
  solid_ = solid == 0 ? 64 : static_cast<std::size_t>(__builtin_ctzll(solid));
}

InferredSeen InferredMachine::Quiet(std::string_view line) const {
  if (!context_ || labelled_) return InferredSeen::Blank;
  if (aligned_.Matches(line)) return InferredSeen::Aligned;
  // A continuation line: a file line has at most 10 blanks before its name.
  const std::size_t lead = LeadingBlanks(line);
  const bool continued = lead > 10 && lead + 4 >= descStart_ && lead < line.size() &&
                         line[lead] != '\r' && line[lead] != '\x0c' && line[lead] != '\x1b' &&
                         !IsPageMark(line, lead);
  return continued ? InferredSeen::Continued : InferredSeen::Blank;
}

InferredStep InferredMachine::Line(std::string_view b, std::int64_t offset) {
  InferredStep out;
  if (IsBlankLine(b)) {
    context_ = false;
    prevRule_ = false;
    prevPlain_ = false;
    return out;
  }
  const bool aligned = context_ && !labelled_ && aligned_.Matches(b);
  // A file line has at most 10 blanks before its name.
  const InferredFile f =
      aligned ? last_ : (LeadingBlanks(b) > 10 ? InferredFile{} : ReadInferredFile(b));
  if (!f.file) {
    if (context_ && Continues(b, descStart_, labelled_)) {
      labelled_ = false;
      out.seen = InferredSeen::Continued;
      out.entry = true;
      out.role = LineRole::Continuation;
      out.text = b;
      return out;
    }
    context_ = false;
    out.seen = InferredSeen::Text;
    NonFileLine(b, offset);
    return out;
  }
  out.seen = aligned ? InferredSeen::Aligned : InferredSeen::File;
  if (best_.rank == 0 && plainLines_ == 1 && plain_.rank == 1) {
    Offer(plain_, plain_.rank, plainOffset_);
  }
  if (best_.rank > 0 && (files_ || !ownBlock_)) {
    if (section_) {
      out.end = true;
      return out;
    }
    path_ = AreaPath(best_.number, best_.title);
    out.header = !path_.empty();
    out.headerOffset = bestOffset_;
  } else if (!files_ && !section_) {
    path_.assign(1, '/');
    out.header = true;
    out.headerOffset = offset;
  }
  files_ = true;
  best_.rank = 0;
  plain_.rank = 0;
  plainLines_ = 0;
  prevRule_ = prevPlain_ = false;
  context_ = true;
  descStart_ = f.descStart;
  labelled_ = f.labelled;
  if (!aligned) {
    last_ = f;
    aligned_.Take(f, b);
  }
  out.entry = true;
  out.text = b.substr(f.nameStart);
  if (f.padTo > f.padFrom) {
    // "NAME    .EXT" is the file NAME.EXT: the name joined, the columns after it kept.
    joined_.assign(b.substr(f.nameStart, f.padFrom - f.nameStart));
    joined_.append(b.substr(f.padTo));
    joined_.insert(joined_.find(' '), f.padTo - f.padFrom, ' ');
    out.text = joined_;
  }
  return out;
}

std::int64_t InferredBytes(std::string_view text) {
  LineBody body;
  return ReadInferredFile(body.Of(text)).bytes;
}

std::size_t InferredPieceStart(std::string_view line, bool continuation, std::size_t column) {
  if (continuation) return FamilyPieceStart(line, true, column);
  return ReadInferredFile(line).descStart;
}

void InferredDetector::Line(std::string_view line) {
  // Most lines hold none of the bytes that make a body differ or a session's mark: one scan.
  const bool plain = !HoldsBodyOrSessionMark(line);
  const std::string_view b = plain ? WithoutCr(line) : body_.Of(line);
  if (IsBlankLine(b)) {
    context_ = false;
    Blank();
    return;
  }
  if (!plain && !session_ && IsSessionMark(b)) session_ = true;
  if (context_ && !labelled_ && aligned_.Matches(b)) {
    Aligned();
    return;
  }
  const InferredFile f = LeadingBlanks(b) > 10 ? InferredFile{} : ReadInferredFile(b);
  if (f.file) {
    aligned_.Take(f, b);
    File(f);
    context_ = true;
    descStart_ = f.descStart;
    labelled_ = f.labelled;
    return;
  }
  if (context_ && Continues(b, descStart_, labelled_)) {
    labelled_ = false;
    Continued();
    return;
  }
  context_ = false;
  Text();
}

void InferredDetector::SessionMark(std::string_view line) {
  session_ = IsSessionMark(body_.Of(line));
}

void InferredDetector::File(const InferredFile& f) {
  ++line_;
  ++entries_;
  // A name and a text alone prove a layout only by standing at one column, line after line.
  const std::size_t desc = f.strong ? 0 : f.descStart;
  if (f.shape == runShape_ && desc == runDesc_) {
    ++run_;
  } else {
    runShape_ = f.shape;
    runDesc_ = desc;
    run_ = 1;
  }
  if (doneAt_ == 0 && run_ >= (f.strong ? 3 : 5)) doneAt_ = line_;
}

std::int64_t InferredDetector::ProvenAtEnd() const {
  // At least a third of the lines with text are entries.
  if (session_ || doneAt_ == 0 || entries_ * 2 < text_) return 0;
  return doneAt_;
}

}  // namespace kestrol
