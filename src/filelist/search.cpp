#include "filelist/search.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "filelist/filespec.hpp"
#include "filelist/section_reader.hpp"
#include "kinds/registry.hpp"
#include "model/text.hpp"
#include "model/view.hpp"

namespace kestrol {

namespace {

constexpr std::string_view kNameCleanup = "\n\r ";
constexpr std::string_view kTextCleanup = "\n\r";

constexpr unsigned char Up(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// A line kept while its file is read, as a listing shows it: most lines are read and dropped,
// so keeping one is a copy into place, never an allocation.
struct Kept {
  std::size_t len = 0;
  char text[kLineKeep];
  std::string_view view() const { return {text, len}; }
};

// Copies n bytes, n at most kLineKeep, and says whether a CR was among them. Lines are short
// and of any length, for which a string instruction (what the compiler makes of memcpy here)
// costs more than the line's reading.
bool CopyShort(char* to, const char* from, std::size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i cr = _mm_set1_epi8('\r');
    __m128i seen = _mm_setzero_si128();
    auto copy = [&](std::size_t at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), v);
      seen = _mm_or_si128(seen, _mm_cmpeq_epi8(v, cr));
    };
    for (std::size_t i = 0; i + 16 <= n; i += 16) copy(i);
    copy(n - 16);  // the last 16 bytes, overlapping what was copied
    return _mm_movemask_epi8(seen) != 0;
  }
#endif
  bool sawCr = false;
  for (std::size_t i = 0; i < n; ++i) sawCr = (to[i] = from[i]) == '\r' || sawCr;
  return sawCr;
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

// A line holds no LF, and mostly one CR, at its end.
void Keep(Kept& k, std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  line = Cut(line, kLineKeep);
  k.len = line.size();
  if (!CopyShort(k.text, line.data(), line.size())) return;
  const std::string shown = RemoveChars(line, kTextCleanup);
  std::memcpy(k.text, shown.data(), shown.size());
  k.len = shown.size();
}

}  // namespace

SearchMatcher::SearchMatcher(std::string_view text, ListFormat format)
    : text_(Cut(text, kSearchTextMax)),
      wildcard_(text_.find_first_of("*?") != std::string::npos),
      descColumn_(format == ListFormat::None ? 1 : KindOf(format).descColumn) {
  if (wildcard_) {
    spec_.emplace(text_);
    return;
  }
  for (char& c : text_) c = static_cast<char>(Up(static_cast<unsigned char>(c)));
}

// The text's bytes from p on are the text, a to z in either case. p has text_.size() bytes.
bool SearchMatcher::At(const unsigned char* p) const {
  for (std::size_t j = 0; j < text_.size(); ++j)
    if (Up(p[j]) != static_cast<unsigned char>(text_[j])) return false;
  return true;
}

// Most lines hold the text nowhere, so the places where it could start are found 16 at a time:
// where the first two bytes, with bit 5 set (a to z and A to Z then alike), are the text's
// first two so. Each such place is then compared in full. A block never reads past the line:
// the last one ends where the line ends, its places before `at` already looked at.
bool SearchMatcher::Within(std::string_view hay, std::size_t begin, std::size_t end) const {
  const std::size_t m = text_.size();
  if (m == 0) return true;
  if (end < begin + m) return false;
  const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
  const std::size_t last = end - m;  // the last place the text can start
  std::size_t i = begin;
#if defined(__SSE2__)
  const std::size_t second = m > 1 ? 1 : 0;
  if (hay.size() >= second + 16) {
    const __m128i bit5 = _mm_set1_epi8(0x20);
    const __m128i first = _mm_set1_epi8(static_cast<char>(text_[0] | 0x20));
    const __m128i next = _mm_set1_epi8(static_cast<char>(text_[second] | 0x20));
    while (i <= last) {
      const std::size_t at = std::min(i, hay.size() - second - 16);
      const __m128i a =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at)), bit5);
      const __m128i b =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at + second)), bit5);
      auto mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, next))));
      mask &= ~0u << (i - at);
      if (last - at < 15) mask &= (2u << (last - at)) - 1;
      while (mask != 0) {
        if (At(h + at + static_cast<std::size_t>(__builtin_ctz(mask)))) return true;
        mask &= mask - 1;
      }
      i = at + 16;
    }
    return false;
  }
#endif
  for (; i <= last; ++i)
    if (At(h + i)) return true;
  return false;
}

// Where a line's text begins after its blanks, for a text that does not begin with one.
std::size_t SearchMatcher::Indent(std::string_view line) const {
  if (text_.empty() || text_[0] == ' ') return 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= line.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));
    const auto blanks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
    if (blanks != 0xFFFF) return i + static_cast<std::size_t>(__builtin_ctz(~blanks));
  }
#endif
  while (i < line.size() && line[i] == ' ') ++i;
  return i;
}

bool SearchMatcher::FileLine(std::string_view line) const {
  const std::size_t blank = FirstBlank(line);
  if (wildcard_) {
    const std::string_view word =
        blank == std::string_view::npos ? line : line.substr(0, blank + 1);
    return spec_->Match(RemoveChars(word, kNameCleanup)) == 0;
  }
  // The name, or the description; never the columns between them.
  const std::size_t nameEnd = blank == std::string_view::npos ? line.size() : blank;
  if (Within(line, 0, nameEnd)) return true;
  return Within(line, descColumn_ - 1, line.size());
}

bool SearchMatcher::Continuation(std::string_view line) const {
  return !wildcard_ && Within(line, Indent(line), line.size());
}

SearchResults SearchBoard(ListFile& list, const DirIndex& index, const SearchOptions& opt) {
  SearchResults out;
  out.Text = std::string(Cut(opt.Text, kSearchTextMax));
  const SearchMatcher matcher(out.Text, opt.Format);
  OpenListFile(list);
  const double total = static_cast<double>(list.file.Size());
  bool stop = false;
  auto tell = [&](double done) {
    if (!stop && opt.Progress && !opt.Progress(done, total)) {
      stop = true;
      out.End = SearchEnd::Stopped;
    }
  };
  tell(0);

  // The file line being read, with the continuation lines read under it so far; strings kept
  // from file to file, so that a line costs no allocation.
  bool open = false;
  bool hit = false;
  Kept line;
  std::vector<Kept> follow;
  std::size_t followCount = 0;
  double done = 0;  // bytes of the sections read before this one

  for (const DirRecord& dir : index) {
    if (stop) break;
    if (dir.Implied || ViewOfPath(dir.Path.view()) != View::Directory) continue;
    const std::int64_t start = dir.Offset - 1;
    std::int64_t at = start;
    auto close = [&] {
      if (!open) return;
      open = false;
      if (!hit) return;
      if (out.Hits.size() >= opt.Cap) {
        stop = true;
        out.End = SearchEnd::Capped;
        return;
      }
      SearchHit& h = out.Hits.emplace_back();
      h.Dir = dir.Path.view();
      h.Line = line.view();
      h.Follow.reserve(followCount);
      for (std::size_t i = 0; i < followCount; ++i) h.Follow.emplace_back(follow[i].view());
    };
    // Asked every few thousand lines read, skipped ones included.
    const InterruptPoll poll = [&] { tell(done + static_cast<double>(at - start)); };
    ReadSection(list, dir, opt.Format, poll, [&](const SectionLine& l) {
      at = l.offset;
      if (l.role == LineRole::File) {
        close();
        if (stop) return true;
        open = true;
        Keep(line, l.text);
        hit = matcher.FileLine(l.text);
        followCount = 0;
      } else if (l.role == LineRole::Continuation && open) {
        // Lines above the section's first file line belong to no file.
        if (!hit) hit = matcher.Continuation(l.text);
        if (followCount == follow.size()) follow.emplace_back();
        Keep(follow[followCount++], l.text);
      }
      return stop;
    });
    close();
    done += static_cast<double>(at - start);
    tell(done);
  }
  if (!stop) tell(total);
  return out;
}

}  // namespace kestrol
