#include "filelist/search.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "filelist/filespec.hpp"
#include "filelist/section_reader.hpp"
#include "kinds/registry.hpp"
#include "model/text.hpp"
#include "model/view.hpp"

namespace kestrol {

namespace {

constexpr std::string_view kTextCleanup = "\n\r";

constexpr unsigned char Up(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// A line kept while its file is read, as the section reader yields it: most lines are read
// and dropped, so keeping one is a copy into place, never an allocation, and what a listing
// shows of it is made only for a hit.
struct Kept {
  std::size_t len = 0;
  std::int64_t offset = 0;  // its LineOffset (kept for file lines)
  char text[kLineKeep];
  // The line as a listing shows it, without its CR.
  std::string shown() const {
    std::string_view line(text, len);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return RemoveChars(FirstBytes(line, kTextMax), kTextCleanup);
  }
};

// A span in a kept line as it stands in the line shown, which has no CR or LF and keeps at
// most kLineKeep bytes.
MatchSpan ShownSpan(const Kept& k, MatchSpan span) {
  const std::string_view kept(k.text, k.len);
  auto shownUpTo = [&](std::size_t end) {
    end = std::min(end, kept.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < end; ++i) n += kept[i] != '\r' && kept[i] != '\n';
    return n;
  };
  const std::size_t from = shownUpTo(span.Offset);
  return {from, shownUpTo(span.Offset + span.Length) - from};
}

// Copies a line of at most kLineKeep bytes. Lines are short and of any length, for which a
// string instruction (what the compiler makes of memcpy here) costs more than the line's
// reading.
void Keep(Kept& k, std::string_view line) {
  line = FirstBytes(line, kLineKeep);
  const std::size_t n = line.size();
  k.len = n;
  const char* from = line.data();
#if defined(__SSE2__)
  if (n >= 16) {
    auto copy = [&](std::size_t at) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(k.text + at),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
    };
    for (std::size_t i = 0; i + 16 <= n; i += 16) copy(i);
    copy(n - 16);  // the last 16 bytes, overlapping what was copied
    return;
  }
#endif
  for (std::size_t i = 0; i < n; ++i) k.text[i] = from[i];
}

// The first blank of a line; a file name is mostly short.
std::size_t FirstBlank(std::string_view line) {
#if defined(__SSE2__)
  if (line.size() >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data()));
    const auto mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
    if (mask != 0) return static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  return line.find(' ');
}

// How common a byte is in a list's text, higher for rarer: blanks first, then the letters
// by their frequency in English text, then digits, then anything else.
int Rarity(unsigned char c) {
  constexpr std::string_view kByFrequency = "ETAOINSHRDLCUMWFGYPBVKJXQZ";
  if (c == ' ') return 0;
  if (const std::size_t at = kByFrequency.find(static_cast<char>(Up(c)));
      at != std::string_view::npos)
    return 1 + static_cast<int>(at);
  if (c >= '0' && c <= '9') return 30;
  return 40;
}

// Whether an expression may ask about what lies around its match: an anchor, a word boundary,
// a lookaround, \G or \K, an atomic or possessive part, a verb or a condition. One that does
// not matches in the whole line wherever it matches in a part of it (its name, its
// description), so the whole line is asked first, at one call for most lines, which hold it
// nowhere. Read coarsely, erring towards yes: what looks like one of these anywhere outside a
// character class, a quoted part or a comment counts, and a "+" after a quantifier too.
bool AsksAround(std::string_view re) {
  constexpr std::string_view kAssertingEscapes = "bBAzZGK";
  auto skipTo = [&](std::size_t from, std::string_view end) {
    const std::size_t at = re.find(end, from);
    return at == std::string_view::npos ? re.size() : at + end.size() - 1;
  };
  bool inClass = false;
  char before = 0;
  for (std::size_t i = 0; i < re.size(); before = re[i], ++i) {
    const char c = re[i];
    const char next = i + 1 < re.size() ? re[i + 1] : 0;
    if (c == '\\') {
      if (next == 'Q') {
        i = skipTo(i + 2, "\\E");  // \Q...\E: nothing but characters
        continue;
      }
      if (!inClass && kAssertingEscapes.find(next) != std::string_view::npos) return true;
      i += next == 'c' ? 2 : 1;  // \c takes the character after it
      continue;
    }
    if (inClass) {
      // "]" right after "[" or "[^" is a member, not the end.
      inClass = !(c == ']' && before != '[' && !(before == '^' && re[i - 2] == '['));
      continue;
    }
    switch (c) {
      case '[':
        inClass = true;
        break;
      case '^':
      case '$':
        return true;
      case '(':
        // (?: and option settings such as (?i) are plain groups, (?#...) a comment; (?=, (?!,
        // (?<=, (?>, (?(, (*VERB) and the like are not.
        if (next == '*') return true;
        if (next == '?' && i + 2 < re.size()) {
          if (re[i + 2] == '#')
            i = skipTo(i + 3, ")");
          else if (std::string_view("=!<>(|").find(re[i + 2]) != std::string_view::npos)
            return true;
        }
        break;
      case '+':
        if (before == '*' || before == '+' || before == '?' || before == '}') return true;
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

// The compiled expression with what a match needs beside it. Lists are bytes of CP437, never
// UTF-8, so the pattern may not ask for UTF. A match step limit keeps an expression that
// backtracks without end (such as (a+)+b) from holding the pass on one line: a line that
// reaches it counts as no match.
struct SearchMatcher::Regex {
  static constexpr std::uint32_t kMatchLimit = 100000;

  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  pcre2_match_context* context = nullptr;
  bool jit = false;
  bool wholeLineFirst = false;  // see AsksAround
  // See FindNeedles.
  static constexpr int kNeedles = 4;
  alignas(16) unsigned char needles[kNeedles][16] = {};
  int needleCount = 0;

  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;
  Regex(std::string_view pattern, bool caseCounts, std::string& error, std::size_t& at) {
    const std::uint32_t options = PCRE2_NEVER_UTF | (caseCounts ? 0 : PCRE2_CASELESS);
    int err = 0;
    PCRE2_SIZE offset = 0;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                         &err, &offset, nullptr);
    if (code == nullptr) {
      PCRE2_UCHAR message[256];
      const int n = pcre2_get_error_message(err, message, sizeof message);
      error = n > 0
                  ? std::string(reinterpret_cast<const char*>(message), static_cast<std::size_t>(n))
                  : "malformed regular expression";
      at = offset;
      return;
    }
    jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    data = pcre2_match_data_create_from_pattern(code, nullptr);
    context = pcre2_match_context_create(nullptr);
    if (data == nullptr || context == nullptr) throw std::bad_alloc();
    pcre2_set_match_limit(context, kMatchLimit);
    wholeLineFirst = !AsksAround(pattern);
    FindNeedles();
  }

  // The bytes of which every match holds one, as the library found them, with bit 5 set as the
  // scan looks for them: a byte every match holds, or the few bytes a match may start with.
  // None when there are more, or when the library found none. The library does not say whether
  // a byte counts in either case (a part of the expression may be (?i) when the rest is not),
  // so a to z and A to Z are always alike here.
  void FindNeedles() {
    std::uint32_t type = 0;
    std::uint32_t unit = 0;
    for (const auto& [t, u] : {std::pair{PCRE2_INFO_LASTCODETYPE, PCRE2_INFO_LASTCODEUNIT},
                               std::pair{PCRE2_INFO_FIRSTCODETYPE, PCRE2_INFO_FIRSTCODEUNIT}})
      if (pcre2_pattern_info(code, t, &type) == 0 && type == 1 &&
          pcre2_pattern_info(code, u, &unit) == 0 && unit < 256) {
        AddNeedle(static_cast<unsigned char>(unit));
        return;
      }
    const std::uint8_t* map = nullptr;
    if (pcre2_pattern_info(code, PCRE2_INFO_FIRSTBITMAP, &map) != 0 || map == nullptr) return;
    for (int c = 0; c < 256; ++c)
      if ((map[c / 8] >> (c % 8)) & 1) {
        if (!AddNeedle(static_cast<unsigned char>(c))) {
          needleCount = 0;
          return;
        }
      }
  }
  bool AddNeedle(unsigned char c) {
    const auto n = static_cast<unsigned char>(c | 0x20);
    for (int i = 0; i < needleCount; ++i)
      if (needles[i][0] == n) return true;
    if (needleCount == kNeedles) return false;
    std::memset(needles[needleCount++], n, 16);
    return true;
  }

  ~Regex() {
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }

  // The first match in `subject` from `from` on, a CR or LF at its end cut off first.
  std::optional<MatchSpan> Find(std::string_view subject, std::size_t from) const {
    while (!subject.empty() && (subject.back() == '\r' || subject.back() == '\n'))
      subject.remove_suffix(1);
    if (from > subject.size()) return std::nullopt;
    const auto* s = reinterpret_cast<PCRE2_SPTR>(subject.data());
    const int rc = jit ? pcre2_jit_match(code, s, subject.size(), from, 0, data, context)
                       : pcre2_match(code, s, subject.size(), from, 0, data, context);
    if (rc < 0) return std::nullopt;  // no match, or the step limit
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    return MatchSpan{ov[0], ov[1] > ov[0] ? ov[1] - ov[0] : 0};
  }
};

SearchMatcher::SearchMatcher(std::string_view text, ListFormat format)
    : SearchMatcher(SearchQuery{std::string(text)}, format) {}

SearchMatcher::SearchMatcher(const SearchQuery& query, ListFormat format)
    : kind_(MatchedAs(query.Kind, FirstBytes(query.Text, kSearchTextMax))),
      text_(FirstBytes(query.Text, kSearchTextMax)),
      fold_(!CaseCounts(query.Kind, text_, query.ExactCase)),
      descColumn_(format == ListFormat::None ? 1 : KindOf(format).descColumn) {
  switch (kind_) {
    case SearchKind::Wildcard:
      spec_.emplace(text_);
      return;
    case SearchKind::Regex:
      regex_ = std::make_unique<Regex>(text_, !fold_, error_, errorOffset_);
      if (!error_.empty()) regex_.reset();
      std::memset(bit5_, 0x20, sizeof bit5_);  // see Regex::FindNeedles
      return;
    case SearchKind::Text:
      PrepareText();
      return;
  }
}

SearchMatcher::~SearchMatcher() = default;
SearchMatcher::SearchMatcher(SearchMatcher&&) noexcept = default;
SearchMatcher& SearchMatcher::operator=(SearchMatcher&&) noexcept = default;

void SearchMatcher::PrepareText() {
  if (fold_)
    for (char& c : text_) c = static_cast<char>(Up(static_cast<unsigned char>(c)));
  for (std::size_t i = 1; i < text_.size(); ++i)
    if (Rarity(static_cast<unsigned char>(text_[i])) >
        Rarity(static_cast<unsigned char>(text_[rare_])))
      rare_ = i;
  if (text_.empty()) return;
  plainText_ = true;
  const auto rare = static_cast<unsigned char>(text_[rare_]);
  std::memset(needle_, fold_ ? rare | 0x20 : rare, sizeof needle_);
  std::memset(bit5_, fold_ ? 0x20 : 0, sizeof bit5_);
}

// Whether the line holds one of the expression's needles, 16 bytes at a time: most lines do
// not, and this costs less than asking the library. One needle is the common case, and the
// loop for it keeps its vector in a register.
bool SearchMatcher::MayHoldRegex(std::string_view line) const {
  const int count = regex_->needleCount;
  if (count == 0) return true;
  const auto* h = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i bit5 = _mm_load_si128(reinterpret_cast<const __m128i*>(bit5_));
    auto block = [&](std::size_t i) {
      return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i)), bit5);
    };
    auto holds = [&](auto any) {
      std::size_t at = 0;
      for (; at + 16 <= n; at += 16)
        if (any(block(at))) return true;
      return at < n && any(block(n - 16));
    };
    if (count == 1) {
      const __m128i needle = _mm_load_si128(reinterpret_cast<const __m128i*>(regex_->needles[0]));
      return holds([needle](__m128i a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, needle)); });
    }
    return holds([&](__m128i a) {
      __m128i hit = _mm_setzero_si128();
      for (int k = 0; k < count; ++k)
        hit = _mm_or_si128(
            hit, _mm_cmpeq_epi8(
                     a, _mm_load_si128(reinterpret_cast<const __m128i*>(regex_->needles[k]))));
      return _mm_movemask_epi8(hit);
    });
  }
#endif
  for (std::size_t at = 0; at < n; ++at)
    for (int k = 0; k < count; ++k)
      if ((h[at] | bit5_[0]) == regex_->needles[k][0]) return true;
  return false;
}

// The text's bytes from p on are the text (a to z in either case unless case counts). p has
// text_.size() bytes.
bool SearchMatcher::At(const unsigned char* p) const {
  if (!fold_) return std::memcmp(p, text_.data(), text_.size()) == 0;
  for (std::size_t j = 0; j < text_.size(); ++j)
    if (Up(p[j]) != static_cast<unsigned char>(text_[j])) return false;
  return true;
}

// Most lines hold the text nowhere, so the places where it could start are found 16 at a time
// over the whole line: where the text's rarest byte (with bit 5 set, a to z and A to Z then
// alike, unless case counts) stands at its place in the text. Each such place is then asked
// whether the text may start there (`allowed`) and compared in full. The last block ends where
// the line ends, its places before `at` already looked at, so no block reads past the line.
template <class Allowed>
std::size_t SearchMatcher::Scan(std::string_view hay, std::size_t from, Allowed allowed) const {
  constexpr std::size_t kNone = std::string_view::npos;
  const std::size_t m = text_.size();
  const std::size_t n = hay.size();
  if (n < m) return kNone;
#if defined(__SSE2__)
  const std::size_t r = rare_;
  if (n >= r + 16) {
    // A plain loop, every candidate handed to FirstOf, keeps the vectors in registers.
    const auto* h = reinterpret_cast<const unsigned char*>(hay.data()) + r;
    const __m128i bit5 = _mm_load_si128(reinterpret_cast<const __m128i*>(bit5_));
    const __m128i needle = _mm_load_si128(reinterpret_cast<const __m128i*>(needle_));
    const std::size_t lastBlock = n - r - 16;
    std::size_t at = 0;
    for (; at < lastBlock; at += 16) {
      const __m128i a =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at)), bit5);
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, needle)));
      if (mask != 0)
        if (const std::size_t i = FirstOf(hay, at, mask, from, allowed); i != kNone) return i;
    }
    const __m128i a =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + lastBlock)), bit5);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, needle))) &
                          (~0u << (at - lastBlock));
    return mask == 0 ? kNone : FirstOf(hay, lastBlock, mask, from, allowed);
  }
#endif
  for (std::size_t i = from; i + m <= n; ++i)
    if (allowed(i) && At(reinterpret_cast<const unsigned char*>(hay.data()) + i)) return i;
  return kNone;
}

template <class Allowed>
[[gnu::noinline]] std::size_t SearchMatcher::FirstOf(std::string_view hay, std::size_t at,
                                                     unsigned mask, std::size_t from,
                                                     Allowed allowed) const {
  const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
  for (; mask != 0; mask &= mask - 1)
    if (const std::size_t i = at + static_cast<std::size_t>(__builtin_ctz(mask));
        i >= from && i + text_.size() <= hay.size() && allowed(i) && At(h + i))
      return i;
  return std::string_view::npos;
}

// The name without its blank and any CR or LF, formed on the stack.
std::optional<MatchSpan> SearchMatcher::WildcardName(std::string_view line,
                                                     std::size_t blank) const {
  const std::string_view word =
      FirstBytes(blank == std::string_view::npos ? line : line.substr(0, blank + 1), kLineKeep);
  char name[kLineKeep];
  std::size_t len = 0;
  std::size_t end = 0;  // just after the name's last byte in the line
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (c == ' ' || c == '\r' || c == '\n') continue;
    name[len++] = c;
    end = i + 1;
  }
  if (spec_->Match(std::string_view(name, len)) != 0) return std::nullopt;
  return MatchSpan{0, end};
}

// The name and the description each a subject of its own; where both hold a match, the one
// that starts first (they overlap only when a name runs into the description's column).
std::optional<MatchSpan> SearchMatcher::RegexFileLine(std::string_view line, std::size_t nameEnd,
                                                      std::size_t from) const {
  const std::size_t descStart = descColumn_ - 1;
  if (!MayHoldRegex(line)) return std::nullopt;
  if (regex_->wholeLineFirst && !regex_->Find(line, from)) return std::nullopt;
  std::optional<MatchSpan> name;
  if (descStart > 0) {
    name = regex_->Find(line.substr(0, nameEnd), from);
    if (name && descStart >= nameEnd) return name;
  }
  if (descStart >= line.size()) return name;
  std::optional<MatchSpan> desc =
      regex_->Find(line.substr(descStart), from > descStart ? from - descStart : 0);
  if (!desc) return name;
  desc->Offset += descStart;
  return name && name->Offset <= desc->Offset ? name : desc;
}

// The name, or the description; never the columns between them.
std::size_t SearchMatcher::TextInFileLine(std::string_view line, std::size_t blank,
                                          std::size_t from) const {
  const std::size_t m = text_.size();
  const std::size_t nameEnd = blank == std::string_view::npos ? line.size() : blank;
  return Scan(line, from, [&](std::size_t i) { return i + m <= nameEnd || i + 1 >= descColumn_; });
}

std::optional<MatchSpan> SearchMatcher::FindInFileLine(std::string_view line,
                                                       std::size_t from) const {
  const std::size_t blank = FirstBlank(line);
  switch (kind_) {
    case SearchKind::Wildcard:
      if (from > 0) return std::nullopt;
      return WildcardName(line, blank);
    case SearchKind::Regex:
      if (!regex_) return std::nullopt;
      return RegexFileLine(line, blank == std::string_view::npos ? line.size() : blank, from);
    case SearchKind::Text:
      break;
  }
  if (text_.empty()) return from <= line.size() ? std::optional(MatchSpan{from, 0}) : std::nullopt;
  const std::size_t at = TextInFileLine(line, blank, from);
  if (at == std::string_view::npos) return std::nullopt;
  return MatchSpan{at, text_.size()};
}

bool SearchMatcher::FileLine(std::string_view line) const {
  if (!plainText_) return FindInFileLine(line).has_value();
  return TextInFileLine(line, FirstBlank(line), 0) != std::string_view::npos;
}

// A continuation line's blanks at its left hold no text that begins with anything else, so
// the whole line is looked through.
std::optional<MatchSpan> SearchMatcher::FindInContinuation(std::string_view line,
                                                           std::size_t from) const {
  switch (kind_) {
    case SearchKind::Wildcard:
      return std::nullopt;
    case SearchKind::Regex:
      if (!regex_ || !MayHoldRegex(line)) return std::nullopt;
      return regex_->Find(line, from);
    case SearchKind::Text:
      break;
  }
  if (text_.empty()) return from <= line.size() ? std::optional(MatchSpan{from, 0}) : std::nullopt;
  const std::size_t at = Scan(line, from, [](std::size_t) { return true; });
  if (at == std::string_view::npos) return std::nullopt;
  return MatchSpan{at, text_.size()};
}

bool SearchMatcher::Continuation(std::string_view line) const {
  if (!plainText_) return FindInContinuation(line).has_value();
  return Scan(line, 0, [](std::size_t) { return true; }) != std::string_view::npos;
}

namespace {

// The pass over the board's sections (ReadSections): each file line with the continuation
// lines under it, kept until the next file line or the section's end decides it.
class BoardPass {
 public:
  BoardPass(SearchResults& out, const SearchMatcher& matcher, const SearchOptions& opt)
      : out_(out), matcher_(matcher), opt_(opt), total_(0) {}

  void Start(double total) {
    total_ = total;
    Tell(0);
  }
  bool Stopped() const { return stop_; }

  bool Wants(const DirRecord& dir) const { return ViewOfPath(dir.Path.view()) == View::Directory; }
  void Begin(const DirRecord& dir) {
    dir_ = &dir;
    start_ = dir.Offset - 1;
    at_ = start_;
  }
  // Every line of the board comes here: the matcher's calls are inlined into it, which takes
  // a regular expression's lines some 15% faster.
  [[gnu::flatten]] bool Line(const SectionLine& l) {
    at_ = l.offset;
    if (l.role == LineRole::File) {
      Close();
      if (stop_) return true;
      open_ = true;
      Keep(line_, l.text);
      line_.offset = l.offset;
      followCount_ = 0;
      hit_ = matcher_.FileLine(l.text);
      if (hit_) Found(matcher_.FindInFileLine(l.text), 0);
    } else if (open_) {
      // Lines above the section's first file line belong to no file.
      if (!hit_ && matcher_.Continuation(l.text))
        Found(matcher_.FindInContinuation(l.text), followCount_ + 1);
      if (followCount_ == follow_.size()) follow_.emplace_back();
      Keep(follow_[followCount_++], l.text);
    }
    return stop_;
  }
  bool End(const DirRecord&) {
    Finish();
    return stop_;
  }
  // The directory being read when the pass stopped: its file line so far counts.
  void Finish() {
    if (dir_ == nullptr) return;
    Close();
    done_ += static_cast<double>(at_ - start_);
    dir_ = nullptr;
    TellSome(done_);
  }
  // Asked every few thousand lines read, skipped ones included: told whatever was read, so
  // that lines of no section (which do not move the progress) still look at the keyboard.
  void Poll() { Tell(done_ + static_cast<double>(at_ - start_)); }
  void Tell(double done) {
    if (stop_) return;
    told_ = done;
    out_.Reached = total_ > 0 ? done / total_ : 1;
    if (opt_.Progress && !opt_.Progress(done, total_)) {
      stop_ = true;
      out_.End = SearchEnd::Stopped;
    }
  }

 private:
  // At a directory's end the progress (and with it the look at the keyboard) is told once
  // every kTellBytes read, not for every directory: a board of a million small directories
  // spent most of its search asking the terminal.
  static constexpr double kTellBytes = 128 * 1024;
  void TellSome(double done) {
    if (done - told_ >= kTellBytes) Tell(done);
  }

  // Where the match stands in the line just read, which has one: the file line (0) or a
  // continuation line (1 on). Most lines have none, so only then is the place worked out.
  void Found(const std::optional<MatchSpan>& span, std::size_t line) {
    hit_ = true;
    spanLine_ = line;
    span_ = span.value_or(MatchSpan{});
  }
  void Close() {
    if (!open_) return;
    open_ = false;
    if (!hit_) return;
    if (out_.Hits.size() >= opt_.Cap) {
      stop_ = true;
      out_.End = SearchEnd::Capped;
      return;
    }
    SearchHit& h = out_.Hits.emplace_back();
    h.Dir = dir_->Path.view();
    h.Line = line_.shown();
    h.LineOffset = line_.offset;
    h.Follow.reserve(followCount_);
    for (std::size_t i = 0; i < followCount_; ++i) h.Follow.push_back(follow_[i].shown());
    h.SpanLine = spanLine_;
    h.Span = ShownSpan(spanLine_ == 0 ? line_ : follow_[spanLine_ - 1], span_);
  }

  SearchResults& out_;
  const SearchMatcher& matcher_;
  const SearchOptions& opt_;
  double total_;
  bool stop_ = false;
  const DirRecord* dir_ = nullptr;
  std::int64_t start_ = 0;
  std::int64_t at_ = 0;
  double done_ = 0;  // bytes of the sections read before this one
  double told_ = 0;  // the progress told last
  // The file line being read, with the continuation lines read under it so far; kept from
  // file to file, so that a line costs no allocation.
  bool open_ = false;
  bool hit_ = false;
  std::size_t spanLine_ = 0;
  MatchSpan span_;
  Kept line_;
  std::vector<Kept> follow_;
  std::size_t followCount_ = 0;
};

}  // namespace

SearchResults SearchBoard(ListFile& list, const DirIndex& index, const SearchOptions& opt) {
  SearchResults out;
  out.Text = std::string(FirstBytes(opt.Text, kSearchTextMax));
  out.Kind = opt.Kind;
  out.ExactCase = opt.ExactCase;
  const SearchMatcher matcher(SearchQuery{out.Text, opt.Kind, opt.ExactCase}, opt.Format);
  if (!matcher.Error().empty()) {
    out.End = SearchEnd::Malformed;
    out.Error = matcher.Error();
    return out;
  }
  OpenListFile(list);
  BoardPass pass(out, matcher, opt);
  pass.Start(static_cast<double>(list.file.Size()));
  if (!pass.Stopped()) {
    const InterruptPoll poll = [&pass] { pass.Poll(); };
    ReadSections(list, index, opt.Format, poll, pass);
    pass.Finish();
  }
  if (!pass.Stopped()) pass.Tell(static_cast<double>(list.file.Size()));
  return out;
}

std::string SearchEndMessage(const SearchResults& results) {
  const std::string hits = std::to_string(results.Hits.size());
  switch (results.End) {
    case SearchEnd::Malformed:
      return results.Error;
    case SearchEnd::Capped:
      return "Stopped at " + hits + " hits: narrow the search";
    case SearchEnd::Stopped: {
      const auto percent = static_cast<int>(std::clamp(results.Reached, 0.0, 1.0) * 100);
      return "Stopped by Esc at " + std::to_string(percent) + "%: " + hits + " hits";
    }
    case SearchEnd::Done:
      break;
  }
  if (results.Hits.empty()) return "No file matches \"" + results.Text + "\"";
  return {};
}

}  // namespace kestrol
