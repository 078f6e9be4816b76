// FlatIndex: an open-addressing hash table of pointers to records that hold their own keys.
//
// The table keeps only each record's hash and its address; the caller hashes the key, and a
// candidate whose hash matches is confirmed by an equality test on the record. So an entry
// costs no allocation of its own, a lookup reads one run of neighbouring slots and only the
// records whose full hash matches, and a key that lives in the record never needs a copy.
// Linear probing, at most half full; erasing shifts the run back, so no tombstones pile up,
// and a table emptied down to an eighth shrinks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrol {

// 64-bit hashes of texts and pairs of texts, never 0 (a free slot).
inline std::uint64_t HashText(std::string_view s) {
  const std::uint64_t h = std::hash<std::string_view>{}(s);
  return h == 0 ? 1 : h;
}
inline std::uint64_t HashTexts(std::string_view a, std::string_view b) {
  std::uint64_t h = std::hash<std::string_view>{}(a);
  h ^= std::hash<std::string_view>{}(b) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h == 0 ? 1 : h;
}
inline std::uint64_t HashNumber(std::uint64_t n) {
  // splitmix64's finaliser: neighbouring numbers land far apart.
  n += 0x9e3779b97f4a7c15ULL;
  n = (n ^ (n >> 30)) * 0xbf58476d1ce4e5b9ULL;
  n = (n ^ (n >> 27)) * 0x94d049bb133111ebULL;
  n ^= n >> 31;
  return n == 0 ? 1 : n;
}

template <typename T>
class FlatIndex {
 public:
  FlatIndex() = default;
  FlatIndex(const FlatIndex&) = default;
  FlatIndex& operator=(const FlatIndex&) = default;
  FlatIndex(FlatIndex&& other) noexcept
      : slots_(std::move(other.slots_)), used_(std::exchange(other.used_, 0)) {
    other.slots_.clear();
  }
  FlatIndex& operator=(FlatIndex&& other) noexcept {
    slots_ = std::move(other.slots_);
    used_ = std::exchange(other.used_, 0);
    other.slots_.clear();
    return *this;
  }

  std::size_t size() const { return used_; }
  bool empty() const { return used_ == 0; }

  // The record stored under `hash` for which equal(record) holds, as a slot the caller may
  // point at another record with the same key; nullptr when there is none.
  template <typename Equal>
  T** Find(std::uint64_t hash, Equal&& equal) {
    const std::size_t i = SlotOf(hash, equal);
    return i == kNone ? nullptr : &slots_[i].record;
  }
  template <typename Equal>
  T* Find(std::uint64_t hash, Equal&& equal) const {
    const std::size_t i = SlotOf(hash, equal);
    return i == kNone ? nullptr : slots_[i].record;
  }

  // Stores a record whose key is not in the table yet.
  void Insert(std::uint64_t hash, T* record) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    Put(hash, record);
    ++used_;
  }

  // Removes the record stored under `hash` for which equal(record) holds, if there is one.
  template <typename Equal>
  void Erase(std::uint64_t hash, Equal&& equal) {
    std::size_t hole = SlotOf(hash, equal);
    if (hole == kNone) return;
    --used_;
    // Backward shift: each later entry of the run that may move into the hole does so.
    for (std::size_t i = Next(hole);; i = Next(i)) {
      const Slot& s = slots_[i];
      if (s.hash == 0) break;
      const std::size_t home = Home(s.hash);
      // The entry stays when its home lies cyclically in (hole, i].
      const bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
      if (stays) continue;
      slots_[hole] = s;
      hole = i;
    }
    slots_[hole] = Slot{};
    // An index emptied down to an eighth gives memory back; halving leaves it a quarter full,
    // far from growing again, so the copies cost a constant per erase.
    if (slots_.size() > 16 && used_ * 8 < slots_.size()) Resize(slots_.size() / 2);
  }

  void clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  struct Slot {
    T* record = nullptr;
    std::uint64_t hash = 0;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  template <typename Equal>
  std::size_t SlotOf(std::uint64_t hash, Equal& equal) const {
    if (used_ == 0) return kNone;
    for (std::size_t i = Home(hash);; i = Next(i)) {
      const Slot& s = slots_[i];
      if (s.hash == 0) return kNone;
      if (s.hash == hash && equal(*s.record)) return i;
    }
  }

  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>(hash) & (slots_.size() - 1);
  }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void Put(std::uint64_t hash, T* record) {
    std::size_t i = Home(hash);
    while (slots_[i].hash != 0) i = Next(i);
    slots_[i] = Slot{record, hash};
  }

  void Grow() { Resize(slots_.empty() ? 16 : slots_.size() * 2); }

  void Resize(std::size_t size) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    for (const Slot& s : old)
      if (s.hash != 0) Put(s.hash, s.record);
  }

  std::vector<Slot> slots_;  // a power of two in size, or empty
  std::size_t used_ = 0;
};

}  // namespace kestrol
