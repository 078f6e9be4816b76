// Where the program's own files live.
//
// HomeDir is the directory that holds the program's file, found through /proc/self/exe with
// every symlink resolved, so a program started through a link in ~/bin still finds README.NOW
// beside the real file. DataDir is where KESTROL.CFG and TAGGED.LST are read and written:
// HomeDir itself when the program may write there, otherwise (an installed program) the user's
// own ~/.config/kestrol/, the home directory taken from the password database. Both end with
// "/". Paths are never cut to any length.
#pragma once

#include <string>

#include "platform/files.hpp"

namespace kestrol {

// The directory of `program` with symlinks resolved, ending with "/". Throws RunError when the
// path cannot be resolved.
std::string ProgramDirectory(const std::string& program = "/proc/self/exe");

// The user's home directory from the password database, ending with "/". Throws RunError
// (path not found) when the database has none.
std::string UserHomeDirectory();

// HomeDir when writable, else UserHomeDirectory() + ".config/kestrol/". Creates nothing.
std::string ChooseDataDir(const FileSystem& fs, const std::string& homeDir);

}  // namespace kestrol
