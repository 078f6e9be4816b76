// Which view the list area shows, and the directories that are the program's own.
//
// A directory of the board lists its section of the list file. The virtual directories stand at
// the root beside the board's and list what the program keeps: each is one entry of
// kVirtualDirectories, its path with its view, and everything else finds it by that view. What
// each view does is its entry of kViews (browser/views.hpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "model/records.hpp"

namespace kestrol {

enum class View : std::uint8_t {
  Directory,  // a directory of the board, the root included
  Tagged,     // /Your.Tagged.Files/: the lines of TagList
  History,    // /Old.Tagged.Files/: the lines of TAGGED.LST
  Tree,       // F5: a line for every directory
  Info,       // F6: the lines of README.NOW
  Search,     // /Search.Results/: the hits of the last search of the whole board
};

// Listed at the root only while a search is held: the search appends its record to DirIndex.
inline constexpr char kSearchResultsPath[] = "/Search.Results/";

struct VirtualDirectory {
  std::string_view path;
  View view;
};

inline constexpr VirtualDirectory kVirtualDirectories[] = {
    {kYourTaggedPath, View::Tagged},
    {kOldTaggedPath, View::History},
    {kSearchResultsPath, View::Search},
};

// The view that lists `path`: a virtual directory's own, Directory for any other path.
constexpr View ViewOfPath(std::string_view path) {
  for (const VirtualDirectory& d : kVirtualDirectories)
    if (d.path == path) return d.view;
  return View::Directory;
}

// A virtual directory's path; empty for a view that is no directory of its own.
constexpr std::string_view PathOfView(View view) {
  for (const VirtualDirectory& d : kVirtualDirectories)
    if (d.view == view) return d.path;
  return {};
}

}  // namespace kestrol
