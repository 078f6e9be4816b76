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

constexpr std::string_view kTextCleanup = "\n\r";

constexpr unsigned char Up(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// A line kept while its file is read, as the section reader yields it: most lines are read
// and dropped, so keeping one is a copy into place, never an allocation, and what a listing
// shows of it is made only for a hit.
struct Kept {
  std::size_t len = 0;
  char text[kLineKeep];
  // The line as a listing shows it, without its CR.
  std::string shown() const {
    std::string_view line(text, len);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return RemoveChars(Cut(line, kTextMax), kTextCleanup);
  }
};

// Copies a line of at most kLineKeep bytes. Lines are short and of any length, for which a
// string instruction (what the compiler makes of memcpy here) costs more than the line's
// reading.
void Keep(Kept& k, std::string_view line) {
  line = Cut(line, kLineKeep);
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
  for (std::size_t i = 1; i < text_.size(); ++i)
    if (Rarity(static_cast<unsigned char>(text_[i])) >
        Rarity(static_cast<unsigned char>(text_[rare_])))
      rare_ = i;
  if (!text_.empty())
    std::memset(needle_, static_cast<unsigned char>(text_[rare_]) | 0x20, sizeof needle_);
}

// The text's bytes from p on are the text, a to z in either case. p has text_.size() bytes.
bool SearchMatcher::At(const unsigned char* p) const {
  for (std::size_t j = 0; j < text_.size(); ++j)
    if (Up(p[j]) != static_cast<unsigned char>(text_[j])) return false;
  return true;
}

// Most lines hold the text nowhere, so the places where it could start are found 16 at a time
// over the whole line: where the text's rarest byte, with bit 5 set (a to z and A to Z then
// alike), stands at its place in the text. Each such place, rare, is then asked whether the
// text may start there (`allowed`) and compared in full. The last block ends where the line
// ends, its places before `at` already looked at, so no block reads past the line.
template <class Allowed>
bool SearchMatcher::Scan(std::string_view hay, Allowed allowed) const {
  const std::size_t m = text_.size();
  const std::size_t n = hay.size();
  if (n < m) return false;
  const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
  auto found = [&](std::size_t i) { return i + m <= n && allowed(i) && At(h + i); };
#if defined(__SSE2__)
  const std::size_t r = rare_;
  if (n >= r + 16) {
    const __m128i bit5 = _mm_set1_epi8(0x20);
    const __m128i needle = _mm_load_si128(reinterpret_cast<const __m128i*>(needle_));
    auto places = [&](std::size_t at) {
      const __m128i a =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at + r)), bit5);
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, needle)));
    };
    auto any = [&](std::size_t at, unsigned mask) {
      for (; mask != 0; mask &= mask - 1)
        if (found(at + static_cast<std::size_t>(__builtin_ctz(mask)))) return true;
      return false;
    };
    const std::size_t lastBlock = n - r - 16;
    std::size_t at = 0;
    for (; at < lastBlock; at += 16)
      if (const unsigned mask = places(at); mask != 0 && any(at, mask)) return true;
    const unsigned mask = places(lastBlock) & (~0u << (at - lastBlock));
    return mask != 0 && any(lastBlock, mask);
  }
#endif
  for (std::size_t i = 0; i + m <= n; ++i)
    if (found(i)) return true;
  return false;
}

bool SearchMatcher::FileLine(std::string_view line) const {
  const std::size_t blank = FirstBlank(line);
  if (wildcard_) {
    // The name without its blank and any CR or LF, formed on the stack.
    const std::string_view word =
        Cut(blank == std::string_view::npos ? line : line.substr(0, blank + 1), kLineKeep);
    char name[kLineKeep];
    std::size_t len = 0;
    for (const char c : word)
      if (c != ' ' && c != '\r' && c != '\n') name[len++] = c;
    return spec_->Match(std::string_view(name, len)) == 0;
  }
  if (text_.empty()) return true;
  // The name, or the description; never the columns between them.
  const std::size_t nameEnd = blank == std::string_view::npos ? line.size() : blank;
  const std::size_t m = text_.size();
  return Scan(line, [&](std::size_t i) { return i + m <= nameEnd || i + 1 >= descColumn_; });
}

// A continuation line's blanks at its left hold no text that begins with anything else, so
// the whole line is looked through.
bool SearchMatcher::Continuation(std::string_view line) const {
  return !wildcard_ && (text_.empty() || Scan(line, [](std::size_t) { return true; }));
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
  bool Line(const SectionLine& l) {
    at_ = l.offset;
    if (l.role == LineRole::File) {
      Close();
      if (stop_) return true;
      open_ = true;
      Keep(line_, l.text);
      hit_ = matcher_.FileLine(l.text);
      followCount_ = 0;
    } else if (open_) {
      // Lines above the section's first file line belong to no file.
      if (!hit_) hit_ = matcher_.Continuation(l.text);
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
    Tell(done_);
  }
  // Asked every few thousand lines read, skipped ones included.
  void Poll() { Tell(done_ + static_cast<double>(at_ - start_)); }
  void Tell(double done) {
    if (!stop_ && opt_.Progress && !opt_.Progress(done, total_)) {
      stop_ = true;
      out_.End = SearchEnd::Stopped;
    }
  }

 private:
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
    h.Follow.reserve(followCount_);
    for (std::size_t i = 0; i < followCount_; ++i) h.Follow.push_back(follow_[i].shown());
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
  // The file line being read, with the continuation lines read under it so far; kept from
  // file to file, so that a line costs no allocation.
  bool open_ = false;
  bool hit_ = false;
  Kept line_;
  std::vector<Kept> follow_;
  std::size_t followCount_ = 0;
};

}  // namespace

SearchResults SearchBoard(ListFile& list, const DirIndex& index, const SearchOptions& opt) {
  SearchResults out;
  out.Text = std::string(Cut(opt.Text, kSearchTextMax));
  const SearchMatcher matcher(out.Text, opt.Format);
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

}  // namespace kestrol
