#include "filelist/format.hpp"

namespace kestrol {

FormatDetection::FormatDetection(std::span<const ListKind* const> kinds) : kinds_(kinds) {
  for (const ListKind* kind : kinds_) detectors_.push_back(kind->detector(*kind));
}

void FormatDetection::Line(std::string_view line) {
  for (const auto& d : detectors_) d->Line(line);
}

const ListKind* FormatDetection::Decided() const {
  for (std::size_t i = 0; i < detectors_.size(); ++i) {
    if (detectors_[i]->Proven()) return kinds_[i];
  }
  return nullptr;
}

const ListKind* FormatDetection::DecidedAtEnd() const {
  if (const ListKind* early = Decided()) return early;
  const ListKind* kind = nullptr;
  std::int64_t earliest = 0;
  for (std::size_t i = 0; i < detectors_.size(); ++i) {
    const std::int64_t at = detectors_[i]->ProvenAtEnd();
    if (at > 0 && (earliest == 0 || at < earliest)) {
      earliest = at;
      kind = kinds_[i];
    }
  }
  return kind;
}

ListFormat ReadListFormat(ListFile& list) {
  FormatDetection detection;
  ReadListLines(list, 0, [&](std::string_view line, std::int64_t) {
    detection.Line(line);
    return detection.Decided() != nullptr;
  });
  list.file.Close();
  const ListKind* kind = detection.DecidedAtEnd();
  return kind != nullptr ? FormatOf(*kind) : ListFormat::None;
}

}  // namespace kestrol
