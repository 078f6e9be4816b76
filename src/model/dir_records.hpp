// DirIndex: the directories of the list in depth-first order, the two virtual ones last.
//
// Storage. Records live in chunks that never move, each path's bytes once in an arena of large
// blocks, and an open-addressing table finds the first record of a path; the order is a chain
// through the records. So a record costs 32 bytes, its path one byte more than its own, and the
// table 8 bytes a slot at most half full; nothing is allocated or freed one record at a time.
//
// Lookups. Find and ForEachListed cost the records they return, not the size of the index: each
// record keeps the chain of its direct subdirectories (paths "<its path><name>/" with no "/" in
// the name) in index order. Every record the index is given keeps them: appended at the end, it
// joins its parent's chain at the end. The builder, which inserts in the middle, keeps them
// where a new record goes to the end of its parent's subtree and has them made again from the
// order (Relink) otherwise. An index where that does not hold (a record whose parent has no
// record before it, a path named twice with subdirectories after the second) answers by a walk.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/huge_pages.hpp"
#include "model/path_hash.hpp"
#include "model/prefetch.hpp"

namespace kestrol {

// A DirRecord's path holds as much as CurrentPath, so every directory the browser can reach
// keeps its own record.
inline constexpr std::size_t kDirPathMax = 80;

// The path of a record: bytes its DirIndex keeps, a length byte before them.
class DirPath {
 public:
  DirPath() = default;
  std::string_view view() const { return {data_ + 1, static_cast<unsigned char>(data_[0])}; }
  std::string str() const { return std::string(view()); }
  std::size_t size() const { return static_cast<unsigned char>(data_[0]); }
  bool empty() const { return size() == 0; }
  operator std::string_view() const { return view(); }  // NOLINT: a path reads as its text
  friend bool operator==(const DirPath& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& os, const DirPath& p) { return os << p.view(); }

 private:
  friend class DirIndex;
  explicit DirPath(const char* counted) : data_(counted) {}
  const char* data_ = "";  // the empty text: its length byte is the terminating 0
};

struct DirRecord {
  DirPath Path;  // begins and ends with "/"
  // 1-based position of the header line: its first byte is at file position Offset - 1. Of a
  // directory whose header the list has more than once, the last one's; its DirIndex keeps the
  // others (SectionCount, Section).
  std::int64_t Offset = 0;
  bool Implied = true;  // known only as a prefix of a deeper header; Offset is meaningless

 private:
  friend class DirIndex;
  friend class DirIndexBuilder;
  std::uint8_t flags_ = 0;
  std::uint32_t next_;       // the next record in index order
  std::uint32_t lastChild_;  // the last of its direct subdirectories
  std::uint32_t sibling_;    // the next of its parent's: the chain is a ring from the last
};

class DirIndex {
 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = 0xFFFFFFFF;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = DirRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const DirRecord*;
    using reference = const DirRecord&;
    const_iterator() = default;
    reference operator*() const { return index_->At(id_); }
    pointer operator->() const { return &index_->At(id_); }
    const_iterator& operator++() {
      id_ = index_->At(id_).next_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.id_ == b.id_;
    }

   private:
    friend class DirIndex;
    const_iterator(const DirIndex* index, Id id) : index_(index), id_(id) {}
    const DirIndex* index_ = nullptr;
    Id id_ = kNone;
  };
  using iterator = const_iterator;
  using value_type = DirRecord;

  DirIndex();
  ~DirIndex();
  DirIndex(DirIndex&& other) noexcept;
  DirIndex& operator=(DirIndex&& other) noexcept;
  DirIndex(const DirIndex&) = delete;
  DirIndex& operator=(const DirIndex&) = delete;

  const_iterator begin() const { return {this, first_}; }
  const_iterator end() const { return {this, kNone}; }
  const DirRecord& front() const { return At(first_); }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear();

  // Appends a record at the end (the path cut to kDirPathMax).
  void Append(std::string_view path, std::int64_t offset, bool implied);

  // The first record in index order whose path is `path`, or nullptr.
  const DirRecord* Find(std::string_view path) const;

  // The sections of a record of this index: one for each header that named its path (1 for
  // most; an implied record's one has no lines). Section(r, k) is the k-th in list order, a
  // record like `r` with that header's Offset; the last is `r` itself. Only a directory whose
  // header came more than once costs anything for them.
  std::size_t SectionCount(const DirRecord& r) const {
    return (r.flags_ & kMoreSections) ? Earlier(r).size() + 1 : 1;
  }
  DirRecord Section(const DirRecord& r, std::size_t k) const {
    DirRecord part = r;
    if (k + 1 < SectionCount(r)) part.Offset = Earlier(r)[k];
    part.flags_ &= static_cast<std::uint8_t>(~kMoreSections);  // a section is one
    return part;
  }

  // Calls f(const DirRecord&), in index order, at least for every record whose path is `path`
  // or one of its direct subdirectories; the caller tells them apart. Where the index keeps
  // its chains that is all it calls f for; elsewhere it calls it for every record.
  template <class F>
  void ForEachListed(std::string_view path, F&& f) const {
    if (!linked_ || path.size() < 1 || path.front() != '/' || path.back() != '/') {
      for (const DirRecord& r : *this) f(r);
      return;
    }
    const Id own = FindId(path, Hash(path));
    if (own == kNone) return;
    const DirRecord& dir = At(own);
    f(dir);
    if (dir.lastChild_ != kNone) {
      const Id firstChild = At(dir.lastChild_).sibling_;
      for (Id c = firstChild;;) {
        f(At(c));
        if (c == dir.lastChild_) break;
        c = At(c).sibling_;
      }
    }
    if (dir.flags_ & kHasDuplicate)
      for (const Id d : duplicates_)
        if (At(d).Path == path) f(At(d));
  }

 private:
  friend class DirIndexBuilder;
  // Records in chunks of 4096, the first 4096 in chunks that double from 32, so that a list of
  // few directories takes few bytes: chunk 0 holds records 0-31, chunk k of 1-7 those from
  // 2^(k+4) on, and from record 4096 on chunk 7 + id / 4096 the 4096 from there.
  static constexpr unsigned kChunkShift = 12;
  static constexpr Id kChunkMask = (Id{1} << kChunkShift) - 1;
  static constexpr unsigned kFirstShift = 5;
  static constexpr unsigned kSmallChunks = kChunkShift - kFirstShift + 1;
  static constexpr std::uint8_t kHasDuplicate = 1;  // a later record has the same path
  static constexpr std::uint8_t kMoreSections = 2;  // an earlier header named it too

  static std::uint64_t Hash(std::string_view path) { return PathHash(path); }
  // The path that lists `path` as its direct subdirectory: up to the last "/" before its final
  // character; empty when there is none.
  static std::string_view ParentOf(std::string_view path);

  DirRecord& At(Id id) { return const_cast<DirRecord&>(std::as_const(*this).At(id)); }
  const DirRecord& At(Id id) const {
    if (id > kChunkMask) return chunks_[(id >> kChunkShift) + kSmallChunks - 1][id & kChunkMask];
    const unsigned width = static_cast<unsigned>(std::bit_width(id | ((Id{1} << kFirstShift) - 1)));
    const Id first = width == kFirstShift ? 0 : Id{1} << (width - 1);
    return chunks_[width - kFirstShift][id - first];
  }
  Id FindId(std::string_view path, std::uint64_t hash) const;
  // A header at `offset` names the record: its section, the last so far; a section it had
  // before is kept as an earlier one.
  void NameAgain(Id id, std::int64_t offset);
  const std::vector<std::int64_t>& Earlier(const DirRecord& r) const;
  // Starts fetching the slot where a search for `hash` begins.
  void Prefetch(std::uint64_t hash) const {
    if (slots_.empty()) return;
    PrefetchForRead(slots_.data() + ((hash >> 32) & (slots_.size() - 1)));
  }

  // A new record, not yet in the order (`path` at most kDirPathMax long): its path in the arena,
  // and in the table soon.
  Id Make(std::string_view path, std::uint64_t hash, std::int64_t offset, bool implied);
  // Sizes the table for this many records.
  void Reserve(std::size_t records);
  // Puts the pending records into the table; one whose path is already there is marked as the
  // later one of a path named twice.
  void Flush();
  void LinkAfter(Id after, Id id);  // after == kNone: at the end
  void AddChild(Id parent, Id child);
  Id LastOfSubtree(Id id) const;
  // Makes every chain again from the order; the index walks when that fails.
  void Relink();

  // Memory for a chunk of records or a block of the arena: a block of its own while the index
  // is small, then carved from blocks of 2 MiB in huge pages, so that a page fault and a TLB
  // entry serve 512 times the bytes.
  void* Grab(std::size_t bytes);
  void FreeBlocks();
  struct Block {
    void* bytes;
    bool huge;
  };
  std::vector<Block> blocks_;  // all of the memory Grab gave, freed together
  std::size_t grabbed_ = 0;
  char* carve_ = nullptr;  // the unused rest of the last huge block
  std::size_t carveLeft_ = 0;
  std::vector<DirRecord*> chunks_;
  char* arena_ = nullptr;      // the arena block being filled
  std::size_t arenaUsed_ = 0;  // of it
  std::size_t arenaSize_ = 0;  // its size: doubling from 4 KiB to 256 KiB
  std::vector<std::uint64_t, LargeTableAllocator<std::uint64_t>>
      slots_;  // (hash >> 32) << 32 | (id + 1); 0 is free
  static constexpr std::size_t kPendingMax = 32;
  std::vector<std::uint64_t> pending_;  // the newest records, as slots, for the table
  std::size_t count_ = 0;
  Id first_ = kNone;
  Id last_ = kNone;
  bool linked_ = true;
  std::vector<Id> duplicates_;  // the later records of paths named twice, in index order
  // The earlier sections' offsets of the records marked kMoreSections, in list order. Records
  // never move, so their addresses name them.
  std::unordered_map<const DirRecord*, std::vector<std::int64_t>> earlier_;
};

}  // namespace kestrol
