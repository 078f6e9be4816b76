#include "model/records.hpp"

#include <utility>

namespace kestrol {

namespace {

// Chains of nodes that share a key, in list order: `first` is the node the index holds (or
// nullptr for a new chain), and it keeps the chain's last node.
template <typename Node, typename Via>
void ChainAppend(Node* first, Node* n, Via via) {
  n->next[via] = nullptr;
  if (first == nullptr) {
    n->prev[via] = nullptr;
    n->last[via] = n;
    return;
  }
  Node* const last = first->last[via];
  last->next[via] = n;
  n->prev[via] = last;
  first->last[via] = n;
}

// Unlinks n and returns the chain's first node afterwards: nullptr when the chain is empty.
template <typename Node, typename Via>
Node* ChainRemove(Node* first, Node* n, Via via) {
  Node* const before = n->prev[via];
  Node* const after = n->next[via];
  if (before != nullptr) before->next[via] = after;
  if (after != nullptr) after->prev[via] = before;
  n->prev[via] = n->next[via] = nullptr;
  if (n == first) {
    if (after != nullptr) after->last[via] = first->last[via];
    return after;
  }
  if (first->last[via] == n) first->last[via] = before;
  return first;
}

std::uint64_t GroupHash(std::uint32_t group) {
  return HashNumber(group);
}

}  // namespace

const TagRecord& TagList::const_iterator::operator*() const {
  return n_->rec;
}

TagList::const_iterator& TagList::const_iterator::operator++() {
  n_ = n_->after;
  return *this;
}

TagList::TagList() = default;
TagList::~TagList() {
  clear();
}

TagList::TagList(const TagList& other) : TagList() {
  *this = other;
}

TagList& TagList::operator=(const TagList& other) {
  if (this == &other) return *this;
  clear();
  // The indexes hold this list's own nodes, so they are built anew.
  for (const Node* o = other.head_; o != nullptr; o = o->after) {
    Node* n = NewNode();
    n->rec = o->rec;
    Link(n);
    Index(n);
  }
  nextGroup_ = other.nextGroup_;
  return *this;
}

// The nodes stay where they are, so every pointer to one stays good in the list that takes
// them over.
TagList::TagList(TagList&& other) noexcept
    : head_(std::exchange(other.head_, nullptr)),
      tail_(std::exchange(other.tail_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      nextGroup_(std::exchange(other.nextGroup_, 1)),
      finger_(std::exchange(other.finger_, nullptr)),
      byLine_(std::move(other.byLine_)),
      byPlace_(std::move(other.byPlace_)),
      descriptions_(std::move(other.descriptions_)),
      groups_(std::move(other.groups_)) {
  other.clear();
}

TagList& TagList::operator=(TagList&& other) noexcept {
  if (this == &other) return *this;
  clear();
  head_ = std::exchange(other.head_, nullptr);
  tail_ = std::exchange(other.tail_, nullptr);
  size_ = std::exchange(other.size_, 0);
  nextGroup_ = std::exchange(other.nextGroup_, 1);
  finger_ = std::exchange(other.finger_, nullptr);
  byLine_ = std::move(other.byLine_);
  byPlace_ = std::move(other.byPlace_);
  descriptions_ = std::move(other.descriptions_);
  groups_ = std::move(other.groups_);
  other.clear();
  return *this;
}

const TagRecord& TagList::front() const {
  return head_->rec;
}
const TagRecord& TagList::back() const {
  return tail_->rec;
}

TagList::Node* TagList::NewNode() {
  return new Node;
}

void TagList::Link(Node* n) {
  n->before = tail_;
  n->after = nullptr;
  if (tail_ != nullptr) {
    tail_->after = n;
  } else {
    head_ = n;
  }
  tail_ = n;
  ++size_;
}

void TagList::Index(Node* n) {
  const TagRecord& r = n->rec;
  const std::string_view line = r.Line.view();
  if (r.Kind != EntryKind::Description) {
    groups_.Insert(GroupHash(r.Group), n);
    n->lineHash = HashText(line);
    auto sameLine = [&](const Node& o) { return o.rec.Line.view() == line; };
    if (Node** first = byLine_.Find(n->lineHash, sameLine)) {
      ChainAppend(*first, n, kByLine);
    } else {
      ChainAppend<Node>(nullptr, n, kByLine);
      byLine_.Insert(n->lineHash, n);
    }
    const std::string_view dir = r.DirPath.view();
    n->placeHash = HashTexts(line, dir);
    auto samePlace = [&](const Node& o) {
      return o.rec.Line.view() == line && o.rec.DirPath.view() == dir;
    };
    if (Node** first = byPlace_.Find(n->placeHash, samePlace)) {
      ChainAppend(*first, n, kByPlace);
    } else {
      ChainAppend<Node>(nullptr, n, kByPlace);
      byPlace_.Insert(n->placeHash, n);
    }
    return;
  }
  const std::uint32_t group = r.Group;
  Node* const* file =
      groups_.Find(GroupHash(group), [&](const Node& o) { return o.rec.Group == group; });
  if (file == nullptr) return;  // belongs to no file
  Node* f = *file;
  n->file = f;
  if (f->descriptions == nullptr) {
    ChainAppend<Node>(nullptr, n, kInFile);
    f->descriptions = n;
  } else {
    ChainAppend(f->descriptions, n, kInFile);
  }
  const std::string_view fileLine = f->rec.Line.view();
  n->lineHash = HashTexts(fileLine, line);
  auto samePair = [&](const Node& o) {
    return o.rec.Line.view() == line && o.file->rec.Line.view() == fileLine;
  };
  if (Node** first = descriptions_.Find(n->lineHash, samePair)) {
    ChainAppend(*first, n, kByPlace);
  } else {
    ChainAppend<Node>(nullptr, n, kByPlace);
    descriptions_.Insert(n->lineHash, n);
  }
}

namespace {

// Takes n out of the chain that `index` holds under `hash`; the index then holds the chain's
// new first node, or nothing when n was alone.
template <typename Node, typename Via, typename Same>
void Unchain(FlatIndex<Node>& index, std::uint64_t hash, Node* n, Via via, Same&& same) {
  Node** first = index.Find(hash, same);
  Node* const rest = ChainRemove(*first, n, via);
  if (rest != nullptr) {
    *first = rest;
  } else {
    index.Erase(hash, same);
  }
}

}  // namespace

void TagList::Unindex(Node* n) {
  const TagRecord& r = n->rec;
  const std::string_view line = r.Line.view();
  if (r.Kind != EntryKind::Description) {
    // Descriptions left behind belong to no file from now on.
    for (Node* d = n->descriptions; d != nullptr;) {
      Node* const after = d->next[kInFile];
      const std::string_view text = d->rec.Line.view();
      Unchain(descriptions_, d->lineHash, d, kByPlace, [&](const Node& o) {
        return o.rec.Line.view() == text && o.file->rec.Line.view() == line;
      });
      d->prev[kInFile] = d->next[kInFile] = nullptr;
      d->file = nullptr;
      d = after;
    }
    n->descriptions = nullptr;
    Unchain(byLine_, n->lineHash, n, kByLine,
            [&](const Node& o) { return o.rec.Line.view() == line; });
    const std::string_view dir = r.DirPath.view();
    Unchain(byPlace_, n->placeHash, n, kByPlace, [&](const Node& o) {
      return o.rec.Line.view() == line && o.rec.DirPath.view() == dir;
    });
    groups_.Erase(GroupHash(r.Group), [n](const Node& o) { return &o == n; });
    return;
  }
  Node* const f = n->file;
  if (f == nullptr) return;
  const std::string_view fileLine = f->rec.Line.view();
  Unchain(descriptions_, n->lineHash, n, kByPlace, [&](const Node& o) {
    return o.rec.Line.view() == line && o.file->rec.Line.view() == fileLine;
  });
  f->descriptions = ChainRemove(f->descriptions, n, kInFile);
  n->file = nullptr;
}

void TagList::Erase(Node* n) {
  Unindex(n);
  if (finger_ == n) finger_ = nullptr;
  if (n->before != nullptr) {
    n->before->after = n->after;
  } else {
    head_ = n->after;
  }
  if (n->after != nullptr) {
    n->after->before = n->before;
  } else {
    tail_ = n->before;
  }
  --size_;
  delete n;
  // An empty list gives its numbers out from the start again, as a fresh one does.
  if (size_ == 0) nextGroup_ = 1;
}

std::uint32_t TagList::Append(std::string_view dirPath, std::string_view line, EntryKind kind,
                              std::uint32_t group, std::int64_t bytes) {
  if (kind != EntryKind::Description) {
    group = nextGroup_++;
  } else if (group >= nextGroup_) {
    // A number a description joins is never given to a new file, which would adopt it.
    nextGroup_ = group + 1;
  }
  Node* n = NewNode();
  n->rec.DirPath = dirPath;
  n->rec.Line = line;
  n->rec.Kind = kind;
  n->rec.Group = group;
  n->rec.Bytes = kind != EntryKind::Description ? bytes : 0;
  Link(n);
  Index(n);
  return group;
}

std::optional<TagRecord> TagList::RemoveFile(std::string_view line, std::string_view dirPath) {
  Node* file = nullptr;
  if (!dirPath.empty()) {
    Node* const* found = byPlace_.Find(HashTexts(line, dirPath), [&](const Node& o) {
      return o.rec.Line.view() == line && o.rec.DirPath.view() == dirPath;
    });
    if (found != nullptr) file = *found;
  }
  if (file == nullptr) {
    Node* const* found =
        byLine_.Find(HashText(line), [&](const Node& o) { return o.rec.Line.view() == line; });
    if (found == nullptr) return std::nullopt;
    file = *found;
  }
  while (file->descriptions != nullptr) Erase(file->descriptions);
  std::optional<TagRecord> removed(file->rec);
  Erase(file);
  return removed;
}

void TagList::pop_front() {
  Erase(head_);
}

void TagList::clear() {
  for (Node* n = head_; n != nullptr;) {
    Node* const after = n->after;
    delete n;
    n = after;
  }
  head_ = tail_ = nullptr;
  size_ = 0;
  nextGroup_ = 1;
  finger_ = nullptr;
  byLine_.clear();
  byPlace_.clear();
  descriptions_.clear();
  groups_.clear();
}

const TagList::Node* TagList::AfterFinger() const {
  return finger_ != nullptr ? finger_->after : head_;
}

bool TagList::HasFile(std::string_view line) const {
  // The next file record, past the descriptions of the one found last.
  const Node* next = AfterFinger();
  for (int skip = 0; next != nullptr && next->rec.Kind == EntryKind::Description && skip < 8;
       ++skip)
    next = next->after;
  if (next != nullptr && next->rec.Kind != EntryKind::Description && next->rec.Line == line) {
    finger_ = next;
    return true;
  }
  const Node* found =
      byLine_.Find(HashText(line), [&](const Node& o) { return o.rec.Line.view() == line; });
  if (found == nullptr) return false;
  finger_ = found;
  return true;
}

const TagRecord* TagList::FirstFile(std::string_view line) const {
  const Node* found =
      byLine_.Find(HashText(line), [&](const Node& o) { return o.rec.Line.view() == line; });
  return found == nullptr ? nullptr : &found->rec;
}

bool TagList::HasDescription(std::string_view fileLine, std::string_view text) const {
  auto samePair = [&](const Node& o) {
    return o.rec.Line.view() == text && o.file->rec.Line.view() == fileLine;
  };
  const Node* next = AfterFinger();
  if (next != nullptr && next->file != nullptr && samePair(*next)) {
    finger_ = next;
    return true;
  }
  const Node* found = descriptions_.Find(HashTexts(fileLine, text), samePair);
  if (found == nullptr) return false;
  finger_ = found;
  return true;
}

OldTagList::OldTagList(std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) push_back(n);
}

OldTagList::OldTagList(const OldTagList& other) {
  *this = other;
}

OldTagList& OldTagList::operator=(const OldTagList& other) {
  if (this == &other) return *this;
  clear();
  for (const Text80& n : other.names_) push_back(n.view());
  SetSeen(other.seenBytes_, other.seenEnd_);
  return *this;
}

namespace {

std::string_view CutAfterBlank(std::string_view text) {
  const auto blank = text.find(' ');
  return blank == std::string_view::npos ? text : text.substr(0, blank + 1);
}

}  // namespace

void OldTagList::push_back(std::string_view name) {
  const Text80& kept = names_.emplace_back(name);
  const std::string_view text = kept.view();
  const std::uint64_t h = HashText(text);
  if (exact_.Find(h, [&](const Text80& o) { return o.view() == text; }) == nullptr)
    exact_.Insert(h, &kept);
  if (text.find(' ') == std::string_view::npos) return;
  const std::string_view cut = CutAfterBlank(text);
  const std::uint64_t c = HashText(cut);
  if (cut_.Find(c, [&](const Text80& o) { return CutAfterBlank(o.view()) == cut; }) == nullptr)
    cut_.Insert(c, &kept);
}

void OldTagList::clear() {
  SetSeen(0, {});
  exact_.clear();
  cut_.clear();
  names_.clear();
}

bool OldTagList::Contains(std::string_view text) const {
  return exact_.Find(HashText(text), [&](const Text80& o) { return o.view() == text; }) != nullptr;
}

bool OldTagList::ContainsCut(std::string_view name) const {
  return cut_.Find(HashText(name),
                   [&](const Text80& o) { return CutAfterBlank(o.view()) == name; }) != nullptr;
}

}  // namespace kestrol
