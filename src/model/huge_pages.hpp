// Memory in huge pages (2 MiB) where the system gives them, for the index and the entry list
// of a large list.
//
// What for: a table far larger than the caches is read at random, and with small pages nearly
// every read misses the TLB too; a page fault and a TLB entry of a huge page serve 512 times
// the bytes of a small one. Measured (bench/README.md): carving the index's records and paths
// from 2 MiB blocks in huge pages took page faults from 9% of the index's profile to nearly
// none; entry blocks of 2 MiB and more mapped on their own, in huge pages, made F5 after the
// other goals in one process 85-100 ms against 183-234 ms from the heap, whose state after a
// long run slowed the filling of the same blocks. Where the system has no huge pages the
// advice is ignored and the memory is ordinary.
#pragma once

#include <cstddef>
#include <new>

namespace kestrol {

inline constexpr std::size_t kHugePage = std::size_t{1} << 21;

// `bytes` aligned to a huge page, advised into huge pages when it spans one; freed by
// FreeHugeAligned.
void* AllocateHugeAligned(std::size_t bytes);
inline void FreeHugeAligned(void* p) {
  ::operator delete (p, std::align_val_t{kHugePage});
}

// `bytes` (at least kHugePage) mapped on their own, starting on a huge page, in huge pages;
// given back whole by UnmapHuge. Throws std::bad_alloc.
void* MapHuge(std::size_t bytes);
void UnmapHuge(void* p, std::size_t bytes);

// A std::allocator for large tables (the index's hash table): through AllocateHugeAligned from
// a huge page on, from the heap below, since an allocation aligned to 2 MiB may take that much
// address space of its own for a table of a few hundred bytes.
template <class T>
struct LargeTableAllocator {
  using value_type = T;
  LargeTableAllocator() = default;
  template <class U>
  LargeTableAllocator(const LargeTableAllocator<U>&) {}  // NOLINT
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    return static_cast<T*>(bytes >= kHugePage ? AllocateHugeAligned(bytes) : ::operator new(bytes));
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) >= kHugePage)
      FreeHugeAligned(p);
    else
      ::operator delete(p);
  }
  friend bool operator==(const LargeTableAllocator&, const LargeTableAllocator&) { return true; }
};

}  // namespace kestrol
