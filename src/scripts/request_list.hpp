// The request list: what F2 writes in place of a download script for a list whose board's
// commands are unknown (the families of real lists: their boards' commands differ from board
// to board, and a wrong guess would be typed at the board). It is a plain text of the tagged
// files' names, one a line, CR LF: the form a FidoNet mailer takes as a file request, and one a
// person can read out or paste at any board.
//
// A name is written only when it is a plain file name (IsRequestName); a name tagged twice (in
// two areas) is written once. The others are counted as left out, as the script does.
#pragma once

#include <string>
#include <string_view>

#include "model/progress.hpp"
#include "model/records.hpp"
#include "platform/files.hpp"

namespace kestrol {

// 1 to 12 characters of letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ . (the characters
// of a DOS file name), not only dots and not beginning with '-' or '.'. No control byte, blank,
// path separator, wildcard or byte above 127 reaches a request line.
bool IsRequestName(std::string_view name);

// The request list's name: the list's own name (its ListName) without its extension, the
// characters IsRequestName refuses made '_', and ".REQ": "ALLFILES.TXT" gives "ALLFILES.REQ".
// "FILES.REQ" when nothing is left.
std::string RequestListName(std::string_view listName);

struct RequestOutput {
  std::string text;
  int leftOut = 0;
};

// `progress` is told after each record: the records done so far of all of them.
RequestOutput BuildRequestList(const TagList& tags, const ProgressFn& progress = {});

struct RequestWritten {
  std::string fileName;  // the name of the file written, as it stands in `dir`
  int leftOut = 0;
};

// Writes the request list of `listName` into `dir` ("" is the current directory), replacing an
// existing one of any case through a temporary file. A failing file operation throws RunError.
RequestWritten WriteRequestList(const TagList& tags, std::string_view listName,
                                const FileSystem& fs, const std::string& dir,
                                const ProgressFn& progress = {});

}  // namespace kestrol
