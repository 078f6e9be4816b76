// TagList operations and the running totals of the status line.
//
// Identity: a file record (Kind File) is found by its Line text together with its directory,
// so the same file line in two directories is two tags, each written with its own directory.
// A description record (Kind Description) belongs to the file record it was tagged with
// through their common Group number; it is never found by text alone, so two files that share
// a description line such as "| Freeware" keep their own records. A file record and its
// description records stand one after another, the file's first. Every lookup goes through the
// TagList's own index and chains (model/records.hpp): constant time per line however much is
// tagged.
//
// Sizes: EntryBytes reads the size field of a file line where the list's kind has it (its
// `size`, kinds/list_kind.hpp): its columns, mended as the kind says ("1,234" on MBBS), or the
// kind's own reading. Kilobytes count 1024 bytes each; bytes count as they are where the kind
// keeps them exact, else as whole kilobytes (bytes / 1024 truncated, the four kinds' figures).
// A field that does not read as a number counts 0. A line without any blank takes the field
// at the same columns of the next entry (0 after the last one), neither mended nor divided:
// kilobytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kinds/list_format.hpp"
#include "model/records.hpp"

namespace kestrol {

// Appends a record at the end. A file record gets a new Group number, which is returned, and
// keeps `bytes`, what it adds to TaggedBytes; a description record joins `group`, the number of the
// file record it is tagged with.
std::uint32_t AppendTag(TagList& tags, std::string_view dirPath, std::string_view line,
                        EntryKind kind, std::uint32_t group = 0, std::int64_t bytes = 0);

// Removes the file record with this Line tagged in `dirPath`, together with the description
// records of its group; the same line tagged in another directory stays. Nothing happens when
// there is none. Returns the removed file record.
std::optional<TagRecord> RemoveTag(TagList& tags, std::string_view line, std::string_view dirPath);

// Frees every record.
void ClearTagList(TagList& tags);

// Which loaded lines show as tagged: IsTaggedLine and IsTaggedDescription in
// filelist/listing.hpp, which the loader uses.

// Bytes of a file line (Kind File) as its list gives them.
std::int64_t EntryBytes(const ListEntry& entry, ListFormat format);

// TaggedCount and TaggedBytes, which the status line shows (the bytes in kilobytes).
struct TagTotals {
  std::uint32_t& count;
  std::int64_t& bytes;
};
// For file lines only: one more tagged file of `bytes`, or one fewer. Untagging takes back the
// bytes its record keeps, not the entry's size read again: a line without a blank reads its
// size from whatever entry follows it in the view, which differs between the directory, the
// tagged view and MultiLine on or off. So tagging and untagging always cancel.
void AddToTotals(TagTotals totals, std::int64_t bytes);
void SubtractFromTotals(TagTotals totals, std::int64_t bytes);

}  // namespace kestrol
