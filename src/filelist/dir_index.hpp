// The directory index: one DirRecord for every directory the list's headers name and for every
// prefix of their paths, each with the position of its last header, so that a directory's
// section is reached by one seek.
//
// Order. Depth-first: a new record goes right after the last record whose path begins with its
// parent path and whose successor does not contain the parent path anywhere, or at the end when
// there is none. For paths that begin with "/" this is "after the last record of the parent's
// subtree"; paths of other shapes (no leading "/", empty components) follow the same rule with
// whatever order it gives. "/Your.Tagged.Files/" and "/Old.Tagged.Files/" come last.
//
// Cost. Records are found through the index's table and the end of every subtree through the
// chains of subdirectories, so building is linear in the number of headers for lists whose
// paths begin with "/". A parent path that does not begin with "/" (a header path without its
// leading "/"), and every insertion after a successor that contains the parent path as a
// substring, falls back to a walk of the index; the chains are then made again at the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "filelist/block_reader.hpp"
#include "kinds/list_format.hpp"
#include "kinds/list_kind.hpp"
#include "model/progress.hpp"
#include "model/records.hpp"
#include "platform/interrupt_poll.hpp"

namespace kestrol {

// Builds DirIndex line by line; BuildDirIndex drives it from the file. Which lines are headers,
// and the paths they name, the list's kind tells (its `headers`, kinds/list_kind.hpp).
class DirIndexBuilder {
 public:
  DirIndexBuilder(DirIndex& index, ListFormat format);
  ~DirIndexBuilder();
  DirIndexBuilder(const DirIndexBuilder&) = delete;
  DirIndexBuilder& operator=(const DirIndexBuilder&) = delete;

  // The next line of the list, from its first, with its LineOffset. Inline, since the pass
  // over the list calls it for every line, and most lines are file lines that the kind's
  // hint turns away.
  void AddLine(std::string_view line, std::int64_t offset) {
    if (hint_.first != 0 && (line.empty() || line[0] != hint_.first)) return;
    if (hint_.firstBytes != nullptr &&
        !hint_.firstBytes[line.empty() ? 0 : static_cast<unsigned char>(line[0])])
      return;
    if (hint_.anywhere != 0 && std::memchr(line.data(), hint_.anywhere, line.size()) == nullptr)
      return;
    if (hint_.quiet != nullptr && *hint_.quiet && hint_.pass(line)) return;
    AddHeaderLine(line, offset);
  }
  // A header's path (cut to 80 characters): enters its prefixes at every "/" (the whole path
  // being the header's own directory) as the header at `offset` names them. The entering may
  // wait for the next call or Finish. A `unique` path held by then is entered as the kind's
  // header reader makes it unique (Header::unique).
  void AddPath(std::string_view path, std::int64_t offset, bool unique = false);
  // About this many directories are to come in all: the index makes room for them at once.
  void Expect(std::size_t directories);
  // Appends the two virtual directories; nothing may be added afterwards.
  void Finish();
  // The kind's detection evidence its header reader gathers from the lines (null for most).
  const KindDetector* Evidence() const;

 private:
  struct State;
  void AddHeaderLine(std::string_view line, std::int64_t offset);
  // The literal rule: the first record that begins with `parent` and is the last record or is
  // followed by one that does not contain `parent`; kNone when there is none.
  DirIndex::Id WalkForPlace(std::string_view parent) const;
  // The path waits to be entered at the next header or Finish.
  void Wait(std::string_view path, std::int64_t offset, bool unique);
  // The waiting path, which is to be unique: one held already (or a view's) is put in the place
  // of the one the header reader makes of it. After it the waiting path has no record.
  void MakeUnique();
  void Enter(std::string_view path, std::int64_t offset);
  std::unique_ptr<State> state_;
  HeaderHint hint_;  // the kind's header reader's, kept here for the inline test
};

// Reads the whole list from position 0 and builds `index` (expected empty), then appends the
// virtual directories. `progress` is told the offsets of the lines read out of the list's size
// (the splash's bar). `poll` is asked every few thousand lines, so that a break key ends the
// reading of a huge list at once. The list stays open.
void BuildDirIndex(ListFile& list, ListFormat format, DirIndex& index,
                   const ProgressFn& progress = {}, const InterruptPoll& poll = {});


// Works out the list's kind (as ReadListFormat does) and builds its index (as BuildDirIndex
// does) in one pass over the list, told to `progress` and `poll` the same way. Returns the
// kind; None, with `index` left empty, when the list is of no kind.
ListFormat DetectAndBuildIndex(ListFile& list, DirIndex& index, const ProgressFn& progress = {},
                               const InterruptPoll& poll = {});

}  // namespace kestrol
