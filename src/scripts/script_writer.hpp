// The download script: one of six terminal programs' script languages, run while the user is
// online, typing the board's commands that put each tagged file into the batch and then start
// the download.
//
// Every script reads: its banner, an empty line, two opening lines, the greeting, the credit
// and the terminator sent, "f^M" sent, one add line per tagged file, the terminator, greeting,
// credit and terminator again, the download command, the closing line. Lines end with CR LF.
// The board's commands (the add command, with or without the directory, the download command
// and the terminator) are those of the list's kind (its `board`, kinds/list_kind.hpp).
//
// The script is code, and the names and paths in it come from the list, which anyone can
// write. An add line is written only for a file whose name (and, where the add command names
// it, directory) is plain text in the dialect's quoted string, in the board's command and, for the
// two REXX dialects, as a command line of sh and CMD.EXE, to which REXX hands each line when the
// script is started outside the terminal program. The others are counted as left out.
#pragma once

#include <string>
#include <string_view>

#include "kinds/list_format.hpp"
#include "model/progress.hpp"
#include "model/records.hpp"
#include "platform/files.hpp"

namespace kestrol {

// Whether a file name (a first word without its ending blank) may stand in an add line of the
// dialect ComProgram. Every dialect writes letters, digits, bytes 128-254 and
// ! # ( ) + , - . = @ [ ] _ { } ~; TE/2, Telix, Qmodem and Com-And also $ (not before ( or {)
// and ', which sh would read in ZOC's and LiveWire's lines. Never: an empty name (a BBBS add line
// would name the whole directory), a name of only dots, a name starting with '-'.
bool IsScriptSafeName(std::string_view name, int comProgram);
// A board directory: it begins and ends with "/", no directory in it is only dots, and between
// the slashes it holds what a name may hold.
bool IsScriptSafePath(std::string_view path, int comProgram);
// The add line of this file record may be written: its name (FirstWord without the ending
// blank) is safe in the dialect, and so is its directory where the kind's add command names it
// (BBBS); for a kind that writes a request list instead, the name is a request list's
// (IsRequestName, scripts/request_list.hpp). The same test tells which names are fetched.
bool AddLineAllowed(const TagRecord& record, ListFormat format, int comProgram);

// "Script.CMD", "Script.SCR" or "Script.SLT". A ComProgram outside 1-6 writes the first
// dialect, as a settings file from elsewhere may hold anything.
std::string ScriptFileName(int comProgram);

struct ScriptOutput {
  std::string text;  // the whole file, CR LF line ends
  int leftOut = 0;   // tagged files whose add line was not written
};

// `progress` is told after each file record: the file records done so far of all of them.
ScriptOutput BuildScript(const TagList& tags, int comProgram, ListFormat format,
                         const ProgressFn& progress = {});

// Writes the script into `dir` ("" is the current directory), replacing an existing one of any
// case through a temporary file; `progress` as for BuildScript. Returns how many files were
// left out. A failing file operation throws RunError.
int WriteScript(const TagList& tags, int comProgram, ListFormat format, const FileSystem& fs,
                const std::string& dir, const ProgressFn& progress = {});

}  // namespace kestrol
