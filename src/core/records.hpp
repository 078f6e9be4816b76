// The records every layer shares: one line of a view, one directory of the list, one tagged
// line, the user's settings and the fixed colours.
//
// Lists:
//   EntryList   circular, doubly linked behind a head entry (entry_list.hpp); the screen order.
//   DirIndex    the directories of the list in depth-first order, the two virtual ones last.
//   TagList     tagged lines in the order of tagging.
//   OldTagList  names read from TAGGED.LST, then those written during this run.
//   PathHistory a stack of directory names whose top is the back of the vector.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "core/text.hpp"

namespace kestrol {

// A DirRecord's path holds as much as CurrentPath, so every directory the browser can reach
// keeps its own record.
inline constexpr std::size_t kDirPathMax = 80;
using DirPathText = FixedText<kDirPathMax>;

enum class EntryKind : std::uint8_t {
  Head = 0,         // the EntryList head; never shown
  Description = 1,  // continuation of the description of the file line above
  File = 2,         // a file line of the list (also the lines of /Old.Tagged.Files/)
  Directory = 3,    // a subdirectory, "..", a tree line or a README.NOW line
};

struct DirRecord {
  DirPathText Path;  // begins and ends with "/"
  // 1-based position of the header line: its first byte is at file position Offset - 1.
  std::int64_t Offset = 0;
  bool Implied = true;  // known only as a prefix of a deeper header; Offset is meaningless
};

struct ListEntry {
  Text80 Text;
  EntryKind Kind = EntryKind::Head;
  bool Tagged = false;
  bool Marked = false;
  // Tree lines only: the directory the line stands for, so that a jump never has to read the
  // name back from the drawn text.
  std::string TreePath;
  // Subdirectories of a listing only: the path component the entry enters. The Text may show
  // it otherwise (a directory the list names ".." or only blanks is shown in quotes); unset
  // for every other entry, the listing's own ".." included, so that only that one climbs.
  std::optional<std::string> DirName;
  ListEntry* Next = nullptr;
  ListEntry* Prev = nullptr;
};

struct TagRecord {
  Text80 DirPath;  // CurrentPath when the line was tagged
  Text80 Line;     // the entry's text, exactly as shown
  EntryKind Kind = EntryKind::File;
  // A file record's own number, shared by the description records tagged with it: a
  // description line belongs to its file, never to another file with the same text.
  std::uint32_t Group = 0;
};

using DirIndex = std::list<DirRecord>;
using TagList = std::list<TagRecord>;
using NameList = std::vector<Text80>;  // OldTagList and PathHistory

inline constexpr char kYourTaggedPath[] = "/Your.Tagged.Files/";
inline constexpr char kOldTaggedPath[] = "/Old.Tagged.Files/";

enum class ListFormat : std::uint8_t { None, BBBS, MBBS, ABBS, Maximus };

enum class ComProgram : std::uint8_t {
  ZOC = 1,
  TE2 = 2,
  LiveWire = 3,
  Telix = 4,
  Qmodem = 5,
  ComAnd = 6
};

// The user's settings, in the order KESTROL.CFG stores them.
struct Config {
  std::uint8_t ComProgram = 1;  // 1 ZOC .. 6 Com-And
  bool UpdateTaggedLst = true;
  bool CheckTaggedLst = true;
  bool MakeScriptIon = true;
  bool MultiLine = true;
  bool BbbsCodes = false;
  std::uint8_t SpeedIndex = 5;  // row 1..11 of the speed table
  std::uint16_t Baud = 14400;
};

// Text colours of the 16-colour screen; fixed for the whole run.
namespace color {
inline constexpr std::uint8_t Black = 0;
inline constexpr std::uint8_t Blue = 1;
inline constexpr std::uint8_t Red = 4;
inline constexpr std::uint8_t Magenta = 5;
inline constexpr std::uint8_t LightGray = 7;
inline constexpr std::uint8_t DarkGray = 8;
inline constexpr std::uint8_t LightBlue = 9;
inline constexpr std::uint8_t LightRed = 12;
inline constexpr std::uint8_t Yellow = 14;
inline constexpr std::uint8_t White = 15;

inline constexpr std::uint8_t TaggedMarked = Magenta;
inline constexpr std::uint8_t Tagged = Red;
inline constexpr std::uint8_t Marked = Blue;
inline constexpr std::uint8_t Normal = LightGray;
inline constexpr std::uint8_t Highlight = Yellow;
inline constexpr std::uint8_t Bright = White;
inline constexpr std::uint8_t Background = Black;
}  // namespace color

// Code page 437 characters the screens are drawn with.
namespace cp437 {
inline constexpr char LightShade = static_cast<char>(176);
inline constexpr char Vertical = static_cast<char>(179);
inline constexpr char TeeLeft = static_cast<char>(180);  // ┤
inline constexpr char CornerTR = static_cast<char>(191);
inline constexpr char CornerBL = static_cast<char>(192);
inline constexpr char TeeRight = static_cast<char>(195);  // ├
inline constexpr char Horizontal = static_cast<char>(196);
inline constexpr char CornerBR = static_cast<char>(217);
inline constexpr char CornerTL = static_cast<char>(218);
inline constexpr char FullBlock = static_cast<char>(219);
inline constexpr char Square = static_cast<char>(254);
}  // namespace cp437

}  // namespace kestrol
