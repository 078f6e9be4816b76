// EntryList: the entries of one view, a circular doubly linked list closed by a head entry.
//
// The head's Next is the first entry and its Prev the last; an empty list has both links of the
// head pointing to the head. The list view keeps pointers to entries (TopEntry, CursorEntry),
// and the head stands for "no entry" exactly as it does on screen, so entries are nodes with
// stable addresses rather than elements of a vector. Each entry is made in one piece with its
// texts right behind it (the text at its own length, and a tree path or a directory name only
// where the entry has one), in blocks that grow with the list and are all freed together: a
// view of 200,000 lines or a tree of a million directories costs no allocation of its own per
// entry, and memory in proportion to what it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace kestrol {

// What an entry carries besides its text: its ListEntry::TreePath, ListEntry::DirName and
// ListEntry::LineOffset.
struct EntryPaths {
  std::string_view TreePath;
  std::optional<std::string_view> DirName;
  std::optional<std::int64_t> LineOffset;

  static EntryPaths Tree(std::string_view path) { return {path, std::nullopt, std::nullopt}; }
  static EntryPaths Subdirectory(std::string_view name) { return {{}, name, std::nullopt}; }
  static EntryPaths AtLine(std::int64_t offset) { return {{}, std::nullopt, offset}; }
};

class EntryList {
 public:
  EntryList();
  ~EntryList();
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  ListEntry* Head() { return &head_; }
  const ListEntry* Head() const { return &head_; }
  ListEntry* First() { return head_.Next; }
  ListEntry* Last() { return head_.Prev; }
  bool Empty() const { return head_.Next == &head_; }

  // Appends a new entry at the end and returns it. Each text is cut to 80 characters; a
  // directory name or a tree path to 255.
  ListEntry* Append(std::string_view text, EntryKind kind, bool tagged = false,
                    bool marked = false) {
    return Append(text, kind, EntryPaths{}, tagged, marked);
  }
  ListEntry* Append(std::string_view text, EntryKind kind, const EntryPaths& paths,
                    bool tagged = false, bool marked = false);

  // FreeEntries: removes every entry; the head links to itself again. The first 32 MiB of
  // blocks stay for the entries made next, the rest is given back.
  void FreeEntries();

  // Trades entries and blocks with `other`; the entries keep their addresses, so pointers to
  // them stay good in whichever list now holds them. A view is loaded while the one before
  // stays, to be given back when the loading stops.
  void Swap(EntryList& other);

 private:
  // The head's links after a swap: an empty list's back to its own head, the others' ends to it.
  void Relink(const ListEntry* otherHead);
  ListEntry head_;
  // Blocks of a few megabytes and more lie in huge pages where the system gives them: a long
  // view or a large tree otherwise spends as long on a page fault per 4 KiB as on its entries.
  struct Block {
    explicit Block(std::size_t bytes);
    ~Block();
    Block(Block&& other) noexcept;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    Block& operator=(Block&&) = delete;
    std::byte* bytes;
    std::size_t size;
  };
  // Room for `bytes` (a multiple of the entry's alignment) at the end of the last block.
  std::byte* Take(std::size_t bytes);
  std::vector<Block> blocks_;
  std::size_t filling_ = 0;  // the block entries are made in; those after it are kept, unused
  std::size_t used_ = 0;     // bytes taken from it
};

// If entry is not the last entry (head->Prev) it moves to entry->Next and the result is false;
// otherwise it stays and the result is true ("at end").
bool AdvanceEntry(ListEntry*& entry, const ListEntry* head);

// PathHistory, a stack whose top is the last name. Pop and Last on an empty stack do nothing and
// give an empty text.
void PushPath(std::string_view name, NameList& history);
void PopPath(NameList& history);
std::string LastPath(const NameList& history);

}  // namespace kestrol
