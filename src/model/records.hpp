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

#include "model/dir_records.hpp"
#include "model/flat_index.hpp"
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

// TagList: the records in the order of tagging. They are read through const iteration and
// changed only through the members below, which keep the indexes in step, so every lookup
// costs the same however much is tagged. As with std::list, removing a record invalidates only
// iterators and pointers to that record.
//
// Identity (tag_list.hpp says why): a file record is found by its Line; a description record
// by its own text together with the Line of the file record of its Group. A Group holds at
// most one file record; a description record whose Group has none belongs to no file.
class TagList {
  struct Node;

 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TagRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const TagRecord*;
    using reference = const TagRecord&;
    const_iterator() = default;
    reference operator*() const;
    pointer operator->() const { return &**this; }
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    friend class TagList;
    explicit const_iterator(const Node* n) : n_(n) {}
    const Node* n_ = nullptr;
  };
  using iterator = const_iterator;
  using value_type = TagRecord;

  TagList();
  ~TagList();
  TagList(const TagList& other);
  TagList& operator=(const TagList& other);
  TagList(TagList&& other) noexcept;
  TagList& operator=(TagList&& other) noexcept;

  const_iterator begin() const { return const_iterator(head_); }
  const_iterator end() const { return const_iterator(nullptr); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TagRecord& front() const;
  const TagRecord& back() const;

  // Appends a file record (kind File) under a Group number no record holds, and returns that
  // number; or a description record (kind Description) into `group`. `bytes` is the file's
  // share of TaggedBytes.
  std::uint32_t Append(std::string_view dirPath, std::string_view line, EntryKind kind,
                       std::uint32_t group, std::int64_t bytes);
  // Removes the first file record with this Line that was tagged in dirPath, or, when none
  // was, the first one with this Line; with it go the description records of its Group.
  // Returns the removed file record; nothing when no file record has this Line.
  std::optional<TagRecord> RemoveFile(std::string_view line, std::string_view dirPath);
  // Removes the first record alone; the descriptions of a file removed so belong to no file.
  void pop_front();
  void clear();

  // Some file record has this Line.
  bool HasFile(std::string_view line) const;
  // The first file record with this Line, or none.
  const TagRecord* FirstFile(std::string_view line) const;
  // Some description record with this text belongs to a file record with this Line.
  bool HasDescription(std::string_view fileLine, std::string_view text) const;

 private:
  // The chains a node is linked into, each in list order and headed by the node that the index
  // holds. A file record: kByLine (same Line) and kByPlace (same Line and DirPath). A
  // description record that belongs to a file: kByPlace (same file line and text) and kInFile
  // (the descriptions of its file, headed by the file's `descriptions`).
  enum Via { kByLine, kByPlace, kInFile, kVias };

  struct Node {
    TagRecord rec;
    Node* before = nullptr;  // list order
    Node* after = nullptr;
    Node* prev[kVias] = {};
    Node* next[kVias] = {};
    Node* last[kVias] = {};        // kept by a chain's first node
    Node* file = nullptr;          // a description: the file record it belongs to, or none
    Node* descriptions = nullptr;  // a file: the first of its descriptions
    std::uint64_t lineHash = 0;    // a file: its Line; a description: file line and text
    std::uint64_t placeHash = 0;   // a file: Line and DirPath
  };

  Node* NewNode();
  void Link(Node* n);
  void Index(Node* n);
  void Unindex(Node* n);
  void Erase(Node* n);
  // The node after the one last found, where a view built in the order of tagging looks next.
  const Node* AfterFinger() const;

  // Each node is allocated on its own and freed as its record goes, so that the indexes may
  // hold its address for its whole life.
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  std::size_t size_ = 0;
  std::uint32_t nextGroup_ = 1;
  // Only a cache of where the last lookup hit: a view asks for its tagged lines in the order
  // they were tagged, so the next answer is usually the next node.
  mutable const Node* finger_ = nullptr;
  FlatIndex<Node> byLine_;        // file records by Line: each chain's first
  FlatIndex<Node> byPlace_;       // file records by Line and DirPath
  FlatIndex<Node> descriptions_;  // description records by file line and text
  FlatIndex<Node> groups_;        // file records by Group
};

// File lines untagged in the /Your.Tagged.Files/ view, whose entries carry no directory: each
// with the board directory of its record, so that tagging it there again gives that back.
using UntaggedDirs = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

// OldTagList: the names in the order read and written, with the two sets they are looked up
// in. Names are only ever added; a deque keeps each one in place for the sets.
class OldTagList {
 public:
  using const_iterator = std::deque<Text80>::const_iterator;
  using iterator = const_iterator;
  using value_type = Text80;

  OldTagList() = default;
  OldTagList(std::initializer_list<std::string_view> names);
  OldTagList(const OldTagList& other);
  OldTagList& operator=(const OldTagList& other);
  OldTagList(OldTagList&&) noexcept = default;
  OldTagList& operator=(OldTagList&&) noexcept = default;

  void push_back(std::string_view name);
  void emplace_back(std::string_view name) { push_back(name); }
  void clear();

  const_iterator begin() const { return names_.begin(); }
  const_iterator end() const { return names_.end(); }
  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  const Text80& operator[](std::size_t i) const { return names_[i]; }
  friend bool operator==(const OldTagList& a, const OldTagList& b) { return a.names_ == b.names_; }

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

 private:
  std::int64_t seenBytes_ = 0;
  std::string seenEnd_;
  std::deque<Text80> names_;
  FlatIndex<const Text80> exact_;  // every name, once
  FlatIndex<const Text80> cut_;    // the names that hold a blank, once each as cut after it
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
