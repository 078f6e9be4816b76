// Readers for kinds whose every rule looks at one line on its own: detection by a pair of
// markers, a header named by its own line, and a section of a fixed shape (lines skipped after
// the header, columns removed at the left, an end test and a continuation test on each line).
// A kind file names its small functions; these make the per-reading objects of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kinds/list_kind.hpp"

namespace kestrol {

// Detection by the kind's two markers: each, once seen on a line, stays seen; the line that
// completes the pair proves the kind.
std::unique_ptr<KindDetector> DetectByMarkers(const ListKind& kind);

// What DetectByMarkers makes; in the open so that detection, which asks it of every line, can
// call it without a virtual call.
class MarkerPairDetector final : public KindDetector {
 public:
  explicit MarkerPairDetector(const MarkerPair& markers) : markers_(markers) {}

  void Line(std::string_view line) override {
    ++lines_;
    // A marker once seen stays seen: it need not be looked for again.
    first_ = first_ || (Begins(line, markers_.firstBegins) && markers_.first(line));
    second_ = second_ || (Begins(line, markers_.secondBegins) && markers_.second(line));
  }
  bool Proven() const override { return first_ && second_; }
  bool Out() const override { return lines_ >= kEvidenceWithin && !first_ && !second_; }

 private:
  static bool Begins(std::string_view line, char first) {
    return first == 0 || (!line.empty() && line[0] == first);
  }
  const MarkerPair& markers_;
  std::int64_t lines_ = 0;
  bool first_ = false;
  bool second_ = false;
};

// Whether a line is a header that names a path, and then the path, into `path`; a line that is
// none may leave `path` changed. It is turned away on its first characters, before anything is
// cut or copied.
using HeaderPathFn = bool (*)(std::string_view line, std::string& path);

// Every line that names a path is a header, read from its own offset; `Hint` is what every such
// line holds.
template <HeaderPathFn Path, HeaderHint Hint>
class OneLineHeaders final : public HeaderReader {
 public:
  OneLineHeaders() : HeaderReader(Hint) {}
  bool Line(std::string_view line, std::int64_t offset, Header& found) override {
    if (!Path(line, found.path)) return false;
    found.offset = offset;
    return true;
  }
};

template <HeaderPathFn Path, HeaderHint Hint>
std::unique_ptr<HeaderReader> HeadersByLine() {
  return std::make_unique<OneLineHeaders<Path, Hint>>();
}

struct SectionRules {
  int skip = 0;         // lines skipped, the header line included
  std::size_t cut = 0;  // columns removed at the left
  // The section ends before this line: `line` as read, `rest` what is left of it once the
  // columns are removed.
  bool (*ends)(std::string_view line, std::string_view rest) = nullptr;
  // This line (after the removal) continues the description above it; never when null.
  bool (*continues)(std::string_view rest) = nullptr;
};

// Lines 1 to skip (the header first) give nothing; after them each line loses its left
// columns and, unless it ends the section, becomes a file line or a continuation line. A line
// that loses everything (shorter than the columns removed) gives nothing.
class RuleSection final : public SectionReader {
 public:
  explicit RuleSection(const SectionRules& rules) : rules_(rules) {}
  bool Line(std::string_view line, std::int64_t offset, SectionSink& out) override;

  // The same, the line made handed to take(const SectionLine&): a reader of many sections
  // calls this inline rather than through a sink, a call less for every line.
  template <class Take>
  bool Feed(std::string_view line, std::int64_t offset, Take&& take) {
    if (lineNumber_ < rules_.skip) {
      ++lineNumber_;
      return true;
    }
    const std::string_view rest = line.substr(std::min(rules_.cut, line.size()));
    if (rules_.ends(line, rest)) return false;
    if (rest.empty()) return true;
    const bool continues = rules_.continues != nullptr && rules_.continues(rest);
    take(SectionLine{rest, offset, continues ? LineRole::Continuation : LineRole::File});
    return true;
  }

 private:
  const SectionRules& rules_;
  int lineNumber_ = 0;
};

template <const SectionRules& Rules>
std::unique_ptr<SectionReader> SectionByRules(const DirRecord&) {
  return std::make_unique<RuleSection>(Rules);
}

// Cutting a path out of a header line.

// Columns [from, end) of the line (0-based), or nothing when the line does not reach them.
std::string_view LineColumns(std::string_view line, std::size_t from, std::size_t end);
// The line's length without its CR, when it ends with one: a list converted to LF line ends
// indexes like the original.
std::size_t LengthWithoutCr(std::string_view line);
// The text before the first `stop`, or an empty text when `stop` does not occur.
std::string_view TextBefore(std::string_view text, std::string_view stop);
// Sets `path` to "/" + text + "/", cut to 80 characters.
void PathFromName(std::string_view text, std::string& path);

}  // namespace kestrol
