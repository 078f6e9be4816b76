#include "model/entry_list.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace kestrol {

namespace {

constexpr std::size_t kHugePage = std::size_t{1} << 21;

std::align_val_t AlignmentFor(std::size_t bytes) {
  return std::align_val_t{bytes >= kHugePage ? kHugePage : alignof(ListEntry)};
}

}  // namespace

EntryList::Block::Block(std::size_t entries)
    : bytes(static_cast<std::byte*>(
          ::operator new(entries * sizeof(ListEntry), AlignmentFor(entries * sizeof(ListEntry))))),
      capacity(entries) {
  const std::size_t size = entries * sizeof(ListEntry);
  if (size >= kHugePage) ::madvise(bytes, size, MADV_HUGEPAGE);
}

EntryList::Block::~Block() {
  if (bytes != nullptr) ::operator delete(bytes, AlignmentFor(capacity * sizeof(ListEntry)));
}

EntryList::Block::Block(Block&& other) noexcept : bytes(other.bytes), capacity(other.capacity) {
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

ListEntry* EntryList::Append(std::string_view text, EntryKind kind, bool tagged, bool marked) {
  if (blocks_.empty() || usedInLast_ == blocks_.back().capacity) {
    // Each block as large as all before it, from 64 entries to 65,536: a short view takes one
    // small block, a long one a few dozen.
    const std::size_t capacity =
        blocks_.empty() ? 64 : std::min<std::size_t>(blocks_.back().capacity * 2, 65536);
    // bad_alloc travels to main as run-time error 203
    blocks_.emplace_back(capacity);
    usedInLast_ = 0;
  }
  auto* e = new (blocks_.back().bytes + usedInLast_ * sizeof(ListEntry)) ListEntry;
  ++usedInLast_;
  e->Text = text;
  e->Kind = kind;
  e->Tagged = tagged;
  e->Marked = marked;
  e->Prev = head_.Prev;
  e->Next = &head_;
  head_.Prev->Next = e;
  head_.Prev = e;
  return e;
}

void EntryList::FreeEntries() {
  for (ListEntry* e = head_.Next; e != &head_;) {
    ListEntry* next = e->Next;
    e->~ListEntry();
    e = next;
  }
  head_.Next = &head_;
  head_.Prev = &head_;
  blocks_.clear();
  usedInLast_ = 0;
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
