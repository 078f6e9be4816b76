#include "model/records.hpp"

#include <utility>

namespace kestrol {

namespace {

std::uint64_t PlaceHash(std::string_view line, std::uint32_t dir) {
  return HashText(line) ^ HashNumber(dir);
}

}  // namespace

const TagRecord& TagList::const_iterator::operator*() const {
  made_ = list_->Made(at_);
  return made_;
}

TagList::const_iterator& TagList::const_iterator::operator++() {
  at_ = list_->NextLive(at_ + 1);
  return *this;
}

std::uint32_t TagList::NextLive(std::uint32_t at) const {
  while (at < End() && s_.recs[at].dead) ++at;
  return at;
}

std::string_view TagList::DirText(std::uint32_t dir) const {
  const std::uint64_t d = s_.dirs[dir];
  return {s_.dirTexts.data() + (d >> 8), static_cast<std::size_t>(d & 0xFF)};
}

std::uint32_t TagList::FileOf(const Rec& r) const {
  return IsFile(r) ? kNone : static_cast<std::uint32_t>(r.bytesOrFile);
}

TagRecord TagList::Made(std::uint32_t at) const {
  const Rec& r = s_.recs[at];
  TagRecord t;
  t.DirPath = DirText(r.dir);
  t.Line = TextOf(r);
  t.Kind = static_cast<EntryKind>(r.kind);
  t.Group = r.group;
  t.Bytes = IsFile(r) ? r.bytesOrFile : 0;
  return t;
}

TagRecord TagList::front() const {
  return Made(NextLive(0));
}

TagRecord TagList::back() const {
  std::uint32_t at = End();
  while (s_.recs[--at].dead) {
  }
  return Made(at);
}

std::uint32_t TagList::FindDir(std::string_view path) const {
  path = FirstBytes(path, kDirPathMax);
  // A view asks about one directory line after line.
  if (s_.askedDir != kNone && DirText(s_.askedDir) == path) return s_.askedDir;
  const std::uint32_t dir =
      s_.dirIndex.Find(HashText(path), [&](std::uint32_t d) { return DirText(d) == path; });
  if (dir != kNone) s_.askedDir = dir;
  return dir;
}

std::uint32_t TagList::InternDir(std::string_view path) {
  path = FirstBytes(path, kDirPathMax);
  const std::uint32_t found = FindDir(path);
  if (found != kNone) return found;
  const auto dir = static_cast<std::uint32_t>(s_.dirs.size());
  s_.dirs.push_back(static_cast<std::uint64_t>(s_.dirTexts.size()) << 8 | path.size());
  s_.dirTexts.insert(s_.dirTexts.end(), path.begin(), path.end());
  s_.dirIndex.Insert(HashText(path), dir);
  s_.askedDir = dir;
  return dir;
}

std::uint32_t TagList::FindFile(std::string_view line, std::uint32_t dir) const {
  return s_.files.Find(PlaceHash(line, dir), [&](std::uint32_t o) {
    const Rec& r = s_.recs[o];
    return r.dir == dir && TextOf(r) == line;
  });
}

std::uint32_t TagList::FileOfGroup(std::uint32_t group) const {
  if (s_.lastFile != kNone && s_.recs[s_.lastFile].group == group) return s_.lastFile;
  // Only a description that joins an older file walks back to it.
  for (std::uint32_t at = End(); at-- > 0;) {
    const Rec& r = s_.recs[at];
    if (!r.dead && IsFile(r) && r.group == group) return at;
  }
  return kNone;
}

// A record into its index, at the end of its key's chain.
void TagList::Index(std::uint32_t at) {
  Rec& r = s_.recs[at];
  r.same = kNone;
  const std::string_view text = TextOf(r);
  const bool file = IsFile(r);
  const std::uint32_t owner = FileOf(r);
  if (!file && owner == kNone) return;  // belongs to no file
  SlotIndex& index = file ? s_.files : s_.descriptions;
  const std::uint64_t hash = file ? PlaceHash(text, r.dir) : PlaceHash(text, owner);
  auto sameKey = [&](std::uint32_t o) {
    const Rec& x = s_.recs[o];
    return (file ? x.dir == r.dir : FileOf(x) == owner) && TextOf(x) == text;
  };
  if (const std::uint32_t* first = index.Find(hash, sameKey)) {
    std::uint32_t last = *first;
    while (s_.recs[last].same != kNone) last = s_.recs[last].same;
    s_.recs[last].same = at;
  } else {
    index.Insert(hash, at);
  }
  if (file) return;
  Rec& f = s_.recs[owner];
  r.link = f.link;
  f.link = at;
}

// Takes a record out of its key's chain; its description chain is its caller's.
void TagList::Unindex(std::uint32_t at) {
  Rec& r = s_.recs[at];
  const bool file = IsFile(r);
  const std::uint32_t owner = FileOf(r);
  if (!file && owner == kNone) return;
  const std::string_view text = TextOf(r);
  SlotIndex& index = file ? s_.files : s_.descriptions;
  const std::uint64_t hash = file ? PlaceHash(text, r.dir) : PlaceHash(text, owner);
  auto sameKey = [&](std::uint32_t o) {
    const Rec& x = s_.recs[o];
    return (file ? x.dir == r.dir : FileOf(x) == owner) && TextOf(x) == text;
  };
  std::uint32_t* first = index.Find(hash, sameKey);
  if (*first == at) {
    if (r.same != kNone) {
      *first = r.same;
    } else {
      index.Erase(hash, sameKey);
    }
  } else {
    std::uint32_t before = *first;
    while (s_.recs[before].same != at) before = s_.recs[before].same;
    s_.recs[before].same = r.same;
  }
  r.same = kNone;
  if (file) return;
  // Out of its file's chain of descriptions.
  std::uint32_t* link = &s_.recs[owner].link;
  while (*link != at) link = &s_.recs[*link].link;
  *link = r.link;
}

void TagList::Erase(std::uint32_t at) {
  Rec& r = s_.recs[at];
  Unindex(at);
  if (IsFile(r)) {
    // Descriptions left behind belong to no file from now on.
    for (std::uint32_t d = r.link; d != kNone;) {
      const std::uint32_t next = s_.recs[d].link;
      Unindex(d);
      s_.recs[d].bytesOrFile = kNone;
      s_.recs[d].link = kNone;
      d = next;
    }
    r.link = kNone;
    if (s_.lastFile == at) s_.lastFile = kNone;
  }
  r.dead = 1;
  --s_.live;
  if (s_.finger == at) s_.finger = kNone;
}

// Packs the records anew once the untagged ones outnumber the others, so that memory follows
// what is tagged; an empty list gives its numbers out from the start again, as a fresh one does.
void TagList::PackWhenSparse() {
  if (s_.live == 0) {
    clear();
    return;
  }
  const std::size_t dead = s_.recs.size() - s_.live;
  if (dead < 64 || dead < s_.live) return;
  Store packed;
  packed.nextGroup = s_.nextGroup;
  std::vector<std::uint32_t> moved(s_.recs.size(), kNone);
  for (std::uint32_t at = 0; at < End(); ++at) {
    const Rec& r = s_.recs[at];
    if (r.dead) continue;
    moved[at] = static_cast<std::uint32_t>(packed.recs.size());
    Rec n = r;
    n.at = packed.texts.size();
    n.link = kNone;
    if (!IsFile(r) && FileOf(r) != kNone) n.bytesOrFile = moved[FileOf(r)];
    packed.texts.insert(packed.texts.end(), s_.texts.begin() + static_cast<std::ptrdiff_t>(r.at),
                        s_.texts.begin() + static_cast<std::ptrdiff_t>(r.at + r.length));
    packed.recs.push_back(n);
  }
  packed.lastFile = s_.lastFile == kNone ? kNone : moved[s_.lastFile];
  packed.live = s_.live;
  packed.dirs = std::move(s_.dirs);
  packed.dirTexts = std::move(s_.dirTexts);
  packed.dirIndex = std::move(s_.dirIndex);
  s_ = std::move(packed);
  for (std::uint32_t at = 0; at < End(); ++at) Index(at);
}

std::uint32_t TagList::Append(std::string_view dirPath, std::string_view line, EntryKind kind,
                              std::uint32_t group, std::int64_t bytes) {
  const bool file = kind != EntryKind::Description;
  std::uint32_t owner = kNone;
  if (file) {
    group = s_.nextGroup++;
  } else {
    owner = FileOfGroup(group);
    // A number a description joins is never given to a new file, which would adopt it.
    if (group >= s_.nextGroup) s_.nextGroup = group + 1;
  }
  line = FirstBytes(line, 255);
  Rec r{};
  r.at = s_.texts.size();
  r.length = line.size();
  r.kind = static_cast<std::uint8_t>(kind);
  r.bytesOrFile = file ? bytes : owner;
  r.dir = InternDir(dirPath);
  r.group = group;
  r.same = r.link = kNone;
  s_.texts.insert(s_.texts.end(), line.begin(), line.end());
  const auto at = static_cast<std::uint32_t>(s_.recs.size());
  s_.recs.push_back(r);
  ++s_.live;
  if (file) s_.lastFile = at;
  Index(at);
  return group;
}

std::optional<TagRecord> TagList::RemoveFile(std::string_view line, std::string_view dirPath) {
  const std::uint32_t dir = FindDir(dirPath);
  if (dir == kNone) return std::nullopt;
  const std::uint32_t file = FindFile(line, dir);
  if (file == kNone) return std::nullopt;
  while (s_.recs[file].link != kNone) Erase(s_.recs[file].link);
  std::optional<TagRecord> removed(Made(file));
  Erase(file);
  PackWhenSparse();
  return removed;
}

void TagList::pop_front() {
  Erase(NextLive(0));
  PackWhenSparse();
}

bool TagList::HasFile(std::string_view line, std::string_view dirPath) const {
  const std::uint32_t dir = FindDir(dirPath);
  if (dir == kNone) return false;
  // The next file record, past the descriptions of the one found last.
  std::uint32_t next = s_.finger == kNone ? 0 : s_.finger + 1;
  for (int skip = 0; next < End() && (s_.recs[next].dead || !IsFile(s_.recs[next])) && skip < 8;
       ++skip)
    ++next;
  std::uint32_t& finger = s_.finger;
  if (next < End() && !s_.recs[next].dead && IsFile(s_.recs[next]) && s_.recs[next].dir == dir &&
      TextOf(s_.recs[next]) == line) {
    finger = next;
    return true;
  }
  const std::uint32_t found = FindFile(line, dir);
  if (found == kNone) return false;
  finger = found;
  return true;
}

bool TagList::HasDescription(std::string_view fileLine, std::string_view dirPath,
                             std::string_view text) const {
  const std::uint32_t dir = FindDir(dirPath);
  if (dir == kNone) return false;
  std::uint32_t& finger = s_.finger;
  const std::uint32_t next = finger == kNone ? 0 : finger + 1;
  if (next < End()) {
    const Rec& r = s_.recs[next];
    const std::uint32_t owner = r.dead ? kNone : FileOf(r);
    if (owner != kNone && TextOf(r) == text && s_.recs[owner].dir == dir &&
        TextOf(s_.recs[owner]) == fileLine) {
      finger = next;
      return true;
    }
  }
  // Each file record with that line there, for a line the directory lists more than once.
  for (std::uint32_t f = FindFile(fileLine, dir); f != kNone; f = s_.recs[f].same) {
    const std::uint32_t found = s_.descriptions.Find(PlaceHash(text, f), [&](std::uint32_t o) {
      return FileOf(s_.recs[o]) == f && TextOf(s_.recs[o]) == text;
    });
    if (found != kNone) {
      finger = found;
      return true;
    }
  }
  return false;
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
