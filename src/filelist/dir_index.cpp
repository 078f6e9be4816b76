#include "filelist/dir_index.hpp"

#include <cstring>
#include <functional>
#include <limits>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "kinds/registry.hpp"

namespace kestrol {

namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

struct PathHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

struct DirIndexBuilder::State {
  // Per record: where it stands, the record of its parent when that path begins with "/" and
  // is not the root, and the last record of its subtree.
  struct Node {
    DirIndex::iterator rec;
    Node* parent = nullptr;
    DirIndex::iterator last;
  };

  State(DirIndex& i, ListFormat f) : index(i), headers(KindOf(f).headers()) {}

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
  const std::unique_ptr<HeaderReader> headers;
  Header found;  // the header of the last line that completed one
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
  State& s = *state_;
  const HeaderHint& hint = s.headers->hint;
  if (hint.first != 0 && (line.empty() || line[0] != hint.first)) return;
  if (hint.anywhere != 0 && std::memchr(line.data(), hint.anywhere, line.size()) == nullptr) return;
  if (s.headers->Line(line, offset, s.found)) AddPath(s.found.path, s.found.offset);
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
