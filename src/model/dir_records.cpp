#include "model/dir_records.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace kestrol {

namespace {

constexpr std::size_t kArenaBlock = std::size_t{1} << 18;
constexpr std::size_t kFirstArenaBlock = std::size_t{1} << 12;
constexpr std::size_t kChunkRecords = std::size_t{1} << 12;
static_assert(sizeof(DirRecord) == 32, "a record's links fill the padding of its fields");

}  // namespace

void* DirIndex::Grab(std::size_t bytes) {
  constexpr std::size_t kHuge = kHugePage;
  // Huge blocks from 8 MiB on (some 150,000 directories): a smaller index keeps its few bytes
  // per directory that rounding up to whole huge pages would add.
  constexpr std::size_t kCarveFrom = 4 * kHuge;
  // Room for the block first, so that none is lost when the list cannot grow.
  if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 16);
  if (grabbed_ < kCarveFrom) {
    blocks_.push_back({::operator new(bytes), false});
    grabbed_ += bytes;
    return blocks_.back().bytes;
  }
  if (carveLeft_ < bytes) {
    void* block = AllocateHugeAligned(kHuge);
    blocks_.push_back({block, true});
    grabbed_ += kHuge;
    carve_ = static_cast<char*>(block);
    carveLeft_ = kHuge;
  }
  void* p = carve_;
  carve_ += bytes;
  carveLeft_ -= bytes;
  return p;
}

void DirIndex::FreeBlocks() {
  for (const Block& b : blocks_) {
    if (b.huge)
      FreeHugeAligned(b.bytes);
    else
      ::operator delete(b.bytes);
  }
  blocks_.clear();
  grabbed_ = 0;
  carve_ = nullptr;
  carveLeft_ = 0;
  chunks_.clear();
  arena_ = nullptr;
  arenaUsed_ = 0;
  arenaSize_ = 0;
}

DirIndex::DirIndex() = default;
DirIndex::~DirIndex() {
  FreeBlocks();
}

DirIndex::DirIndex(DirIndex&& other) noexcept
    : blocks_(std::move(other.blocks_)),
      grabbed_(other.grabbed_),
      carve_(other.carve_),
      carveLeft_(other.carveLeft_),
      chunks_(std::move(other.chunks_)),
      arena_(other.arena_),
      arenaUsed_(other.arenaUsed_),
      arenaSize_(other.arenaSize_),
      slots_(std::move(other.slots_)),
      pending_(std::move(other.pending_)),
      count_(other.count_),
      first_(other.first_),
      last_(other.last_),
      linked_(other.linked_),
      duplicates_(std::move(other.duplicates_)),
      earlier_(std::move(other.earlier_)) {
  other.clear();
}

DirIndex& DirIndex::operator=(DirIndex&& other) noexcept {
  if (this != &other) {
    FreeBlocks();
    blocks_ = std::move(other.blocks_);
    grabbed_ = other.grabbed_;
    carve_ = other.carve_;
    carveLeft_ = other.carveLeft_;
    chunks_ = std::move(other.chunks_);
    arena_ = other.arena_;
    arenaUsed_ = other.arenaUsed_;
    arenaSize_ = other.arenaSize_;
    slots_ = std::move(other.slots_);
    pending_ = std::move(other.pending_);
    count_ = other.count_;
    first_ = other.first_;
    last_ = other.last_;
    linked_ = other.linked_;
    duplicates_ = std::move(other.duplicates_);
    earlier_ = std::move(other.earlier_);
    other.clear();
  }
  return *this;
}

void DirIndex::clear() {
  FreeBlocks();
  slots_.clear();
  pending_.clear();
  count_ = 0;
  first_ = kNone;
  last_ = kNone;
  linked_ = true;
  duplicates_.clear();
  earlier_.clear();
}

void DirIndex::NameAgain(Id id, std::int64_t offset) {
  DirRecord& r = At(id);
  if (!r.Implied && r.Offset != offset) {
    earlier_[&r].push_back(r.Offset);
    r.flags_ |= kMoreSections;
  }
  r.Implied = false;
  r.Offset = offset;
}

const std::vector<std::int64_t>& DirIndex::Earlier(const DirRecord& r) const {
  static const std::vector<std::int64_t> kNoneEarlier;
  const auto it = earlier_.find(&r);
  return it == earlier_.end() ? kNoneEarlier : it->second;  // a copy of a record: none here
}

std::string_view DirIndex::ParentOf(std::string_view path) {
  if (path.size() < 2) return {};
  const std::size_t slash = path.substr(0, path.size() - 1).rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

DirIndex::Id DirIndex::FindId(std::string_view path, std::uint64_t hash) const {
  const std::uint64_t tag = hash >> 32;
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
      const std::uint64_t s = slots_[i];
      if (s == 0) break;
      if ((s >> 32) == tag) {
        const Id id = static_cast<Id>(s) - 1;
        if (At(id).Path.view() == path) return id;
      }
    }
  }
  // The newest records, not yet in the table, are all younger than those in it.
  for (const std::uint64_t s : pending_) {
    if ((s >> 32) != tag) continue;
    const Id id = static_cast<Id>(s) - 1;
    if (At(id).Path.view() == path) return id;
  }
  return kNone;
}

DirIndex::Id DirIndex::Make(std::string_view path, std::uint64_t hash, std::int64_t offset,
                            bool implied) {
  const Id id = static_cast<Id>(count_);
  // A chunk begins at record 0, at each power of two from 32 to 2048, then every 4096.
  const bool chunkStarts = id > kChunkMask
                               ? (id & kChunkMask) == 0
                               : id == 0 || (id >> kFirstShift != 0 && std::has_single_bit(id));
  if (chunkStarts) {
    const std::size_t records =
        id > kChunkMask ? kChunkRecords : std::max<std::size_t>(id, std::size_t{1} << kFirstShift);
    chunks_.push_back(static_cast<DirRecord*>(Grab(records * sizeof(DirRecord))));
  }
  if (arena_ == nullptr || arenaUsed_ + 1 + path.size() > arenaSize_) {
    arenaSize_ = std::clamp<std::size_t>(2 * arenaSize_, kFirstArenaBlock, kArenaBlock);
    arena_ = static_cast<char*>(Grab(arenaSize_));
    arenaUsed_ = 0;
  }
  char* bytes = arena_ + arenaUsed_;
  bytes[0] = static_cast<char>(path.size());
  std::memcpy(bytes + 1, path.data(), path.size());
  arenaUsed_ += 1 + path.size();

  DirRecord* r = new (&At(id)) DirRecord;
  r->Path = DirPath(bytes);
  r->Offset = offset;
  r->Implied = implied;
  r->next_ = kNone;
  r->lastChild_ = kNone;
  r->sibling_ = kNone;
  ++count_;
  // Its slot is fetched now and filled at the next flush, which a batch later finds it at hand:
  // each new path lands in a random slot of a table far larger than the caches.
  Prefetch(hash);
  pending_.push_back((hash >> 32) << 32 | (std::uint64_t{id} + 1));
  if (pending_.size() == kPendingMax) Flush();
  return id;
}

void DirIndex::Reserve(std::size_t records) {
  // At most half full, so that a search ends within a few slots; growing moves each slot by
  // the hash bits it keeps and reads no path again.
  if (records * 2 <= slots_.size()) return;
  decltype(slots_) old = std::move(slots_);
  std::size_t size = old.empty() ? 64 : old.size();
  while (records * 2 > size) size *= 2;
  slots_.assign(size, 0);
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint64_t s : old) {
    if (s == 0) continue;
    std::size_t i = (s >> 32) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void DirIndex::Flush() {
  Reserve(count_);
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint64_t p : pending_) {
    const Id id = static_cast<Id>(p) - 1;
    for (std::size_t i = (p >> 32) & mask;; i = (i + 1) & mask) {
      const std::uint64_t s = slots_[i];
      if (s == 0) {
        slots_[i] = p;
        break;
      }
      if ((s >> 32) == (p >> 32)) {
        const Id first = static_cast<Id>(s) - 1;
        if (At(first).Path == At(id).Path.view()) {
          At(first).flags_ |= kHasDuplicate;
          duplicates_.push_back(id);
          break;
        }
      }
    }
  }
  pending_.clear();
}

void DirIndex::LinkAfter(Id after, Id id) {
  if (after == kNone || after == last_) {
    if (last_ == kNone)
      first_ = id;
    else
      At(last_).next_ = id;
    last_ = id;
    return;
  }
  At(id).next_ = At(after).next_;
  At(after).next_ = id;
}

void DirIndex::AddChild(Id parent, Id child) {
  DirRecord& p = At(parent);
  DirRecord& c = At(child);
  if (p.lastChild_ == kNone) {
    c.sibling_ = child;
  } else {
    DirRecord& last = At(p.lastChild_);
    c.sibling_ = last.sibling_;
    last.sibling_ = child;
  }
  p.lastChild_ = child;
}

DirIndex::Id DirIndex::LastOfSubtree(Id id) const {
  while (At(id).lastChild_ != kNone) id = At(id).lastChild_;
  return id;
}

void DirIndex::Append(std::string_view path, std::int64_t offset, bool implied) {
  path = path.substr(0, kDirPathMax);
  const Id id = Make(path, Hash(path), offset, implied);
  Flush();  // so that a path named twice is known as such at once
  LinkAfter(kNone, id);
  if (!linked_) return;
  const std::string_view parent = ParentOf(path);
  if (parent.empty()) return;
  const Id p = FindId(parent, Hash(parent));
  // A parent without a record, or one named twice before this subdirectory, leaves the
  // listing's order to the walk.
  if (p == kNone || (At(p).flags_ & kHasDuplicate))
    linked_ = false;
  else
    AddChild(p, id);
}

void DirIndex::Relink() {
  Flush();
  for (Id id = 0; id < count_; ++id) {
    At(id).lastChild_ = kNone;
    At(id).flags_ = 0;
  }
  duplicates_.clear();
  linked_ = false;
  std::vector<bool> seen(count_, false);
  for (Id id = first_; id != kNone; id = At(id).next_) {
    seen[id] = true;
    const std::string_view path = At(id).Path.view();
    const Id first = FindId(path, Hash(path));
    if (first != id) {
      At(first).flags_ |= kHasDuplicate;
      duplicates_.push_back(id);
    }
    const std::string_view parent = ParentOf(path);
    if (parent.empty()) continue;
    const Id p = FindId(parent, Hash(parent));
    if (p == kNone || !seen[p] || (At(p).flags_ & kHasDuplicate)) return;
    AddChild(p, id);
  }
  linked_ = true;
}

const DirRecord* DirIndex::Find(std::string_view path) const {
  const Id id = FindId(path, Hash(path));
  return id == kNone ? nullptr : &At(id);
}

}  // namespace kestrol
