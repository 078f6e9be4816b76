#include "model/entry_list.hpp"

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
  auto* e = new ListEntry;  // bad_alloc travels to main as run-time error 203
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
  while (head_.Prev != &head_) {
    ListEntry* last = head_.Prev;
    last->Prev->Next = &head_;
    head_.Prev = last->Prev;
    delete last;
  }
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
