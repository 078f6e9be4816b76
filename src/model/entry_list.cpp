#include "model/entry_list.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "model/huge_pages.hpp"

namespace kestrol {

namespace {

constexpr std::size_t kFirstBlock = std::size_t{1} << 13;
constexpr std::size_t kLargestBlock = std::size_t{1} << 23;
constexpr std::size_t kKeptBytes = std::size_t{1} << 25;
constexpr std::size_t kAlign = alignof(ListEntry);
static_assert(kAlign <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

// Freeing drops the blocks without a call per entry.
static_assert(std::is_trivially_destructible_v<ListEntry>);

// n bytes (at most a few hundred) from `from` to `to` in moves of 16, 8, 4 or 1 bytes that may
// overlap, reading nothing outside the n bytes: a text of a line is too short to pay for the
// start of a string instruction, which the compiler otherwise makes of a memcpy of at most
// 255 bytes.
void CopyShort(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n != 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// A length byte and the first `max` bytes of s, at out; returns what follows them.
char* PutCounted(char* out, std::string_view s, std::size_t max) {
  const std::size_t n = std::min(s.size(), max);
  *out = static_cast<char>(n);
  CopyShort(out + 1, s.data(), n);
  return out + 1 + n;
}

}  // namespace

EntryList::Block::Block(std::size_t n) : bytes(nullptr), size(n) {
  if (n < kHugePage) {
    bytes = static_cast<std::byte*>(::operator new(n));
    return;
  }
  // Mapped on their own rather than from the heap (model/huge_pages.hpp).
  bytes = static_cast<std::byte*>(MapHuge(n));
}

EntryList::Block::~Block() {
  if (bytes == nullptr) return;
  if (size < kHugePage) {
    ::operator delete(bytes);
  } else {
    UnmapHuge(bytes, size);
  }
}

EntryList::Block::Block(Block&& other) noexcept : bytes(other.bytes), size(other.size) {
  other.bytes = nullptr;
}

EntryList::EntryList() {
  head_.Kind = EntryKind::Head;
  head_.Next = &head_;
  head_.Prev = &head_;
}

EntryList::~EntryList() {
  FreeEntries();
}

std::byte* EntryList::Take(std::size_t bytes) {
  if (!blocks_.empty() && blocks_[filling_].size - used_ < bytes && filling_ + 1 < blocks_.size()) {
    ++filling_;  // kept from the view before
    used_ = 0;
  }
  if (blocks_.empty() || blocks_[filling_].size - used_ < bytes) {
    // Each block as large as all before it, from 8 KiB to 8 MiB: a short view takes one small
    // block, a long one a few dozen. One entry with all its texts is far below the first.
    const std::size_t size =
        blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
    // bad_alloc travels to main as run-time error 203
    blocks_.emplace_back(size);
    filling_ = blocks_.size() - 1;
    used_ = 0;
  }
  std::byte* at = blocks_[filling_].bytes + used_;
  used_ += bytes;
  return at;
}

ListEntry* EntryList::Append(std::string_view text, EntryKind kind, const EntryPaths& paths,
                             bool tagged, bool marked) {
  constexpr std::size_t kCountedMax = 255;
  const bool hasTree = !paths.TreePath.empty();
  const bool dirIsText =
      paths.DirName.has_value() && text.size() <= kTextMax && *paths.DirName == text;
  const bool hasDir = paths.DirName.has_value() && !dirIsText;
  const bool hasOffset = paths.LineOffset.has_value();
  const std::size_t n = std::min(text.size(), kTextMax);
  std::size_t need = sizeof(ListEntry) + n;
  if (hasTree) need += 1 + std::min(paths.TreePath.size(), kCountedMax);
  if (hasDir) need += 1 + std::min(paths.DirName->size(), kCountedMax);
  if (hasOffset) need += sizeof(std::int64_t);
  std::byte* at = Take((need + kAlign - 1) & ~(kAlign - 1));
  auto* e = new (at) ListEntry;
  char* out = reinterpret_cast<char*>(at + sizeof(ListEntry));
  e->Text.size_ = static_cast<std::uint8_t>(n);
  CopyShort(out, text.data(), n);
  out += n;
  if (hasTree) out = PutCounted(out, paths.TreePath, kCountedMax);
  if (hasDir) out = PutCounted(out, *paths.DirName, kCountedMax);
  if (hasOffset) std::memcpy(out, &*paths.LineOffset, sizeof(std::int64_t));
  e->Text.extras_ = static_cast<std::uint8_t>(
      (hasTree ? EntryText::kHasTreePath : 0) | (hasDir ? EntryText::kHasDirName : 0) |
      (hasOffset ? EntryText::kHasLineOffset : 0) | (dirIsText ? EntryText::kDirNameIsText : 0));
  e->Kind = kind;
  e->Tagged = tagged;
  e->Marked = marked;
  e->Prev = head_.Prev;
  e->Next = &head_;
  head_.Prev->Next = e;
  head_.Prev = e;
  return e;
}

void EntryList::Swap(EntryList& other) {
  if (this == &other) return;
  std::swap(head_.Next, other.head_.Next);
  std::swap(head_.Prev, other.head_.Prev);
  Relink(&other.head_);
  other.Relink(&head_);
  blocks_.swap(other.blocks_);
  std::swap(filling_, other.filling_);
  std::swap(used_, other.used_);
}

void EntryList::Relink(const ListEntry* otherHead) {
  if (head_.Next == otherHead) {
    head_.Next = &head_;
    head_.Prev = &head_;
    return;
  }
  head_.Next->Prev = &head_;
  head_.Prev->Next = &head_;
}

void EntryList::FreeEntries() {
  head_.Next = &head_;
  head_.Prev = &head_;
  // The first blocks, up to kKeptBytes, stay for the next view: leaving a view is mostly followed
  // by loading another, which then writes into memory already at hand instead of fresh pages.
  std::size_t kept = 0;
  std::size_t bytes = 0;
  while (kept < blocks_.size() && bytes + blocks_[kept].size <= kKeptBytes)
    bytes += blocks_[kept++].size;
  while (blocks_.size() > kept) blocks_.pop_back();
  filling_ = 0;
  used_ = 0;
}

bool AdvanceEntry(ListEntry*& entry, const ListEntry* head) {
  if (entry == head->Prev) return true;
  entry = entry->Next;
  return false;
}

void PushPath(std::string_view name, NameList& history) {
  history.emplace_back(name);
}

void PopPath(NameList& history) {
  if (!history.empty()) history.pop_back();
}

std::string LastPath(const NameList& history) {
  return history.empty() ? std::string() : history.back().str();
}

}  // namespace kestrol
