// Growing stores that never move what they hold: records in chunks of a fixed count, and texts
// in blocks of a fixed size.
//
// A vector that doubles copies everything it holds at each step and leaves the old block to
// the allocator, which keeps both resident for a while; here a new block is all that growing
// costs, and memory is what is held plus at most one block. The first blocks (16 MiB) come
// from the heap, untouched until written, so a few records cost a few pages; every later one
// is 2 MiB in a huge page (model/huge_pages.hpp), so that a million records fault a few
// hundred times more and not some fifty thousand.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/huge_pages.hpp"

namespace kestrol {

// Blocks of kHugePage bytes each; a block's bytes are left as they are until written.
class HugeBlocks {
 public:
  HugeBlocks() = default;
  HugeBlocks(const HugeBlocks&) = delete;
  HugeBlocks& operator=(const HugeBlocks&) = delete;
  // Copies what `other` holds: its blocks whole but the last, of which `lastUsed` bytes.
  void CopyFrom(const HugeBlocks& other, std::size_t lastUsed) {
    if (this == &other) return;
    Free();
    for (std::size_t i = 0; i < other.size(); ++i)
      std::memcpy(Add(), other[i], i + 1 == other.size() ? lastUsed : kHugePage);
  }
  HugeBlocks(HugeBlocks&& other) noexcept : blocks_(std::exchange(other.blocks_, {})) {}
  HugeBlocks& operator=(HugeBlocks&& other) noexcept {
    if (this != &other) {
      Free();
      blocks_ = std::exchange(other.blocks_, {});
    }
    return *this;
  }
  ~HugeBlocks() { Free(); }

  std::size_t size() const { return blocks_.size(); }
  char* operator[](std::size_t i) const { return blocks_[i]; }
  char* Add() {
    blocks_.push_back(blocks_.size() < kHeapBlocks ? new char[kHugePage]
                                                   : static_cast<char*>(MapHuge(kHugePage)));
    return blocks_.back();
  }

 private:
  // The first blocks from the heap, their pages made as they are written: a block in huge
  // pages is resident whole from its first byte.
  static constexpr std::size_t kHeapBlocks = 8;
  void Free() {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      if (i < kHeapBlocks) {
        delete[] blocks_[i];
      } else {
        UnmapHuge(blocks_[i], kHugePage);
      }
    }
    blocks_.clear();
  }
  std::vector<char*> blocks_;
};

// For trivially copyable records only, which are copied as bytes.
template <typename T>
class Chunked {
  static_assert(std::is_trivially_copyable_v<T>);
  static constexpr std::size_t kCount = kHugePage / sizeof(T);
  static_assert((kCount & (kCount - 1)) == 0, "a record's size divides the block");

 public:
  Chunked() = default;
  Chunked(const Chunked& other) { *this = other; }
  Chunked& operator=(const Chunked& other) {
    blocks_.CopyFrom(other.blocks_, LastUsed(other.size_));
    size_ = other.size_;
    return *this;
  }
  Chunked(Chunked&& other) noexcept
      : blocks_(std::move(other.blocks_)), size_(std::exchange(other.size_, 0)) {}
  Chunked& operator=(Chunked&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return At(i); }
  const T& operator[](std::size_t i) const { return At(i); }
  void push_back(const T& value) {
    if (size_ == blocks_.size() * kCount) blocks_.Add();
    std::memcpy(&At(size_++), &value, sizeof(T));
  }
  // Keeps the first n; their blocks stay for the records pushed next.
  void CutTo(std::size_t n) { size_ = std::min(n, size_); }

 private:
  // The bytes held in the last block.
  static std::size_t LastUsed(std::size_t size) {
    return size == 0 ? 0 : ((size - 1) % kCount + 1) * sizeof(T);
  }
  T& At(std::size_t i) const {
    return reinterpret_cast<T*>(blocks_[i / kCount])[i % kCount];
  }
  HugeBlocks blocks_;
  std::size_t size_ = 0;
};

// Texts of at most kMaxText bytes each, one after another; a text never straddles two blocks.
// A text is named by where it begins: its block << 21 | its offset there.
class TextBlocks {
  static constexpr unsigned kShift = 21;
  static_assert(std::size_t{1} << kShift == kHugePage);

 public:
  static constexpr std::size_t kMaxText = 255;

  TextBlocks() = default;
  TextBlocks(const TextBlocks& other) { *this = other; }
  TextBlocks& operator=(const TextBlocks& other) {
    blocks_.CopyFrom(other.blocks_, other.used_);
    used_ = other.used_;
    return *this;
  }
  TextBlocks(TextBlocks&& other) noexcept
      : blocks_(std::move(other.blocks_)), used_(std::exchange(other.used_, 0)) {}
  TextBlocks& operator=(TextBlocks&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    used_ = std::exchange(other.used_, 0);
    return *this;
  }

  // Keeps the text's first kMaxText bytes; returns where they begin.
  std::uint64_t Add(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kMaxText));
    if (blocks_.size() == 0 || used_ + text.size() > kHugePage) {
      blocks_.Add();
      used_ = 0;
    }
    const std::uint64_t at = (std::uint64_t{blocks_.size() - 1} << kShift) | used_;
    if (!text.empty()) std::memcpy(blocks_[blocks_.size() - 1] + used_, text.data(), text.size());
    used_ += text.size();
    return at;
  }
  std::string_view View(std::uint64_t at, std::size_t size) const {
    return {blocks_[at >> kShift] + (at & (kHugePage - 1)), size};
  }

 private:
  HugeBlocks blocks_;
  std::size_t used_ = 0;  // in the last block
};

}  // namespace kestrol
