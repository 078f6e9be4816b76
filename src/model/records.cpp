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
  return s_.dirTexts.View(d >> 8, static_cast<std::size_t>(d & 0xFF));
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
  s_.dirs.push_back(s_.dirTexts.Add(path) << 8 | path.size());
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

// A file record into the index, at the end of its key's chain; a description record into its
// file's chain of descriptions, where it is looked for: a file has few, and a view asks for
// them in order, right after the file (the finger).
void TagList::Index(std::uint32_t at) {
  Rec& r = s_.recs[at];
  r.same = kNone;
  if (!IsFile(r)) {
    const std::uint32_t owner = FileOf(r);
    if (owner == kNone) return;  // belongs to no file
    r.link = s_.recs[owner].link;
    s_.recs[owner].link = at;
    return;
  }
  const std::string_view text = TextOf(r);
  auto sameKey = [&](std::uint32_t o) {
    const Rec& x = s_.recs[o];
    return x.dir == r.dir && TextOf(x) == text;
  };
  if (const std::uint32_t* first = s_.files.Find(PlaceHash(text, r.dir), sameKey)) {
    std::uint32_t last = *first;
    while (s_.recs[last].same != kNone) last = s_.recs[last].same;
    s_.recs[last].same = at;
  } else {
    s_.files.Insert(PlaceHash(text, r.dir), at);
  }
}

// Takes a record out of its key's chain, or a description out of its file's; a file's own
// descriptions are its caller's.
void TagList::Unindex(std::uint32_t at) {
  Rec& r = s_.recs[at];
  if (!IsFile(r)) {
    const std::uint32_t owner = FileOf(r);
    if (owner == kNone) return;
    std::uint32_t* link = &s_.recs[owner].link;
    while (*link != at) link = &s_.recs[*link].link;
    *link = r.link;
    r.link = kNone;
    return;
  }
  const std::string_view text = TextOf(r);
  const std::uint64_t hash = PlaceHash(text, r.dir);
  auto sameKey = [&](std::uint32_t o) {
    const Rec& x = s_.recs[o];
    return x.dir == r.dir && TextOf(x) == text;
  };
  std::uint32_t* first = s_.files.Find(hash, sameKey);
  if (*first != at) {
    std::uint32_t before = *first;
    while (s_.recs[before].same != at) before = s_.recs[before].same;
    s_.recs[before].same = r.same;
  } else if (r.same != kNone) {
    *first = r.same;
  } else {
    s_.files.Erase(hash, sameKey);
  }
  r.same = kNone;
}

void TagList::Erase(std::uint32_t at) {
  Rec& r = s_.recs[at];
  Unindex(at);
  if (IsFile(r)) {
    // Descriptions left behind belong to no file from now on.
    for (std::uint32_t d = r.link; d != kNone;) {
      const std::uint32_t next = s_.recs[d].link;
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
// what is tagged. Only tagging packs: untagging a whole view marks its records and no more.
void TagList::PackWhenSparse() {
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
    n.at = packed.texts.Add(TextOf(r));
    n.link = kNone;
    if (!IsFile(r) && FileOf(r) != kNone) n.bytesOrFile = moved[FileOf(r)];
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
  PackWhenSparse();
  const bool file = kind != EntryKind::Description;
  std::uint32_t owner = kNone;
  if (file) {
    group = s_.nextGroup++;
  } else {
    owner = FileOfGroup(group);
    // A number a description joins is never given to a new file, which would adopt it.
    if (group >= s_.nextGroup) s_.nextGroup = group + 1;
  }
  line = FirstBytes(line, kTextMax);
  Rec r{};
  r.at = s_.texts.Add(line);
  r.length = line.size();
  r.kind = static_cast<std::uint8_t>(kind);
  r.bytesOrFile = file ? bytes : owner;
  r.dir = InternDir(dirPath);
  r.group = group;
  r.same = r.link = kNone;
  const auto at = static_cast<std::uint32_t>(s_.recs.size());
  s_.recs.push_back(r);
  ++s_.live;
  if (file) s_.lastFile = at;
  Index(at);
  return group;
}

std::optional<TagRecord> TagList::RemoveFile(std::string_view line, std::string_view dirPath) {
  line = FirstBytes(line, kTextMax);
  const std::uint32_t dir = FindDir(dirPath);
  if (dir == kNone) return std::nullopt;
  const std::uint32_t file = FindFile(line, dir);
  if (file == kNone) return std::nullopt;
  while (s_.recs[file].link != kNone) Erase(s_.recs[file].link);
  std::optional<TagRecord> removed(Made(file));
  Erase(file);
  if (s_.live == 0) clear();
  return removed;
}

void TagList::pop_front() {
  Erase(NextLive(0));
  if (s_.live == 0) clear();
}

void TagList::Prefetch(std::string_view line, std::string_view dirPath) const {
  line = FirstBytes(line, kTextMax);
  const std::uint32_t dir = FindDir(dirPath);
  if (dir != kNone) s_.files.Prefetch(PlaceHash(line, dir));
}

bool TagList::HasFile(std::string_view line, std::string_view dirPath) const {
  line = FirstBytes(line, kTextMax);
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
  fileLine = FirstBytes(fileLine, kTextMax);
  text = FirstBytes(text, kTextMax);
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
  // Each file record with that line there (a line the directory lists more than once has
  // more), and each of its descriptions.
  for (std::uint32_t f = FindFile(fileLine, dir); f != kNone; f = s_.recs[f].same) {
    for (std::uint32_t d = s_.recs[f].link; d != kNone; d = s_.recs[d].link) {
      if (TextOf(s_.recs[d]) != text) continue;
      finger = d;
      return true;
    }
  }
  return false;
}

OldTagList::OldTagList(std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) push_back(n);
}

bool operator==(const OldTagList& a, const OldTagList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a.Name(i) != b.Name(i)) return false;
  return true;
}

namespace {

std::string_view CutAfterBlank(std::string_view text) {
  const auto blank = text.find(' ');
  return blank == std::string_view::npos ? text : text.substr(0, blank + 1);
}

}  // namespace

void OldTagList::push_back(std::string_view name) {
  const std::string_view text = FirstBytes(name, kTextMax);
  const auto at = static_cast<std::uint32_t>(names_.size());
  names_.push_back(texts_.Add(text) << 8 | text.size());
  const std::uint64_t h = HashText(text);
  auto same = [&](std::uint32_t o) { return Name(o) == text; };
  if (exact_.Find(h, same) == nullptr) exact_.Insert(h, at);
  if (text.find(' ') == std::string_view::npos) return;
  const std::string_view cut = CutAfterBlank(text);
  const std::uint64_t c = HashText(cut);
  auto sameCut = [&](std::uint32_t o) { return CutAfterBlank(Name(o)) == cut; };
  if (cut_.Find(c, sameCut) == nullptr) cut_.Insert(c, at);
}

void OldTagList::CutTo(std::size_t n) {
  for (std::size_t i = size(); i > n; --i) {
    const auto at = static_cast<std::uint32_t>(i - 1);
    const std::string_view text = Name(at);
    // Only a slot that holds this very name goes: an earlier name the same stays found.
    auto same = [at](std::uint32_t o) { return o == at; };
    exact_.Erase(HashText(text), same);
    if (text.find(' ') != std::string_view::npos) cut_.Erase(HashText(CutAfterBlank(text)), same);
  }
  names_.CutTo(n);
}

bool OldTagList::Contains(std::string_view text) const {
  return exact_.Find(HashText(text), [&](std::uint32_t o) { return Name(o) == text; }) !=
         SlotIndex::kNone;
}

bool OldTagList::ContainsCut(std::string_view name) const {
  return cut_.Find(HashText(name), [&](std::uint32_t o) {
           return CutAfterBlank(Name(o)) == name;
         }) != SlotIndex::kNone;
}

}  // namespace kestrol
