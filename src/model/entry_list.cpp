#include "model/entry_list.hpp"

#include <algorithm>
#include <new>

namespace kestrol {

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
    blocks_.push_back(
        {std::make_unique_for_overwrite<std::byte[]>(capacity * sizeof(ListEntry)), capacity});
    usedInLast_ = 0;
  }
  auto* e = new (blocks_.back().bytes.get() + usedInLast_ * sizeof(ListEntry)) ListEntry;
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
