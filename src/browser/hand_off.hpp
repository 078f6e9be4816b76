// The list handed to another program (v) and names handed to the terminal's clipboard (y).
//
// v runs $VISUAL, else $EDITOR, else $PAGER, else less, with "+N" (the line under the bar) and
// the list's name, by fork and exec (platform/child_process.hpp): the variable's words are
// split on blanks ("code -w"), and the list's name is one argument whatever it holds. The line
// is the bar's entry's own line of the list; for a directory, its header line; for a
// description line that carries none (a hit's), its file line's; for an entry that carries
// neither (a tagged file) its area's header line, else 1. In /Old.Tagged.Files/ and the
// information view the lines are another file's: v opens TAGGED.LST or README.NOW at the bar's
// line, and nothing when that file is not on disk.
//
// y copies the name of the file under the bar (on a description line, its file's; on a
// directory, the directory's) or, in the tagged view, every tagged file's name, one a line, in
// UTF-8 as the screen shows them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browser/session.hpp"

namespace kestrol {

using EnvFn = std::function<const char*(const char*)>;

// The viewer's words: the first of VISUAL, EDITOR and PAGER that holds a word, else less.
std::vector<std::string> ViewerCommand(const EnvFn& env);

// The whole argument vector: the command, "+line" and the list's name (made "./name" when it
// begins with '-' or '+', which a program would take for an option).
std::vector<std::string> HandOffArgs(std::vector<std::string> command, std::int64_t line,
                                     const std::string& listName);

// The line of the list the bar's entry stands for, from 1.
std::int64_t BarLine(Session& s, const ListEntry& bar);

// The file v opens and the line it opens at; none when the view's file is not on disk.
struct HandOffTarget {
  std::string path;
  std::int64_t line;
};
std::optional<HandOffTarget> HandOffTargetOf(Session& s, const ListEntry& bar);

// Runs the viewer on the terminal and says on the status row when it could not be run. False,
// running nothing, when there is no file to open (HandOffTargetOf).
bool HandOffList(Session& s, const ListEntry& bar, const EnvFn& env);

// What y copies: the names, one a line; empty when there is none (the bar on nothing, nothing
// tagged).
std::string NamesToCopy(const Session& s, const ListEntry& bar, bool taggedView);

// Copies them and says so, or says why not, on the status row.
void CopyNames(Session& s, const ListEntry& bar, bool taggedView);

}  // namespace kestrol
