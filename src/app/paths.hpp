// Where the program's own files live.
//
// HomeDir is the directory that holds the program's file, found through /proc/self/exe with
// every symlink resolved, so a program started through a link in ~/bin still finds README.NOW
// beside the real file. DataDir is where KESTROL.CFG and TAGGED.LST are read and written:
// - an installed program (one with the installation's marker file beside it, as cmake --install
//   and the Debian package leave it) uses the user's own configuration directory, whatever the
//   permissions of the installation;
// - any other copy (the build tree's, one the user put somewhere) uses HomeDir itself, or the
//   user's configuration directory when it may not write there.
// The user's configuration directory is $XDG_CONFIG_HOME/kestrol/, else $HOME/.config/kestrol/,
// else the home directory of the password database + .config/kestrol/. Every directory ends
// with "/". Paths are never cut to any length.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/files.hpp"

namespace kestrol {

// The file an installation puts beside the program.
inline constexpr char kInstalledMarker[] = "INSTALLED";

// getenv, or a stand-in for tests: the value of a variable, or null when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// The directory of `program` with symlinks resolved, ending with "/". Throws RunError when the
// path cannot be resolved.
std::string ProgramDirectory(const std::string& program = "/proc/self/exe");

// The user's home directory from the password database, ending with "/". Throws RunError
// (path not found) when the database has none.
std::string UserHomeDirectory();

// $XDG_CONFIG_HOME/kestrol/ when that is an absolute path (a relative one is ignored, as the
// XDG base directory rules say), else $HOME/.config/kestrol/ when HOME is set and not empty,
// else UserHomeDirectory() + ".config/kestrol/".
std::string UserConfigDirectory(const EnvLookup& env = std::getenv);

// DataDir as described above. Creates nothing.
std::string ChooseDataDir(const FileSystem& fs, const std::string& homeDir,
                          const EnvLookup& env = std::getenv);

}  // namespace kestrol
