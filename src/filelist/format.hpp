// DetectListFormat: which kind of list the file is.
//
// Every registered kind (kinds/registry.def) looks at every line as the reader delivers it
// (CR included, so at most 81 characters of a line are seen) through a detector of its own.
// After each line the kinds are asked in the registry's order whether the lines so far prove
// them; the first that is proven decides, and the reading stops after that line, so a list
// whose kind shows early is not read to its end. A file that no kind proved on the way may
// still be proven by the whole of it: of the kinds that say so at the end, the one whose
// evidence was complete at the earliest line decides, on the same line the one registered
// first. A kind of last resort (the inferred one) decides only when no other kind was proven.
// A kind that the list's first kEvidenceWithin lines rule out (kinds/list_kind.hpp) is fed no
// further, and once every kind is out the reading stops: a text of no kind is refused after its
// first lines.
// The kinds' own markers are told in their files.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "filelist/block_reader.hpp"
#include "kinds/list_format.hpp"
#include "kinds/line_rules.hpp"
#include "kinds/list_kind.hpp"
#include "kinds/registry.hpp"

namespace kestrol {

// One detection over the lines of a file, in order, among `kinds` (the registered ones, in the
// registry's order, unless a test gives others).
class FormatDetection {
 public:
  explicit FormatDetection(std::span<const ListKind* const> kinds = Kinds());
  FormatDetection(const FormatDetection&) = delete;
  FormatDetection& operator=(const FormatDetection&) = delete;

  // The next line of the file.
  void Line(std::string_view line);
  // The first kind proven by the lines so far, or null.
  const ListKind* Decided() const;
  // Once every line was given: Decided(), or else the kind proven at the end, or null.
  const ListKind* DecidedAtEnd() const;
  // Some kind proven on the way is still fed: Decided() may name one after a later line.
  bool ProvableOnTheWay() const { return !early_.empty(); }
  // Every kind is ruled out: no further line can decide anything.
  bool Refused() const { return active_.empty() && !following_; }
  // From now on `kind`'s evidence is `evidence`, which saw every line so far and sees each one
  // after it (HeaderReader::Evidence), and its own detector is fed no further. Null ends that
  // and rules the kind out, its detector having missed the lines since.
  void Follow(const ListKind& kind, const KindDetector* evidence);

 private:
  // Feeds no kind ruled out by the lines so far (KindDetector::Out).
  void Prune();
  // The numbers of the detectors fed, and of those of them proven on the way.
  void Refeed();
  // Stops feeding the kinds proven only at the end that can no longer be the earliest.
  void Settle();

  // The evidence of detector i: a reader's that it follows, or its own.
  const KindDetector& Of(std::size_t i) const {
    return followed_[i] != nullptr ? *followed_[i] : *detectors_[i];
  }

  std::span<const ListKind* const> kinds_;
  std::vector<std::unique_ptr<KindDetector>> detectors_;  // one per kind, in their order
  std::vector<const KindDetector*> followed_;             // for each, the evidence it follows
  bool following_ = false;                                // some kind still fed follows one
  std::vector<MarkerPairDetector*> pairs_;  // for each, itself when it is a pair's; else null
  std::vector<bool> fed_;                                 // the detectors still given lines
  std::vector<std::size_t> active_;                       // their numbers
  std::vector<std::size_t> early_;  // the detectors of kinds proven on the way, in their order
  // Once settled and pruned, when every detector fed awaits the same two bytes: only the lines
  // that hold one of them are fed.
  void Await();

  std::int64_t lines_ = 0;
  bool settled_ = false;
  bool pruned_ = false;
  std::pair<char, char> awaited_{0, 0};
};

// Reads `list` from its first byte until a kind is decided, closes it and returns the kind, or
// None when the whole file decided nothing (an empty file included): start-up then ends with
// the usage text and "Error: Invalid data file".
ListFormat ReadListFormat(ListFile& list);
// The same, reading at most `lines` lines and none that begins past byte `bytes`: the kind,
// None, or nothing when the reading stopped there with no kind proven.
std::optional<ListFormat> ReadListFormatWithin(ListFile& list, std::int64_t lines,
                                               std::int64_t bytes);

}  // namespace kestrol
