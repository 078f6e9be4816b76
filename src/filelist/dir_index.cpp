#include "filelist/dir_index.hpp"

#include <cstring>
#include <functional>
#include <limits>
#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace kestrol {

namespace {

constexpr std::string_view kBbbsHeader = "Directory: ";
constexpr std::string_view kMbbsHeader = "Directory:";
constexpr std::string_view kMaximusHeader = "\xB3 #";
constexpr std::string_view kAbbsHeader = "Listing of directory";

// Columns [from, end) of the line, or nothing when the line does not reach them.
std::string_view Columns(std::string_view line, std::size_t from, std::size_t end) {
  end = std::min(end, line.size());
  if (from >= end) return {};
  return line.substr(from, end - from);
}

// The text before the first `stop`, or an empty text when `stop` does not occur.
std::string_view Before(std::string_view text, std::string_view stop) {
  const std::size_t at = text.find(stop);
  return at == std::string_view::npos ? std::string_view() : text.substr(0, at);
}

std::string Enclosed(std::string_view text) {
  std::string p;
  p.reserve(text.size() + 2);
  p += '/';
  p += text;
  p += '/';
  return std::string(Cut(p, kTextMax));
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The first "Directory:" of the line. Its colon is found first: colons are rarer in file lines
// than the capital D, and the first colon that ends the word ends its first occurrence.
std::size_t FindMbbsHeader(std::string_view line) {
  constexpr std::size_t word = kMbbsHeader.size() - 1;
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* p = begin + std::min(word, line.size());
  while (p < end) {
    const char* colon =
        static_cast<const char*>(std::memchr(p, ':', static_cast<std::size_t>(end - p)));
    if (colon == nullptr) break;
    if (std::memcmp(colon - word, kMbbsHeader.data(), word) == 0)
      return static_cast<std::size_t>(colon - word - begin);
    p = colon + 1;
  }
  return std::string_view::npos;
}

struct PathHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

std::string HeaderPath(std::string_view line, ListFormat format) {
  const std::size_t n = line.size();
  // A line converted to LF line ends indexes like the original: only a CR is left out.
  const std::size_t cr = n > 0 && line.back() == '\r' ? 1 : 0;
  switch (format) {
    case ListFormat::BBBS: {
      if (!line.starts_with(kBbbsHeader)) return {};
      // The path's final "/" is followed by one more character before the line end.
      return std::string(Cut(Columns(line, 11, n - 1 - cr), kTextMax));
    }
    case ListFormat::MBBS: {
      const std::size_t at = FindMbbsHeader(line);
      if (at == std::string_view::npos || at < 5) return {};
      const std::string_view text = Columns(line, at + 11, n - cr);
      if (text.empty()) return {};
      return Enclosed(Before(text, "    "));
    }
    case ListFormat::Maximus: {
      if (!line.starts_with(kMaximusHeader)) return {};
      const std::string_view text = Columns(line, 3, n - cr);
      if (text.empty()) return {};
      return Enclosed(Before(text, " "));
    }
    case ListFormat::ABBS: {
      if (!line.starts_with(kAbbsHeader)) return {};
      const std::string_view text = Columns(line, 21, n);
      if (text.empty()) return {};
      return Enclosed(Before(text, ":"));
    }
    case ListFormat::None:
      break;
  }
  return {};
}

struct DirIndexBuilder::State {
  // Per record: where it stands, the record of its parent when that path begins with "/" and
  // is not the root, and the last record of its subtree.
  struct Node {
    DirIndex::iterator rec;
    Node* parent = nullptr;
    DirIndex::iterator last;
  };

  State(DirIndex& i, ListFormat f) : index(i), format(f) {}

  // The literal rule: right after the first record that begins with `parent` and is the last
  // record or is followed by one that does not contain `parent`; else at the end.
  DirIndex::iterator WalkForPlace(std::string_view parent) {
    for (auto it = index.begin(); it != index.end(); ++it) {
      if (!it->Path.view().starts_with(parent)) continue;
      auto next = std::next(it);
      if (next == index.end() || !Contains(next->Path.view(), parent)) return next;
    }
    return index.end();
  }

  void SetChain(std::size_t k, Node* n) {
    if (k < lastChain.size())
      lastChain[k] = n;
    else
      lastChain.push_back(n);
  }

  DirIndex& index;
  ListFormat format;
  // The previous header's path and the records of its prefixes, in order.
  std::string lastPath;
  std::vector<Node*> lastChain;
  // Keyed by the record's own path text, which never changes once the record is made.
  // Its nodes come from one growing arena, close together and all freed at once.
  std::pmr::monotonic_buffer_resource arena;
  std::pmr::unordered_map<std::string_view, Node, PathHash> nodes{&arena};
  // The subtrees of paths beginning with "/" stand together and their ends are kept, until an
  // odd path (one without the leading "/") contains one of them; from then on every place is
  // found by the walk.
  bool subtreesKept = true;
};

DirIndexBuilder::DirIndexBuilder(DirIndex& index, ListFormat format)
    : state_(std::make_unique<State>(index, format)) {}

DirIndexBuilder::~DirIndexBuilder() = default;

void DirIndexBuilder::AddLine(std::string_view line, std::int64_t offset) {
  // Most lines are file lines: turn them away on their first character before any cutting.
  switch (state_->format) {
    case ListFormat::BBBS:
      if (line.empty() || line[0] != kBbbsHeader[0]) return;
      break;
    case ListFormat::Maximus:
      if (line.empty() || line[0] != kMaximusHeader[0]) return;
      break;
    case ListFormat::ABBS:
      if (line.empty() || line[0] != kAbbsHeader[0]) return;
      break;
    case ListFormat::MBBS:
      // A header holds "Directory:"; a line without a colon cannot be one.
      if (std::memchr(line.data(), ':', line.size()) == nullptr) return;
      break;
    default:
      break;
  }
  const std::string path = HeaderPath(line, state_->format);
  if (!path.empty()) AddPath(path, offset);
}

void DirIndexBuilder::AddPath(std::string_view path, std::int64_t offset) {
  State& s = *state_;
  path = Cut(path, kTextMax);
  State::Node* prev = nullptr;  // the record of the previous (shorter) prefix
  std::size_t prevLen = 0;
  // Neighbouring headers share their leading prefixes; those records are known already.
  std::size_t shared = 0;
  while (shared < path.size() && shared < s.lastPath.size() && path[shared] == s.lastPath[shared])
    ++shared;
  std::size_t k = 0;  // prefixes so far
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '/') continue;
    const std::string_view prefix = path.substr(0, i + 1);
    const bool own = prefix.size() == path.size();
    State::Node* known = nullptr;
    if (i < shared) {
      known = s.lastChain[k];
    } else if (auto found = s.nodes.find(prefix); found != s.nodes.end()) {
      known = &found->second;
    }
    if (known != nullptr) {
      if (own) {
        known->rec->Implied = false;
        known->rec->Offset = offset;
      }
      s.SetChain(k++, known);
      prev = known;
      prevLen = prefix.size();
      continue;
    }
    // The parent path: the previous prefix; for the first one "" (the root) or, for a path
    // without its leading "/", its first character.
    std::string_view parent;
    if (prev != nullptr) {
      parent = path.substr(0, prevLen);
    } else if (prefix.size() > 1) {
      parent = prefix.substr(0, 1);
    }
    const bool inTree = parent.size() > 1 && parent[0] == '/';
    DirIndex::iterator place;
    DirIndex::iterator oldLast;
    bool kept = false;
    if (parent.empty() || parent == "/") {
      // Every path contains "/", so only the last record can be followed by none.
      place = s.index.end();
    } else if (inTree && s.subtreesKept) {
      oldLast = prev->last;
      place = std::next(oldLast);
      if (place != s.index.end() && Contains(place->Path.view(), parent)) {
        place = s.index.end();  // the walk would find no record either
        s.subtreesKept = false;
      } else {
        kept = true;
      }
    } else {
      place = s.WalkForPlace(parent);
    }
    DirRecord rec;
    rec.Path = prefix;
    rec.Implied = !own;
    rec.Offset = own ? offset : 0;
    const auto it = s.index.insert(place, rec);
    State::Node& node = s.nodes.emplace(it->Path.view(), State::Node{}).first->second;
    node.rec = it;
    node.last = it;
    node.parent = inTree ? prev : nullptr;
    if (kept) {
      for (State::Node* a = prev; a != nullptr && a->last == oldLast; a = a->parent) a->last = it;
    }
    s.SetChain(k++, &node);
    prev = &node;
    prevLen = prefix.size();
  }
  s.lastChain.resize(k);
  s.lastPath.assign(path);
}

void DirIndexBuilder::Finish() {
  for (const char* path : {kYourTaggedPath, kOldTaggedPath}) {
    DirRecord rec;
    rec.Path = path;
    rec.Implied = false;
    state_->index.push_back(rec);
  }
}

void BuildDirIndex(ListFile& list, ListFormat format, DirIndex& index, const ProgressFn& progress,
                   const InterruptPoll& poll) {
  OpenListFile(list);
  const double size = static_cast<double>(list.file.Size());
  DirIndexBuilder builder(index, format);
  // Told only when a line's offset reaches what the listener asked for, so that a line costs
  // one comparison.
  double next = progress ? progress(0, size) : std::numeric_limits<double>::infinity();

  PollEvery keys(poll);
  ReadListLines(list, 0, [&](std::string_view line, std::int64_t offset) {
    keys.Step();
    if (static_cast<double>(offset) >= next) next = progress(static_cast<double>(offset), size);
    builder.AddLine(line, offset);
    return false;
  });
  builder.Finish();
}

}  // namespace kestrol
