// The listing loader: fills EntryList with what one directory shows.
//
// AddSubdirEntries puts in ".." (below the root) and the directory's direct subdirectories in
// DirIndex order; AddFileEntries then reads the directory's section (ReadSection,
// filelist/section_reader.hpp) and makes entries of its lines: file lines pass the FileSpec
// filter; a continuation line is shown exactly when MultiLine is on and the file line above it
// was shown. The virtual directories list TagList, the lines of TAGGED.LST and the hits of the
// last search of the whole board instead.
#pragma once

#include <cstdint>
#include <string_view>

#include "filelist/block_reader.hpp"
#include "filelist/search.hpp"
#include "kinds/list_format.hpp"
#include "model/entry_list.hpp"
#include "model/records.hpp"
#include "platform/interrupt_poll.hpp"

namespace kestrol {

// What AddFileEntries reads besides the lists.
struct ListingOptions {
  std::string_view CurrentPath;
  ListFormat Format = ListFormat::None;
  std::string_view FileSpec = "*";
  bool MultiLine = true;
  bool CheckTaggedLst = true;
  std::string_view DataDir;  // holds TAGGED.LST; ends with "/"
  // What /Search.Results/ lists: none while no search is held.
  const SearchResults* Search = nullptr;
  // Asked every few thousand lines, so that a break key ends even the loading of a huge
  // directory at once.
  InterruptPoll Poll;
};

// Sets entryCount to 0 and appends the directory entries of currentPath: its own ".." (below
// the root), then each direct subdirectory, which carries its path component in DirName. A
// name that could be taken for that ".." or would not be seen (empty or only blanks) is shown
// in quotes.
void AddSubdirEntries(EntryList& entries, const DirIndex& index, std::string_view currentPath,
                      std::uint32_t& entryCount);

// Appends the file and description entries of opt.CurrentPath, counting them into entryCount.
// Reads the section through `list`, which stays open; TAGGED.LST through list.fs.
void AddFileEntries(EntryList& entries, const DirIndex& index, const TagList& tags,
                    const OldTagList& oldTags, ListFile& list, const ListingOptions& opt,
                    std::uint32_t& entryCount);

// Each lookup below costs constant time (the lists' own indexes), so a view is built in time
// linear in its lines however much is tagged or listed in TAGGED.LST.
//
// A file line shows as tagged when some file record's Line is exactly `text` and it was tagged
// in `dir`, the directory the line is listed in: the same line in another directory is
// another file.
bool IsTaggedLine(std::string_view text, std::string_view dir, const TagList& tags);
// A description line shows as tagged only under a tagged file line: when a description record
// with its text belongs (same Group) to a file record holding `fileLine`, the text of the file
// line it stands under, tagged in `dir`. Two files sharing a line such as "| Freeware" keep
// their own state.
bool IsTaggedDescription(std::string_view fileLine, std::string_view dir, std::string_view text,
                         const TagList& tags);

// Marks the entry when its first word, in capitals, is a name of oldTags, and then sets
// prevMarked so that the continuation lines under it are marked too.
void MarkOldTagged(ListEntry& entry, const OldTagList& oldTags, bool& prevMarked);

}  // namespace kestrol
