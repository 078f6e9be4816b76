// TAGGED.LST: the history of fetched files, in the data directory.
//
// Each line written: the file's first word in capitals with one ending blank, padded with
// blanks to 41 columns (a longer name stands whole), then the date of the save, " - " and the
// list's name as the program records it (its file name without the directory):
//   DOOM.ZIP                                 Friday 5 May 1995 - FILES.TXT
// The file is found without regard to case and is only ever appended to, never truncated, and
// only when it is a regular file of its own (a symbolic link is refused). An append is all or
// nothing, and it starts a line of its own when the file's last line has no line end.
//
// A name is written with each control byte (C0 and DEL) as '?', so no name can carry an escape
// sequence or a line end of its own into the file. A DOS end-of-file mark (Ctrl+Z) is part of
// no name: the reader drops every one, and a line of nothing else is no line, so names
// appended after such a mark are read back.
//
// OldTagList holds each line read, cut after its first blank, then the names written in this
// run and those another session appended meanwhile, as an append finds them. A tagged name counts
// as listed when a node cut after its first blank equals the name's capitalised first word as
// written; a node without a blank matches nothing, and the reader keeps the case, so a name written
// in small letters matches neither here nor in the listings.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/clock.hpp"
#include "model/progress.hpp"
#include "model/records.hpp"
#include "platform/files.hpp"

namespace kestrol {

// Fills OldTagList from dataDir's TAGGED.LST (any case); nothing when there is none. With a
// list name, only from the lines that record that list (a board of a shelf marks the files
// fetched from it). `progress` is told the names taken out of the names read, when it asks.
void LoadTaggedLst(OldTagList& oldTags, const FileSystem& fs, const std::string& dataDir,
                   std::string_view listName = {}, const ProgressFn& progress = {});

// "Friday 5 May 1995".
std::string DateText(const Date& date);

// The lines to append for the tagged files not yet listed, and the names they add to
// OldTagList, in order; `listName` is written as it is. `progress` is told after each file
// record: the file records done so far of all of them. Only the file records that `fetched`
// accepts are written (all of them without it): a file the script left out is not fetched, so
// it is not history either.
struct TaggedLstUpdate {
  std::string text;
  std::vector<std::string> names;
};
using FetchedFn = std::function<bool(const TagRecord& file)>;
TaggedLstUpdate BuildTaggedLstUpdate(const TagList& tags, const OldTagList& oldTags,
                                     std::string_view listName, const Date& date,
                                     const ProgressFn& progress = {},
                                     const FetchedFn& fetched = {});

// Appends the new lines (creating the file only when there is none of any case) and, once they
// are written, adds the new names to OldTagList, so a failed save lists nothing as fetched.
// Another session may append to the same file: the append holds the file's lock (waiting up to
// `lockWait` for the other, then failing with access denied) while it reads the lines appended
// since this session last read or wrote it, adds their names to OldTagList and leaves those
// names out as already listed (only the lines of OldTagList's OnlyList, when it has one).
// `progress` and `fetched` as for BuildTaggedLstUpdate. A failing file operation throws
// RunError.
void AppendTaggedLst(const TagList& tags, OldTagList& oldTags, std::string_view listName,
                     const FileSystem& fs, const std::string& dataDir, const Clock& clock,
                     const ProgressFn& progress = {}, const FetchedFn& fetched = {},
                     std::chrono::milliseconds lockWait = FileSystem::kLockWait);

}  // namespace kestrol
