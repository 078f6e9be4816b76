// Growing stores that never move what they hold: records in chunks of a fixed count, and texts
// in blocks of a fixed size.
//
// A vector that doubles copies everything it holds at each step and leaves the old block to
// the allocator, which keeps both resident for a while; here a new chunk is all that growing
// costs, and memory is what is held plus at most one chunk. A chunk is left uninitialised
// until written, so its pages are not resident before they are used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrol {

// For trivially copyable records only: a chunk is copied as bytes.
template <typename T, unsigned kShift = 15>
class Chunked {
  static_assert(std::is_trivially_copyable_v<T>);
  static constexpr std::size_t kCount = std::size_t{1} << kShift;

 public:
  Chunked() = default;
  Chunked(const Chunked& other) { *this = other; }
  Chunked& operator=(const Chunked& other) {
    if (this == &other) return *this;
    chunks_.clear();
    size_ = 0;
    for (std::size_t c = 0; c < other.chunks_.size(); ++c) {
      chunks_.emplace_back(new T[kCount]);
      const std::size_t n = std::min(kCount, other.size_ - c * kCount);
      std::memcpy(chunks_.back().get(), other.chunks_[c].get(), n * sizeof(T));
    }
    size_ = other.size_;
    return *this;
  }
  Chunked(Chunked&& other) noexcept
      : chunks_(std::move(other.chunks_)), size_(std::exchange(other.size_, 0)) {
    other.chunks_.clear();
  }
  Chunked& operator=(Chunked&& other) noexcept {
    chunks_ = std::move(other.chunks_);
    size_ = std::exchange(other.size_, 0);
    other.chunks_.clear();
    return *this;
  }

  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return chunks_[i >> kShift][i & (kCount - 1)]; }
  const T& operator[](std::size_t i) const { return chunks_[i >> kShift][i & (kCount - 1)]; }
  void push_back(const T& value) {
    if ((size_ & (kCount - 1)) == 0 && (size_ >> kShift) == chunks_.size())
      chunks_.emplace_back(new T[kCount]);
    (*this)[size_++] = value;
  }

 private:
  std::vector<std::unique_ptr<T[]>> chunks_;
  std::size_t size_ = 0;
};

// Texts of at most kMaxText bytes each, one after another in blocks of 1 MiB; a text never
// straddles two blocks. A text is named by where it begins: its block << 20 | its offset.
class TextBlocks {
  static constexpr unsigned kShift = 20;
  static constexpr std::size_t kBlock = std::size_t{1} << kShift;

 public:
  static constexpr std::size_t kMaxText = 255;

  TextBlocks() = default;
  TextBlocks(const TextBlocks& other) { *this = other; }
  TextBlocks& operator=(const TextBlocks& other) {
    if (this == &other) return *this;
    blocks_.clear();
    for (std::size_t b = 0; b < other.blocks_.size(); ++b) {
      blocks_.emplace_back(new char[kBlock]);
      const std::size_t n = b + 1 == other.blocks_.size() ? other.used_ : kBlock;
      std::memcpy(blocks_.back().get(), other.blocks_[b].get(), n);
    }
    used_ = other.used_;
    return *this;
  }
  TextBlocks(TextBlocks&& other) noexcept
      : blocks_(std::move(other.blocks_)), used_(std::exchange(other.used_, 0)) {
    other.blocks_.clear();
  }
  TextBlocks& operator=(TextBlocks&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    used_ = std::exchange(other.used_, 0);
    other.blocks_.clear();
    return *this;
  }

  // Keeps the text's first kMaxText bytes; returns where they begin.
  std::uint64_t Add(std::string_view text) {
    if (text.size() > kMaxText) text = text.substr(0, kMaxText);
    if (blocks_.empty() || used_ + text.size() > kBlock) {
      blocks_.emplace_back(new char[kBlock]);
      used_ = 0;
    }
    const std::uint64_t at = (std::uint64_t{blocks_.size() - 1} << kShift) | used_;
    if (!text.empty()) std::memcpy(blocks_.back().get() + used_, text.data(), text.size());
    used_ += text.size();
    return at;
  }
  std::string_view View(std::uint64_t at, std::size_t size) const {
    return {blocks_[at >> kShift].get() + (at & (kBlock - 1)), size};
  }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0;  // in the last block
};

}  // namespace kestrol
