#include "model/huge_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace kestrol {

void* AllocateHugeAligned(std::size_t bytes) {
  void* p = ::operator new (bytes, std::align_val_t{kHugePage});
  if (bytes >= kHugePage) ::madvise(p, bytes, MADV_HUGEPAGE);
  return p;
}

void* MapHuge(std::size_t bytes) {
  // A huge page more than asked, so that the block starts on one.
  void* p = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                   -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const auto raw = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t start = (raw + kHugePage - 1) & ~(kHugePage - 1);
  if (start != raw) ::munmap(p, start - raw);
  if (const std::uintptr_t end = raw + bytes + kHugePage; end != start + bytes)
    ::munmap(reinterpret_cast<void*>(start + bytes), end - start - bytes);
  void* block = reinterpret_cast<void*>(start);
  ::madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

void UnmapHuge(void* p, std::size_t bytes) {
  ::munmap(p, bytes);
}

}  // namespace kestrol
