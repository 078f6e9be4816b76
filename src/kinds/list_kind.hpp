// ListKind: everything one kind of list is, in one value the rest of the program asks.
//
// A kind is a table of facts (its name and label, its size field, its board commands, its
// SCRIPT.ion column) and of three factories of per-reading objects, because recognising a
// kind's lines may need what came before them:
//
//   detector  fed every line of the file from the first, says when the lines prove the kind;
//             a kind may be proven on the way (the reading stops there) or only once the whole
//             file was read and no kind was proven on the way.
//   headers   fed every line of the file from the first, says when a directory header is
//             complete, with the directory's path and the offset its section is read from.
//   section   fed the lines of one directory from its offset on, yields the lines that become
//             entries, each with its role, and says where the section ends.
//
// Every line is given as ReadListLines delivers it (filelist/block_reader.hpp): at most 81
// characters, its CR included, with its LineOffset.
//
// Kinds whose every rule looks at one line on its own build the three objects from small
// functions (kinds/line_rules.hpp). The kinds are listed in kinds/registry.def.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "model/dir_records.hpp"

namespace kestrol {

// Detection of one kind in one reading of the file.
class KindDetector {
 public:
  virtual ~KindDetector() = default;
  // The next line of the file, from its first.
  virtual void Line(std::string_view line) = 0;
  // The lines so far prove the kind: detection takes it and reads no further.
  virtual bool Proven() const = 0;
  // Asked once the whole file was read and no kind was proven on the way: the number (from 1)
  // of the line with which this kind's evidence was complete, or 0 when it never was. The
  // earliest such line decides; on the same line, the kind registered first.
  virtual std::int64_t ProvenAtEnd() const { return 0; }
  // A kind that is never proven on the way, only at the end. Its ProvenAtEnd may be asked at any
  // line: once one such kind names a line, the others that named none cannot come earlier and
  // are fed no further. Such kinds refuse a file by one rule shared by all of them.
  virtual bool OnlyAtEnd() const { return false; }
  // The lines so far rule the kind out: it is fed no further, and a file that rules every kind
  // out is refused without being read to its end. Each kind says so when a list's first
  // kEvidenceWithin lines held nothing of its own (no marker of a pair, no area header of a
  // family, no run of file lines of one layout).
  virtual bool Out() const { return false; }
  // From now on only a line that holds one of these two bytes can change what the detector
  // says: it need be fed no other. {0, 0}: any line may.
  virtual std::pair<char, char> Awaits() const { return {0, 0}; }
};

// A kind of list shows something of its own within this many lines from the top; a text whose
// first lines show nothing of any kind is no list.
inline constexpr std::int64_t kEvidenceWithin = 65536;

// A header as the index receives it.
struct Header {
  std::string path;         // the directory's path, never empty
  std::int64_t offset = 0;  // the LineOffset its section is read from
  // The path names an area of its own, to be made unique by the index as it enters it: a path
  // the index holds already, or a view's, is recorded as the reader's UniquePath of it. Only a
  // reader told PathsHeldBy sets it.
  bool unique = false;
};

// What every header line holds, for a header reader that needs no line but a header's own:
// the index then turns the other lines (most are file lines) away itself, without a call.
struct HeaderHint {
  char first = 0;     // a header begins with this byte; 0: any
  char anywhere = 0;  // a header holds this byte somewhere; 0: any
  // The first bytes of the lines the reader is to see now: 256 flags, indexed by the byte, that
  // the reader may change between lines (an empty line counts as byte 0); null: every line.
  // For a reader whose state after some point no longer depends on the lines it would turn
  // away.
  const bool* firstBytes = nullptr;
  // While `*quiet` holds, a line for which `pass` holds is turned away: for a reader that must
  // see every line but in some states (its own, kept in `*quiet`) leaves most as they were.
  const bool* quiet = nullptr;
  bool (*pass)(std::string_view line) = nullptr;
};

// The directory headers of one reading of the whole file.
class HeaderReader {
 public:
  explicit HeaderReader(HeaderHint hint = {}) : hint(hint) {}
  virtual ~HeaderReader() = default;
  // The next line of the file, from its first, with its LineOffset, unless the hint turned it
  // away. True when a header is complete with this line: `found` then holds it, its offset
  // this line's or an earlier line's. False leaves `found` as it was or not, as may be.
  virtual bool Line(std::string_view line, std::int64_t offset, Header& found) = 0;
  // From now on a path counts as held when `held` says so: the index the headers go into, which
  // holds every path found so far, so that a reader that makes its paths unique need not keep
  // them all again. Readers that make no path unique ignore it.
  virtual void PathsHeldBy(std::function<bool(std::string_view)> held) { (void)held; }
  // For a header given with `unique` whose path is held: the path to record in its place,
  // into `path`. The index looks the path up once as it enters it, where a reader that asked
  // `held` itself made it look up every path twice.
  virtual void UniquePath(std::string& path) { (void)path; }
  // A reader that sees every line and gathers its kind's detection evidence as it goes, as the
  // kind's own detector would from the same lines: detection may ask it in the detector's
  // place. Null for the others.
  virtual const KindDetector* Evidence() const { return nullptr; }

  // None for a reader that must see every line (one that keeps what earlier lines left).
  const HeaderHint hint;
};

// What a line of a section is once read.
enum class LineRole : std::uint8_t {
  File,          // a file line: the file's name first
  Continuation,  // continues the description of the file line above it
};

struct SectionLine {
  std::string_view text;  // as the kind reads it (its left columns removed); valid during the call
  std::int64_t offset;    // the LineOffset of the list's line it was read from
  LineRole role;
};

// Takes the lines a section reader yields.
class SectionSink {
 public:
  virtual void Take(const SectionLine& line) = 0;

 protected:
  ~SectionSink() = default;
};

// One reading of one directory's section.
class SectionReader {
 public:
  virtual ~SectionReader() = default;
  // The next line from the directory's Offset - 1 on (the first byte of its header), with its
  // LineOffset; gives `out` what the line makes: nothing, one line, or lines held back until
  // now. False when the section has ended before this line: nothing more is read.
  virtual bool Line(std::string_view line, std::int64_t offset, SectionSink& out) = 0;
};

// A detection marker: whether one line holds it.
using Marker = bool (*)(std::string_view line);

// The two markers of a kind proven by a pair: each may be seen on any line, in either order.
struct MarkerPair {
  Marker first = nullptr;
  Marker second = nullptr;
  // The byte every line holding the marker begins with, so that other lines are not asked;
  // 0: none in particular.
  char firstBegins = 0;
  char secondBegins = 0;
};

// Where a file line gives its size.
struct SizeField {
  std::size_t first = 1;  // 1-based column of the entry's text
  std::size_t width = 0;
  bool bytes = false;  // the list gives bytes, else kilobytes
  // Bytes are kept as they are; else each file counts whole kilobytes, its bytes / 1024
  // truncated, as the four kinds' screens have always shown them.
  bool exact = false;
  // Changes the field before it is read as a number; none when null.
  void (*mend)(std::string& field) = nullptr;
  // For a kind whose size stands in no fixed columns: the size in bytes the entry's text gives
  // (-1: none), in place of the columns.
  std::int64_t (*bytesOf)(std::string_view text) = nullptr;
};

// What the download script types at the board.
struct BoardCommands {
  bool addNamesDirectory = false;  // "add /dir/NAME" rather than "add NAME"
  std::string_view download{};     // starts the download: "hget " ...
  std::string_view terminator{};   // ends each greeting: "^Z" ...
};

struct ListKind {
  std::string_view name{};   // "BBBS": what people and the tools call it
  std::string_view label{};  // "BBBS-filelist": the header box's label, at most 16 characters

  // Detection. A kind proven by a pair of markers names them for its detector to test
  // (DetectByMarkers, kinds/line_rules.hpp); another leaves them null.
  MarkerPair markers{};
  std::unique_ptr<KindDetector> (*detector)(const ListKind& kind) = nullptr;
  // The index: headers and their paths.
  std::unique_ptr<HeaderReader> (*headers)() = nullptr;
  // One directory's section.
  std::unique_ptr<SectionReader> (*section)(const DirRecord& dir) = nullptr;

  SizeField size{};
  BoardCommands board{};
  std::size_t descColumn = 1;  // SCRIPT.ion: the 1-based column where a description starts
  // SCRIPT.ion: where a line's description piece starts (0-based), given descColumn - 1 as
  // `column`; null: at `column` for every line.
  std::size_t (*pieceStart)(std::string_view line, bool continuation, std::size_t column) = nullptr;
  // The board's commands are unknown: F2 writes a plain request list of the tagged names in
  // place of a script (scripts/request_list.hpp).
  bool requestList = false;
  // Tried only when no other kind is proven, whichever line proved it.
  bool lastResort = false;
};

}  // namespace kestrol
