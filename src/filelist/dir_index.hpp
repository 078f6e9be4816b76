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
// Cost. Records are found through a hash and the end of every subtree is kept, so building is
// linear in the number of headers for lists whose paths begin with "/". A parent path that does
// not begin with "/" (a header path without its leading "/"), and every insertion after a
// successor that contains the parent path as a substring, falls back to a walk of the index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "filelist/block_reader.hpp"
#include "kinds/list_format.hpp"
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

  // The next line of the list, from its first, with its LineOffset.
  void AddLine(std::string_view line, std::int64_t offset);
  // A header's path (cut to 80 characters): enters its prefixes at every "/" (the whole path
  // being the header's own directory) as the header at `offset` names them.
  void AddPath(std::string_view path, std::int64_t offset);
  // Appends the two virtual directories; nothing may be added afterwards.
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Reads the whole list from position 0 and builds `index` (expected empty), then appends the
// virtual directories. `progress` is told the offsets of the lines read out of the list's size
// (the splash's bar). `poll` is asked every few thousand lines, so that a break key ends the
// reading of a huge list at once. The list stays open.
void BuildDirIndex(ListFile& list, ListFormat format, DirIndex& index,
                   const ProgressFn& progress = {}, const InterruptPoll& poll = {});

}  // namespace kestrol
