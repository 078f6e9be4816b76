// The inferred kind: a list of no known generator, read by the shape of its own lines.
//
// A file line is a name (NAME.EXT, "NAME    .EXT", a longer name; a name without an extension
// only with a size and a date), perhaps behind a running number or a separator, then in any
// order some of a size (bytes, with commas, "12K", "{n}", "12 (k)", "Size: n"), a date
// (MM-DD-YY, MM/DD/YY, YYMMDD, DD-Mon-YY, "Mon dd, yyyy", "d Mon yy", "Date: ..") and a
// counter ("[n]", "(n)", "D/L: n"), then the description. Each line is read on its own, so
// areas of two layouts in one list need nothing more. After a file line, a line indented near
// its description column (or behind a '|') continues it; a labelled line ("Size: n") has its
// description on the next line, indented.
//
// Areas: the lines between two groups of file lines are the second group's header when one of
// them names an area (ranked, the best and then the last one wins): "Area 3: title",
// "Section 2 'title'", "title - #4, 12 files" first; then "**** title", a title between two
// rules or inside a box; then a centred title over a rule, or the block's only line of text.
// Page headers, column headings and totals lines name nothing; a block that names nothing
// leaves the files in the area before it. Files before the first header belong to the root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kinds/family_lines.hpp"
#include "kinds/list_kind.hpp"

namespace kestrol {

// What one line is as a file line of some layout.
struct InferredFile {
  bool file = false;
  bool strong = false;    // a size or a date stands behind the name (not a name and text alone)
  bool labelled = false;  // "Size: n": the description is on the next line
  std::size_t nameStart = 0;
  std::size_t padFrom = 0;  // "NAME    .EXT": the blanks inside the name, from here to the dot
  std::size_t padTo = 0;
  std::size_t descStart = 0;  // 0-based; the line's length when there is none
  std::int64_t bytes = -1;    // the size in bytes (kB times 1024); -1: none given
  std::uint32_t shape = 0;    // the layout: which forms of fields, and where the description is
};

InferredFile ReadInferredFile(std::string_view body);

// The area a header line names, by rank (0: none).
struct InferredTitle {
  int rank = 0;
  std::string number;
  std::string title;
};

// A rule: a line of '-', '=', '*', '_' or box bars, and nothing else but blanks.
bool IsRuleLine(std::string_view body);
// What `body` names by itself (ranks 3 and 2; boxes and rules around it are the machine's).
InferredTitle ReadInferredTitle(std::string_view body);
// The same into `out`, whose strings are reused.
void ReadInferredTitle(std::string_view body, InferredTitle& out);

// The columns of the last file line up to its description: a line with the same blanks (but
// where a number is right-aligned in a field wider than itself) is a file line of its layout.
class Alignment {
 public:
  // `line` as read or its body: one with a CR, a form feed or an ESC among them never matches.
  [[gnu::always_inline]] inline bool Matches(std::string_view line) const;
  void Take(const InferredFile& f, std::string_view body);
  void Forget() { span_ = 0; }

 private:
  std::uint64_t blanks_ = 0;  // a bit a column
  std::uint64_t digits_ = 0;
  std::size_t span_ = 0;  // the columns covered; 0: none
  // The first column that is neither a blank nor a digit (64: none): a line with a blank there
  // cannot match, which one byte tells (a continuation line's indent, most often).
  std::size_t solid_ = 64;
};

// What a line is to the layout: what detection counts.
enum class InferredSeen : std::uint8_t { Blank, Aligned, File, Continued, Text };

// What the machine made of one line.
struct InferredStep {
  InferredSeen seen = InferredSeen::Blank;
  bool header = false;  // a header is complete: path(), its section read from headerOffset
  std::int64_t headerOffset = 0;
  bool end = false;  // the area has ended before this line
  bool entry = false;
  LineRole role = LineRole::File;
  std::string_view text;
};

// One machine for the index and the sections, so that both see the same areas. An area's
// section starts at its header's line: the block of lines before its first file line is its
// own. The root's starts at its first file line: a title before any file ends it.
class InferredMachine {
 public:
  enum class Reading { Index, Area, Root };
  explicit InferredMachine(Reading reading)
      : section_(reading != Reading::Index), ownBlock_(reading == Reading::Area) {}
  InferredStep Line(std::string_view body, std::int64_t offset);
  const std::string& path() const { return path_; }
  // The last file line read whole (not Aligned).
  const InferredFile& file() const { return last_; }
  // The line as read leaves everything as it was: Aligned, a file line of the layout of the one
  // before, or Continued; else Blank (Line must read it). For the index, which passes such
  // lines by unread: on a line that is its own body (its CR aside) the same as Line would say.
  InferredSeen Quiet(std::string_view line) const;

 private:
  void Offer(const InferredTitle& t, int rank, std::int64_t offset);
  void NonFileLine(std::string_view b, std::int64_t offset);

  bool section_;
  bool ownBlock_;
  bool files_ = false;    // a file line was seen (since the reading began)
  bool context_ = false;  // the line before was a file or continuation line
  std::size_t descStart_ = 0;
  bool labelled_ = false;
  // The block since the last file line.
  InferredTitle best_;
  std::int64_t bestOffset_ = 0;
  int plainLines_ = 0;
  InferredTitle plain_;  // the block's last plain text line
  InferredTitle title_;  // the line's own, read into the same strings each time
  std::int64_t plainOffset_ = 0;
  bool prevRule_ = false;   // the line before was a rule
  bool prevPlain_ = false;  // the line before was plain text (after a rule when ruled_)
  bool ruled_ = false;
  int prevLead_ = 0;
  // Inside a group, a line aligned with the file line before it is one of its layout.
  InferredFile last_;
  Alignment aligned_;
  std::string path_;
  std::string joined_;  // a padded name's line, its name joined
};

// The size in bytes a file line gives; -1 when none.
std::int64_t InferredBytes(std::string_view text);
// SCRIPT.ion: where a line's description starts.
std::size_t InferredPieceStart(std::string_view line, bool continuation, std::size_t column);

// Detection: enough file lines of one layout, and a part of the text at least that is entries;
// a captured session's prompts refuse it. Tried only when no other kind is proven.
class InferredDetector final : public KindDetector {
 public:
  void Line(std::string_view line) override;
  bool Proven() const override { return false; }
  std::int64_t ProvenAtEnd() const override;
  bool OnlyAtEnd() const override { return true; }
  // No run of file lines of one layout in the first kEvidenceWithin lines.
  bool Out() const override { return line_ >= kEvidenceWithin && doneAt_ == 0; }

  // The same evidence from lines another reader classified as Line does (the index's machine):
  // each line once, first its session test, then what it is.
  void Session(std::string_view line) {
    // A blank line holds neither byte, so it never counts.
    if (!session_ && HoldsEither(line, '\b', '?')) SessionMark(line);
  }
  void Blank() { ++line_; }
  // A file line of the layout of the file line before: the run goes on.
  void Aligned() {
    ++line_;
    ++entries_;
    ++run_;
    if (doneAt_ == 0 && run_ >= (runDesc_ == 0 ? 3 : 5)) doneAt_ = line_;
  }
  void File(const InferredFile& f);
  void Continued() {
    ++line_;
    ++entries_;
  }
  void Text() {
    ++line_;
    run_ = 0;
    ++text_;
  }

 private:
  void SessionMark(std::string_view line);

  LineBody body_;
  Alignment aligned_;
  std::int64_t line_ = 0;
  std::int64_t doneAt_ = 0;
  bool session_ = false;
  std::uint32_t runShape_ = 0;
  std::size_t runDesc_ = 0;
  int run_ = 0;
  bool context_ = false;
  std::size_t descStart_ = 0;
  bool labelled_ = false;
  std::int64_t entries_ = 0;
  std::int64_t text_ = 0;
};

}  // namespace kestrol
