// The records every layer shares: one line of a view, one directory of the list, one tagged
// line and the user's settings.
//
// Lists:
//   EntryList   circular, doubly linked behind a head entry (entry_list.hpp); the screen order.
//   DirIndex    the directories of the list in depth-first order, the two virtual ones last
//               (dir_records.hpp).
//   TagList     tagged lines in the order of tagging, indexed for the lookups of tagging and
//               loading.
//   OldTagList  names read from TAGGED.LST, then those written during this run, indexed for
//               the marking and the TAGGED.LST update.
//   PathHistory a stack of directory names whose top is the back of the vector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/chunked.hpp"
#include "model/dir_records.hpp"
#include "model/flat_index.hpp"
#include "model/slot_index.hpp"
#include "model/text.hpp"

namespace kestrol {

// A directory path cut as a DirRecord keeps it.
using DirPathText = FixedText<kDirPathMax>;

enum class EntryKind : std::uint8_t {
  Head = 0,         // the EntryList head; never shown
  Description = 1,  // continuation of the description of the file line above
  File = 2,         // a file line of the list (also the lines of /Old.Tagged.Files/)
  Directory = 3,    // a subdirectory, "..", a tree line or a README.NOW line
};

// An entry's text, at its own length: its bytes follow the entry in the block its EntryList made
// them in, written when the entry is made and never changed. It exists only inside its entry,
// so it is never copied.
class EntryText {
 public:
  EntryText() = default;
  EntryText(const EntryText&) = delete;
  EntryText& operator=(const EntryText&) = delete;

  std::string_view view() const { return {Bytes(), size_}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT: implicit by design
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const { return Bytes()[i]; }

  friend bool operator==(const EntryText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const EntryText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const EntryText& a, const char* b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& os, const EntryText& t) { return os << t.view(); }

 private:
  friend class EntryList;
  friend struct ListEntry;
  // The few entries that carry a tree path or a directory name keep each after their text, a
  // length byte and its bytes, in this order; the bits tell which follow.
  static constexpr std::uint8_t kHasTreePath = 1;
  static constexpr std::uint8_t kHasDirName = 2;
  static constexpr std::uint8_t kHasLineOffset = 4;  // after both, unaligned
  // A directory name that is the text itself is not kept again (a million areas at the root).
  static constexpr std::uint8_t kDirNameIsText = 8;
  inline const char* Bytes() const;
  std::uint8_t size_ = 0;
  std::uint8_t extras_ = 0;
};

// One line of a view, made only by an EntryList, which holds it and every byte it refers to:
// a view of its texts lasts as long as the entry, until the list's FreeEntries.
struct ListEntry {
  ListEntry() = default;
  ListEntry(const ListEntry&) = delete;
  ListEntry& operator=(const ListEntry&) = delete;

  ListEntry* Next = nullptr;
  ListEntry* Prev = nullptr;
  EntryKind Kind = EntryKind::Head;
  bool Tagged = false;
  bool Marked = false;
  EntryText Text;

  // Tree lines: the directory the line stands for, so that a jump never has to read the name
  // back from the drawn text. The lines of a search's hits: the directory they are listed in.
  // Empty for every other entry.
  std::string_view TreePath() const {
    if ((Text.extras_ & EntryText::kHasTreePath) == 0) return {};
    const char* p = AfterText();
    return {p + 1, static_cast<unsigned char>(*p)};
  }
  // Subdirectories of a listing only: the path component the entry enters. The Text may show
  // it otherwise (a directory the list names ".." or only blanks is shown in quotes); unset
  // for every other entry, the listing's own ".." included, so that only that one climbs.
  std::optional<std::string_view> DirName() const {
    if ((Text.extras_ & EntryText::kDirNameIsText) != 0) return Text.view();
    if ((Text.extras_ & EntryText::kHasDirName) == 0) return std::nullopt;
    const char* p = AfterText();
    if ((Text.extras_ & EntryText::kHasTreePath) != 0) p += 1 + static_cast<unsigned char>(*p);
    return std::string_view{p + 1, static_cast<unsigned char>(*p)};
  }
  // The LineOffset (filelist/block_reader.hpp) of the list's line a listing's file or
  // description line was read from, for a hand-off at that line and for the rest of a line
  // longer than the entry's text; unset for every other entry.
  std::optional<std::int64_t> LineOffset() const {
    if ((Text.extras_ & EntryText::kHasLineOffset) == 0) return std::nullopt;
    const char* p = AfterText();
    if ((Text.extras_ & EntryText::kHasTreePath) != 0) p += 1 + static_cast<unsigned char>(*p);
    if ((Text.extras_ & EntryText::kHasDirName) != 0) p += 1 + static_cast<unsigned char>(*p);
    std::int64_t offset;
    std::memcpy(&offset, p, sizeof offset);
    return offset;
  }

 private:
  const char* AfterText() const { return Text.Bytes() + Text.size_; }
};

// The text's bytes start right after its entry: the entry's own size on from where the entry
// begins, which is the text's place in the entry before it.
static_assert(std::is_standard_layout_v<ListEntry>);
inline constexpr std::size_t kEntryTextToBytes = sizeof(ListEntry) - offsetof(ListEntry, Text);
const char* EntryText::Bytes() const {
  return reinterpret_cast<const char*>(this) + kEntryTextToBytes;
}

// A tagged line as the TagList hands it out: a copy, cut to 80 characters as the views show it;
// the list keeps its own records far smaller (below).
struct TagRecord {
  Text80 DirPath;  // CurrentPath when the line was tagged
  Text80 Line;     // the entry's text, exactly as shown
  EntryKind Kind = EntryKind::File;
  // A file record's own number, shared by the description records tagged with it: a
  // description line belongs to its file, never to another file with the same text.
  std::uint32_t Group = 0;
  // What a file record added to TaggedBytes; untagging takes back exactly this, whatever the
  // entry's size reads as by then.
  std::int64_t Bytes = 0;
};

using NameList = std::vector<Text80>;  // PathHistory

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// TagList: the records in the order of tagging. They are read through const iteration (each
// record handed out as a TagRecord made for it) and changed only through the members below,
// which keep the indexes in step, so every lookup costs the same however much is tagged.
//
// Identity (tag_list.hpp says why): a file record is found by its Line together with its
// DirPath, so the same line in two directories is two tags; a description record by its own
// text together with the file record of its Group. A line is kept, and looked for, as its
// first 80 characters, as the tagged view shows it. A Group holds at most one file record; a
// description record whose Group has none belongs to no file.
//
// What a record costs: 32 bytes and its line's own bytes once (in one block of texts); a file
// record a slot of 8 bytes in the index, at most half full, while its descriptions are chained
// to it; each directory is kept once and named by its number.
// Records untagged are only marked, and the list is packed anew once they outnumber the others.
class TagList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TagRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const TagRecord*;
    using reference = const TagRecord&;
    const_iterator() = default;
    // The record made for the position; it lasts until the iterator moves.
    reference operator*() const;
    pointer operator->() const { return &**this; }
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.at_ == b.at_;
    }

   private:
    friend class TagList;
    const_iterator(const TagList* list, std::uint32_t at) : list_(list), at_(at) {}
    const TagList* list_ = nullptr;
    std::uint32_t at_ = 0;
    mutable TagRecord made_;
  };
  using iterator = const_iterator;
  using value_type = TagRecord;

  TagList() = default;
  TagList(const TagList&) = default;
  TagList& operator=(const TagList&) = default;
  TagList(TagList&& other) noexcept : s_(std::exchange(other.s_, Store{})) {}
  TagList& operator=(TagList&& other) noexcept {
    if (this != &other) s_ = std::exchange(other.s_, Store{});
    return *this;
  }

  const_iterator begin() const { return const_iterator(this, NextLive(0)); }
  const_iterator end() const { return const_iterator(this, End()); }
  std::size_t size() const { return s_.live; }
  bool empty() const { return s_.live == 0; }
  TagRecord front() const;
  TagRecord back() const;

  // Appends a file record (kind File) under a Group number no record holds, and returns that
  // number; or a description record (kind Description) into `group`. `bytes` is the file's
  // share of TaggedBytes.
  std::uint32_t Append(std::string_view dirPath, std::string_view line, EntryKind kind,
                       std::uint32_t group, std::int64_t bytes);
  // Removes the first file record with this Line that was tagged in dirPath; with it go the
  // description records of its Group. Returns it; nothing when there is none.
  std::optional<TagRecord> RemoveFile(std::string_view line, std::string_view dirPath);
  // Starts fetching what tagging or untagging this line in dirPath reads first: a walk over
  // many lines asks for the one a few lines on, so that its slot is at hand when it comes.
  void Prefetch(std::string_view line, std::string_view dirPath) const;
  // Room for `files` more file records in the index, for a view tagged whole.
  void Reserve(std::size_t files) { s_.files.Reserve(s_.files.size() + files); }
  // Removes the first record alone; the descriptions of a file removed so belong to no file.
  void pop_front();
  void clear() { s_ = Store{}; }

  // Some file record has this Line and was tagged in dirPath.
  bool HasFile(std::string_view line, std::string_view dirPath) const;
  // Some description record with this text belongs to a file record with this Line that was
  // tagged in dirPath.
  bool HasDescription(std::string_view fileLine, std::string_view dirPath,
                      std::string_view text) const;

 private:
  static constexpr std::uint32_t kNone = SlotIndex::kNone;

  struct Rec {
    std::uint64_t at : 40;  // where the line's bytes begin in `texts`
    std::uint64_t length : 8;
    std::uint64_t kind : 8;
    std::uint64_t dead : 1;
    // A file: its share of TaggedBytes. A description: the number of its file record, or
    // kNone (a description adds no bytes).
    std::int64_t bytesOrFile;
    std::uint32_t dir;    // the number of its directory
    std::uint32_t group;
    std::uint32_t same;   // the next record with the same key, in list order
    std::uint32_t link;   // a file: its first description; a description: its file's next one
  };

  struct Store {
    Chunked<Rec> recs;
    TextBlocks texts;              // every record's line
    Chunked<std::uint64_t> dirs;   // each directory's place in dirTexts: start << 8 | length
    TextBlocks dirTexts;
    SlotIndex dirIndex;          // directories by path
    SlotIndex files;             // file records by Line and directory: each chain's first
    std::size_t live = 0;
    std::uint32_t nextGroup = 1;
    std::uint32_t lastFile = kNone;  // the file record appended last, which descriptions join
    // Only caches: the directory asked for last, and where the last lookup hit (a view asks
    // for its tagged lines in the order they were tagged, so the next answer is usually the
    // next record).
    mutable std::uint32_t askedDir = kNone;
    mutable std::uint32_t finger = kNone;
  };

  static bool IsFile(const Rec& r) { return r.kind != static_cast<std::uint8_t>(EntryKind::Description); }
  std::string_view TextOf(const Rec& r) const { return s_.texts.View(r.at, r.length); }
  std::string_view DirText(std::uint32_t dir) const;
  std::uint32_t FileOf(const Rec& r) const;
  TagRecord Made(std::uint32_t at) const;
  std::uint32_t End() const { return static_cast<std::uint32_t>(s_.recs.size()); }
  std::uint32_t NextLive(std::uint32_t at) const;

  std::uint32_t FindDir(std::string_view path) const;
  std::uint32_t InternDir(std::string_view path);
  std::uint32_t FindFile(std::string_view line, std::uint32_t dir) const;
  std::uint32_t FileOfGroup(std::uint32_t group) const;
  void Index(std::uint32_t at);
  void Unindex(std::uint32_t at);
  void Erase(std::uint32_t at);
  void PackWhenSparse();

  Store s_;
};

// OldTagList: the names in the order read and written, with the two sets they are looked up
// in. Names are only ever added, each kept once at its own length (cut to 80 characters), the
// sets holding slots of 8 bytes: a TAGGED.LST of a million names costs some 40 MB, not 150.
class OldTagList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Text80;
    using difference_type = std::ptrdiff_t;
    using pointer = const Text80*;
    using reference = const Text80&;
    const_iterator() = default;
    reference operator*() const {
      made_ = (*list_)[at_];
      return made_;
    }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.at_ == b.at_;
    }

   private:
    friend class OldTagList;
    const_iterator(const OldTagList* list, std::size_t at) : list_(list), at_(at) {}
    const OldTagList* list_ = nullptr;
    std::size_t at_ = 0;
    mutable Text80 made_;
  };
  using iterator = const_iterator;
  using value_type = Text80;

  OldTagList() = default;
  OldTagList(std::initializer_list<std::string_view> names);

  void push_back(std::string_view name);
  void emplace_back(std::string_view name) { push_back(name); }
  void clear() { *this = OldTagList(); }
  // Keeps the first n names, as they were before the rest came (a failed append takes back
  // what it added); the bytes of the others stay in the blocks until the list goes.
  void CutTo(std::size_t n);

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }
  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.size() == 0; }
  Text80 operator[](std::size_t i) const { return Text80(Name(i)); }
  friend bool operator==(const OldTagList& a, const OldTagList& b);

  // Some name is exactly this text: the listings mark a file so.
  bool Contains(std::string_view text) const;
  // Some name that holds a blank, cut after its first blank, is this text: the TAGGED.LST
  // update leaves such a file out.
  bool ContainsCut(std::string_view name) const;

  // What the names were read from or written to last: how many bytes of TAGGED.LST, and the
  // last of those bytes, by which the next save tells where the names another program appended
  // since begin.
  std::int64_t SeenBytes() const { return seenBytes_; }
  const std::string& SeenEnd() const { return seenEnd_; }
  void SetSeen(std::int64_t bytes, std::string end) {
    seenBytes_ = bytes;
    seenEnd_ = std::move(end);
  }
  // The list whose lines alone were read (a board of a shelf), empty for all of them: what
  // another session appends is read the same way.
  const std::string& OnlyList() const { return onlyList_; }
  void SetOnlyList(std::string listName) { onlyList_ = std::move(listName); }

 private:
  std::string_view Name(std::size_t i) const {
    const std::uint64_t n = names_[i];
    return texts_.View(n >> 8, static_cast<std::size_t>(n & 0xFF));
  }

  std::int64_t seenBytes_ = 0;
  std::string seenEnd_;
  std::string onlyList_;
  TextBlocks texts_;
  Chunked<std::uint64_t> names_;  // each name's place in texts_: start << 8 | length
  SlotIndex exact_;               // every name, once
  SlotIndex cut_;                 // the names that hold a blank, once each as cut after it
};

inline constexpr char kYourTaggedPath[] = "/Your.Tagged.Files/";
inline constexpr char kOldTaggedPath[] = "/Old.Tagged.Files/";

// The user's settings, in the order KESTROL.CFG stores them.
struct Config {
  std::uint8_t ComProgram = 1;  // 1 ZOC .. 6 Com-And
  bool UpdateTaggedLst = true;
  bool CheckTaggedLst = true;
  bool MakeScriptIon = true;
  bool MultiLine = true;
  bool BbbsCodes = false;
  std::uint8_t SpeedIndex = 5;  // row 1..11 of the speed table
  std::uint16_t Baud = 14400;
};

}  // namespace kestrol
