#include "filelist/search.hpp"

#include <cstring>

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

// The line as a listing shows it, into a string kept from one line to the next.
void AssignShown(std::string& to, std::string_view line) {
  to.clear();
  for (const char c : line)
    if (c != '\n' && c != '\r') to += c;
}

}  // namespace

SearchMatcher::SearchMatcher(std::string_view text, ListFormat format)
    : text_(Cut(text, kSearchTextMax)),
      wildcard_(text_.find_first_of("*?") != std::string::npos),
      descColumn_(format == ListFormat::None ? 1 : KindOf(format).descColumn) {
  if (wildcard_) return;
  for (char& c : text_) c = static_cast<char>(Up(static_cast<unsigned char>(c)));
  // Horspool: how far the window may move when its last byte, in capitals, is c.
  const std::size_t m = text_.size();
  for (std::size_t& s : skip_) s = m == 0 ? 1 : m;
  for (std::size_t j = 0; j + 1 < m; ++j) skip_[static_cast<unsigned char>(text_[j])] = m - 1 - j;
}

bool SearchMatcher::Contains(std::string_view hay) const {
  const std::size_t m = text_.size();
  if (m == 0) return true;
  if (hay.size() < m) return false;
  const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
  const auto* n = reinterpret_cast<const unsigned char*>(text_.data());
  for (std::size_t i = 0; i + m <= hay.size();) {
    const unsigned char last = Up(h[i + m - 1]);
    if (last == n[m - 1]) {
      std::size_t j = 0;
      while (j + 1 < m && Up(h[i + j]) == n[j]) ++j;
      if (j + 1 == m) return true;
    }
    i += skip_[last];
  }
  return false;
}

bool SearchMatcher::FileLine(std::string_view line) const {
  const std::size_t blank = line.find(' ');
  if (wildcard_) {
    const std::string_view word =
        blank == std::string_view::npos ? line : line.substr(0, blank + 1);
    return MatchFileSpec(text_, RemoveChars(word, kNameCleanup)) == 0;
  }
  if (Contains(line.substr(0, blank))) return true;
  return line.size() >= descColumn_ && Contains(line.substr(descColumn_ - 1));
}

bool SearchMatcher::Continuation(std::string_view line) const {
  return !wildcard_ && Contains(line);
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
  std::string line;
  std::vector<std::string> follow;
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
      h.Line = line;
      h.Follow.assign(follow.begin(), follow.begin() + static_cast<std::ptrdiff_t>(followCount));
    };
    // Asked every few thousand lines read, skipped ones included.
    const InterruptPoll poll = [&] { tell(done + static_cast<double>(at - start)); };
    ReadSection(list, dir, opt.Format, poll, [&](const SectionLine& l) {
      at = l.offset;
      if (l.role == LineRole::File) {
        close();
        if (stop) return true;
        open = true;
        AssignShown(line, l.text);
        hit = matcher.FileLine(l.text);
        followCount = 0;
      } else if (l.role == LineRole::Continuation && open) {
        // Lines above the section's first file line belong to no file.
        if (!hit) hit = matcher.Continuation(l.text);
        if (followCount == follow.size()) follow.emplace_back();
        AssignShown(follow[followCount++], l.text);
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
