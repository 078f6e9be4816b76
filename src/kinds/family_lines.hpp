// What the families of real lists (PCBoard, and the FidoNet generators with CP437 box headers)
// share: the body of a line, the file-line shape of each family, the name of an area, the
// marks of a captured online session and the detection frame they all use.
//
// These lists were written by many boards and edited by hand, so every rule looks at the
// line's body: the line without its CR, its form feeds and its ANSI colour sequences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "kinds/list_kind.hpp"
#include "model/byte_scan.hpp"

namespace kestrol {

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The body of a line: without a final CR, form feeds and ANSI sequences (ESC '[', parameter
// bytes, intermediate bytes, a final byte or the end of the line) and any other ESC. The view
// is into the line or into this object, valid until the next call.
class LineBody {
 public:
  std::string_view Of(std::string_view line);

 private:
  char buf_[96];
};

// The line without a final CR: its body when it holds no form feed and no ESC.
inline std::string_view WithoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

inline bool IsBlankLine(std::string_view b) {
  return LeadingBlanks(b) == b.size();
}
std::string_view TrimBlanks(std::string_view b);

// A continuation line has at least this many leading blanks; free text inside areas has fewer.
inline constexpr std::size_t kContinuationLead = 24;

// CP437 box drawing: 0xB3-0xDA; the top-left and bottom-left corners.
inline bool IsBoxChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0xB3 && u <= 0xDA;
}
bool IsTopLeft(char c);
bool IsBottomLeft(char c);
bool IsVerticalBar(char c);
// A corner with a horizontal bar after it.
bool IsBoxTop(std::string_view b);
// A bottom corner with a horizontal bar or a blank after it.
bool IsBoxBottom(std::string_view b);

// The file lines of each family (columns in the comments of family_lines.cpp).
// PCBoard: the shift (0, or 1 for a list indented one column), or -1 for no file line.
int PcbFileShift(std::string_view b);
// PCBoard, inside an area after a file line: the line as read (its CR and all) is one that the
// reading passes by unchanged, its body a file line or a continuation line. False when it is not,
// or when its first bytes do not make that plain. The portable form gives the same answers
// without vector instructions (and is the one used where there are none).
bool PcbPlainLine(std::string_view line);
bool PcbPlainLinePortable(std::string_view line);
bool IsListemFile(std::string_view b);
bool IsFbutilFile(std::string_view b);
bool IsAvailFile(std::string_view b);
bool IsFebbsFile(std::string_view b);
bool IsAnyFamilyFile(std::string_view b);

// "/number title/" made of what a header gives: controls dropped, '/' and '~' made '-', blank
// runs one blank, a name of only dots made dashes, cut to 78; empty when nothing is left.
std::string AreaPath(std::string_view number, std::string_view title);
// The same into `path`, whose room is kept from one area to the next.
void AreaPath(std::string_view number, std::string_view title, std::string& path);

// The paths already given in one reading of the index: a second area of a path already held
// (the views' included) is given "~2", "~3", ... within 80 characters, the first of them not
// held. Each path keeps the next number to try, so areas whose names repeat cost the same as
// areas of names of their own.
class AreaPaths {
 public:
  using Held = std::function<bool(std::string_view)>;
  AreaPaths();
  // The path to record for `path`.
  std::string Unique(const std::string& path);
  // Gives `path` to `found`: made unique here, or, once the paths are held by the index
  // (HeldBy), as it stands, for the index to make unique as it enters it (Header::unique).
  void Give(const std::string& path, Header& found);
  // From now on a path is held when `held` says so or it is a view's, and no set of the paths
  // is kept here: `held` must hold every path Unique gives from then on (the index's own
  // table; a set of a million paths cost some 120 bytes an area).
  void HeldBy(Held held);

 private:
  // True when `path` was not held; it is held from now on.
  bool Take(const std::string& path);
  Held heldBy_;
  std::unordered_set<std::string> held_;
  std::unordered_map<std::string, int> next_;  // by a path met more than once
};

// The path an area's section was recorded under without the "~n" Unique added.
std::string_view BasePath(std::string_view path, std::string& scratch);

// Where SCRIPT.ion takes a description from (0-based): for a file line, from `column` on past
// one counter ("[04]", "[ 1]", "(02)") and the blanks after it; for a continuation line, after
// its blanks and a '|' with one blank after it.
std::size_t FamilyPieceStart(std::string_view line, bool continuation, std::size_t column);

// A line of a captured online session: a backspace, or a board prompt ("More?", "Command?") on a
// line that is neither a file line nor indented as a continuation.
bool IsSessionMark(std::string_view b);

// Detection of a family: its evidence is gathered line by line until complete; a session mark
// anywhere in the file refuses the family. Proven only at the end, so that the four kinds that
// are proven on the way always come first.
class FamilyDetector : public KindDetector {
 public:
  void Line(std::string_view line) final;
  bool Proven() const final { return false; }
  std::int64_t ProvenAtEnd() const final { return session_ ? 0 : doneAt_; }
  bool OnlyAtEnd() const final { return true; }
  // No line of the first kEvidenceWithin began the family's evidence (its area header).
  bool Out() const final { return line_ >= kEvidenceWithin && !Begun(); }
  // Once the evidence is complete only a session's marks are looked for.
  std::pair<char, char> Awaits() const final {
    return doneAt_ != 0 ? std::pair<char, char>{'\b', '?'} : std::pair<char, char>{0, 0};
  }

 protected:
  // The body of the next line: true once the evidence is complete.
  virtual bool Evidence(std::string_view body) = 0;
  // The evidence has begun: the lines so far held the family's area header (its title).
  virtual bool Begun() const = 0;

 private:
  LineBody body_;
  std::int64_t line_ = 0;
  std::int64_t doneAt_ = 0;
  bool session_ = false;
};

}  // namespace kestrol
