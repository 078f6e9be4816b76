// The shelf of boards: the lists of a folder, or several lists given at once, one board each.
//
// Opening the shelf detects each file's kind, one small reading each, so that the files that
// are no list (refused by every kind) are left out and counted at once; a board's areas and
// files are counted when its index is first built (opened or searched), and until then its
// entry reads "not read yet". No file stays open: a board not opened costs its path, its name
// and a few numbers. A board opens its list again at its first opening and reads it as opened
// from then on, as `kestrol LIST` does; a list that changed meanwhile is detected again, and a
// board that cannot be opened keeps why, which the shelf's path line shows.
//
// Each board opened is a Session of its own (browser/session.hpp), made at its first opening
// and kept: its place, its tags, its search stay while the user moves between boards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "browser/session.hpp"
#include "kinds/list_format.hpp"
#include "model/clock.hpp"
#include "model/records.hpp"
#include "platform/files.hpp"
#include "platform/interrupt_poll.hpp"
#include "screen/text_encoding.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

// A file offered to the shelf: its path, and its name as the path line shows it.
struct ShelfFile {
  std::string Path;
  std::string Name;
};

struct BoardCounts {
  std::uint32_t Areas = 0;
  std::optional<std::uint64_t> Files;  // none: a search stopped before it had read them all
};

struct ShelfBoard {
  std::string Path;
  // The list's name as the path line, TAGGED.LST and the request list take it; two boards of
  // one name are told apart by their folder's name before it ("B/FILES.LST").
  std::string Name;
  ListFormat Format = ListFormat::None;         // as detected when the shelf opened, or at opening
  TextEncoding Encoding = TextEncoding::Cp437;  // its lines' character set, found at opening
  bool Indexed = false;                         // its index is built
  std::optional<BoardCounts> Counts;            // once its index was built
  std::string Error;               // why it could not be opened, the last time it was tried
  std::unique_ptr<Session> Board;  // made at its first opening
};

// Where the boards' sessions start from: what every board shares.
struct ShelfPlace {
  std::string HomeDir;
  std::string DataDir;
  std::string WorkDir;  // ends with "/" or is empty
  Config Settings;
  // A list's character set, as `kestrol LIST` finds it (--encoding, else its own bytes); none:
  // code page 437.
  std::function<TextEncoding(const ByteFile& list)> EncodingOf{};
};

struct Shelf {
  std::string Title;               // the folder's name, or "Lists" for lists given one by one
  std::vector<ShelfBoard> Boards;  // by name (case aside, then as it stands), then by path
  std::uint32_t NoList = 0;        // files left out: no kind takes them
};

// The shelf of `files`: each one's kind detected, the boards in Shelf::Boards' order, the
// others counted. A file that cannot be read counts as no list.
Shelf MakeShelf(const FileSystem& fs, std::vector<ShelfFile> files, std::string title);

// The regular files of `dir` (not its subfolders), as paths in it; `error` says why the folder
// could not be read, when it could not.
std::vector<std::string> FilesInFolder(const std::string& dir, std::error_code& error);

// "3 files are no list" (one: "1 file is no list"); empty when every file is a list.
std::string NoListNote(std::uint32_t noList);

// The text of a board's line on the shelf: its name (padded to `nameWidth`), its kind's label,
// its areas and files or "not read yet", or why it cannot be opened.
inline constexpr std::size_t kBoardNameWidth = 19;
std::string BoardLine(const ShelfBoard& board, std::size_t nameWidth = kBoardNameWidth);
// The names' column: wide enough for the longest name, up to 40.
std::size_t BoardNameWidth(const Shelf& shelf);

// The board's Session, made and its list opened at the first call; nothing when the list can
// no longer be opened or read as a list (board.Error says why). The index is not built here.
Session* OpenBoard(ShelfBoard& board, const ShelfPlace& place, TextScreen& screen,
                   const FileSystem& fs, const Clock& clock);

// After the board's index was built: its areas and files counted (one pass over its sections,
// `poll` asked every few thousand lines, `progress` told the lines' offsets out of the list's
// size), or its areas with the files a search read.
void CountBoard(ShelfBoard& board, const InterruptPoll& poll = {}, const ProgressFn& progress = {});
void CountBoard(ShelfBoard& board, std::optional<std::uint64_t> files);

// A board not shown keeps its index and its open list, not its reading's block buffer.
void ReleaseReading(Session& board);

// The tags of every board but `except` (none: of all of them).
struct ShelfTags {
  std::uint32_t Count = 0;
  std::int64_t Bytes = 0;
};
ShelfTags TagsOfShelf(const Shelf& shelf, const ShelfBoard* except = nullptr);

}  // namespace kestrol
