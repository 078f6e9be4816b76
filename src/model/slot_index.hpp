// SlotIndex: an open-addressing hash table of record numbers, for records kept in a vector
// that hold their own keys.
//
// As FlatIndex, but a slot is eight bytes: the record's number and the low half of its hash.
// The caller hashes the key, a candidate whose half matches is confirmed by an equality test on
// its number, and the table never holds a copy of a key. Linear probing, at most half full;
// erasing shifts the run back, and a table emptied down to an eighth shrinks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/prefetch.hpp"

namespace kestrol {

class SlotIndex {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  SlotIndex() = default;
  SlotIndex(const SlotIndex&) = default;
  SlotIndex& operator=(const SlotIndex&) = default;
  SlotIndex(SlotIndex&& other) noexcept
      : slots_(std::exchange(other.slots_, {})), used_(std::exchange(other.used_, 0)) {}
  SlotIndex& operator=(SlotIndex&& other) noexcept {
    slots_ = std::exchange(other.slots_, {});
    used_ = std::exchange(other.used_, 0);
    return *this;
  }

  std::size_t size() const { return used_; }

  // The number stored under `hash` for which equal(number) holds, as a slot the caller may
  // point at another record with the same key; nullptr when there is none.
  template <typename Equal>
  std::uint32_t* Find(std::uint64_t hash, Equal&& equal) {
    const std::size_t i = SlotOf(Half(hash), equal);
    return i == kAbsent ? nullptr : &slots_[i].number;
  }
  template <typename Equal>
  std::uint32_t Find(std::uint64_t hash, Equal&& equal) const {
    const std::size_t i = SlotOf(Half(hash), equal);
    return i == kAbsent ? kNone : slots_[i].number;
  }

  // Starts fetching the slot a lookup under `hash` reads first.
  void Prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) PrefetchForRead(&slots_[Home(Half(hash))]);
  }

  // Stores a number whose key is not in the table yet.
  void Insert(std::uint64_t hash, std::uint32_t number) {
    if ((used_ + 1) * 2 > slots_.size()) Resize(slots_.empty() ? 16 : slots_.size() * 2);
    Put(Slot{number, Half(hash)});
    ++used_;
  }

  // Room for `count` numbers in all without growing on the way.
  void Reserve(std::size_t count) {
    std::size_t size = slots_.empty() ? 16 : slots_.size();
    while (count * 2 > size) size *= 2;
    if (size != slots_.size()) Resize(size);
  }

  // Removes the number stored under `hash` for which equal(number) holds, if there is one.
  template <typename Equal>
  void Erase(std::uint64_t hash, Equal&& equal) {
    std::size_t hole = SlotOf(Half(hash), equal);
    if (hole == kAbsent) return;
    --used_;
    for (std::size_t i = Next(hole);; i = Next(i)) {
      const Slot& s = slots_[i];
      if (s.number == kNone) break;
      const std::size_t home = Home(s.half);
      // The entry stays when its home lies cyclically in (hole, i].
      const bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
      if (stays) continue;
      slots_[hole] = s;
      hole = i;
    }
    slots_[hole] = Slot{};
    if (slots_.size() > 16 && used_ * 8 < slots_.size()) Resize(slots_.size() / 2);
  }

  void clear() {
    slots_ = {};
    used_ = 0;
  }

 private:
  struct Slot {
    std::uint32_t number = kNone;
    std::uint32_t half = 0;
  };
  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

  static std::uint32_t Half(std::uint64_t hash) {
    // The high bits too, so that hashes differing only there still spread.
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
  }

  template <typename Equal>
  std::size_t SlotOf(std::uint32_t half, Equal& equal) const {
    if (used_ == 0) return kAbsent;
    for (std::size_t i = Home(half);; i = Next(i)) {
      const Slot& s = slots_[i];
      if (s.number == kNone) return kAbsent;
      if (s.half == half && equal(s.number)) return i;
    }
  }

  std::size_t Home(std::uint32_t half) const { return half & (slots_.size() - 1); }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void Put(Slot slot) {
    std::size_t i = Home(slot.half);
    while (slots_[i].number != kNone) i = Next(i);
    slots_[i] = slot;
  }

  void Resize(std::size_t size) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    for (const Slot& s : old)
      if (s.number != kNone) Put(s);
  }

  std::vector<Slot> slots_;  // a power of two in size, or empty
  std::size_t used_ = 0;
};

}  // namespace kestrol
