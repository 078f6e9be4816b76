#include "filelist/format.hpp"

#include <limits>

#include "model/byte_scan.hpp"

namespace kestrol {

FormatDetection::FormatDetection(std::span<const ListKind* const> kinds) : kinds_(kinds) {
  for (const ListKind* kind : kinds_) {
    detectors_.push_back(kind->detector(*kind));
    pairs_.push_back(kind->detector == &DetectByMarkers
                         ? static_cast<MarkerPairDetector*>(detectors_.back().get())
                         : nullptr);
  }
  fed_.assign(detectors_.size(), true);
  followed_.assign(detectors_.size(), nullptr);
  Refeed();
}

void FormatDetection::Line(std::string_view line) {
  // No other line changes what any detector fed says, nor is the count of lines asked again.
  if (awaited_.first != 0 && !HoldsEither(line, awaited_.first, awaited_.second)) return;
  for (const std::size_t i : active_) {
    if (MarkerPairDetector* pair = pairs_[i]) {
      pair->Line(line);
    } else {
      detectors_[i]->Line(line);
    }
  }
  // Asked now and then: the kinds left out by it could not have named an earlier line anyway,
  // and a kind ruled out stays out.
  if (++lines_ % 64 != 0) return;
  if (!settled_) Settle();
  if (lines_ >= kEvidenceWithin && !pruned_) Prune();
  if (settled_ && pruned_ && awaited_.first == 0) Await();
}

void FormatDetection::Await() {
  if (active_.empty()) return;
  const std::pair<char, char> bytes = detectors_[active_.front()]->Awaits();
  if (bytes.first == 0) return;
  for (const std::size_t i : active_)
    if (detectors_[i]->Awaits() != bytes) return;
  awaited_ = bytes;
}

void FormatDetection::Prune() {
  pruned_ = true;
  for (std::size_t i = 0; i < detectors_.size(); ++i) {
    if (fed_[i] && Of(i).Out()) fed_[i] = false;
  }
  Refeed();
}

void FormatDetection::Follow(const ListKind& kind, const KindDetector* evidence) {
  for (std::size_t i = 0; i < detectors_.size(); ++i) {
    if (kinds_[i] != &kind) continue;
    if (evidence == nullptr && followed_[i] != nullptr) fed_[i] = false;
    followed_[i] = evidence;
  }
  Refeed();
}

void FormatDetection::Refeed() {
  active_.clear();
  early_.clear();
  following_ = false;
  awaited_ = {0, 0};  // asked again of the detectors fed from now on
  for (std::size_t i = 0; i < detectors_.size(); ++i) {
    if (!fed_[i]) continue;
    if (!Of(i).OnlyAtEnd()) early_.push_back(i);
    if (followed_[i] != nullptr) {
      following_ = true;
    } else {
      active_.push_back(i);
    }
  }
}

void FormatDetection::Settle() {
  bool named = false;
  for (std::size_t i = 0; i < detectors_.size(); ++i) {
    named = named ||
            (!kinds_[i]->lastResort && Of(i).OnlyAtEnd() && Of(i).ProvenAtEnd() > 0);
  }
  if (!named) return;
  // A kind of last resort goes too: it could only come after the one named, which a session's
  // mark alone takes back, and that mark refuses the last resort as well.
  for (std::size_t i = 0; i < detectors_.size(); ++i) {
    if (Of(i).OnlyAtEnd() && (Of(i).ProvenAtEnd() == 0 || kinds_[i]->lastResort))
      fed_[i] = false;
  }
  Refeed();
  settled_ = true;
}

const ListKind* FormatDetection::Decided() const {
  // Only the kinds proven on the way can be proven before the end.
  for (const std::size_t i : early_) {
    if (pairs_[i] != nullptr ? pairs_[i]->Proven() : Of(i).Proven()) return kinds_[i];
  }
  return nullptr;
}

const ListKind* FormatDetection::DecidedAtEnd() const {
  if (const ListKind* early = Decided()) return early;
  const ListKind* kind = nullptr;
  std::int64_t earliest = 0;
  for (std::size_t i = 0; i < detectors_.size(); ++i) {
    if (kinds_[i]->lastResort) continue;
    const std::int64_t at = Of(i).ProvenAtEnd();
    if (at > 0 && (earliest == 0 || at < earliest)) {
      earliest = at;
      kind = kinds_[i];
    }
  }
  if (kind != nullptr) return kind;
  // A kind of last resort only when no other was proven, the first registered that was.
  for (std::size_t i = 0; i < detectors_.size(); ++i) {
    if (kinds_[i]->lastResort && fed_[i] && Of(i).ProvenAtEnd() > 0) return kinds_[i];
  }
  return nullptr;
}

std::optional<ListFormat> ReadListFormatWithin(ListFile& list, std::int64_t lines,
                                               std::int64_t bytes) {
  FormatDetection detection;
  bool cut = false;
  std::int64_t read = 0;
  ReadListLines(list, 0, [&](std::string_view line, std::int64_t offset) {
    if (++read > lines || offset > bytes) return cut = true;
    detection.Line(line);
    return detection.Decided() != nullptr || detection.Refused();
  });
  list.file.Close();
  const ListKind* kind = detection.Decided();
  if (kind == nullptr && cut) return std::nullopt;
  if (kind == nullptr) kind = detection.DecidedAtEnd();
  return kind != nullptr ? FormatOf(*kind) : ListFormat::None;
}

ListFormat ReadListFormat(ListFile& list) {
  constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::max();
  return *ReadListFormatWithin(list, kAll, kAll);
}

}  // namespace kestrol
