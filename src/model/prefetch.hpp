// A hint to start fetching memory the program reads soon (the index's table slot of a path
// before its lookup). On x86 the instruction is written out: gcc 12 emitted nothing at all for
// __builtin_prefetch of the table's slot, and with it written out the lookup's share of the
// index's profile fell from 9% to 3% (bench/README.md). Elsewhere the builtin is the plain form.
#pragma once

namespace kestrol {

inline void PrefetchForRead(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

}  // namespace kestrol
