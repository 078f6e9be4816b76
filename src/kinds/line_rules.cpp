/*
 * Cuts directory paths out of header lines, and gives the inline marker and section readers their
 * out-of-line entry points.
 */
#include "kinds/line_rules.hpp"

#include <algorithm>

#include "model/text.hpp"

namespace kestrol {

std::unique_ptr<KindDetector> DetectByMarkers(const ListKind& kind) {
  // The detector keeps a reference to these markers, so `kind` must outlive it.
  return std::make_unique<MarkerPairDetector>(kind.markers);
}

bool RuleSection::Line(std::string_view line, std::int64_t offset, SectionSink& out) {
  return Feed(line, offset, [&out](const SectionLine& l) { out.Take(l); });
}

std::string_view LineColumns(std::string_view line, std::size_t from, std::size_t end) {
  // Clamped first, so that the test below also catches a line shorter than `from`.
  end = std::min(end, line.size());
  if (from >= end) return {};
  return line.substr(from, end - from);
}

std::size_t LengthWithoutCr(std::string_view line) {
  return !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
}

std::string_view TextBefore(std::string_view text, std::string_view stop) {
  const std::size_t at = text.find(stop);
  return at == std::string_view::npos ? std::string_view() : text.substr(0, at);
}

void PathFromName(std::string_view text, std::string& path) {
  path.assign(1, '/');
  path += text;
  path += '/';
  // A text of 79 characters makes 81 here and loses its closing slash.
  if (path.size() > kTextMax) path.resize(kTextMax);
}

}  // namespace kestrol
