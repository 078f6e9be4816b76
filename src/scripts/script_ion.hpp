// SCRIPT.ion: the tagged files with their descriptions, one line per file in the order of
// tagging: the file's first word, then the description piece of the file line and of each of
// its description records.
//
// A piece is the record's Line from the column where the list's kind starts a description (its
// `descColumn`, kinds/list_kind.hpp) on, 40 characters (48 with BbbsCodes), or nothing when the
// Line holds no blank. With BbbsCodes the pieces are joined by "@n"; without, each piece before
// another is padded with blanks to 41 columns.
//
// It is plain data, not a script, so every tagged file is listed. Each control byte of a name
// or piece (C0 and DEL) is written as '?'.
#pragma once

#include <string>

#include "kinds/list_format.hpp"
#include "model/progress.hpp"
#include "model/records.hpp"
#include "platform/files.hpp"

namespace kestrol {

// The whole file, CR LF line ends; `progress` is told after each record, of either kind: the
// records done so far of all of them.
std::string BuildScriptIon(const TagList& tags, ListFormat format, bool bbbsCodes,
                           const ProgressFn& progress = {});

// Writes "SCRIPT.ion" into `dir` ("" is the current directory), replacing an existing one of
// any case through a temporary file; `progress` as for BuildScriptIon. A failing file
// operation throws RunError.
void WriteScriptIon(const TagList& tags, ListFormat format, bool bbbsCodes, const FileSystem& fs,
                    const std::string& dir, const ProgressFn& progress = {});

}  // namespace kestrol
