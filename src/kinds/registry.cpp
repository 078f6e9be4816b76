#include "kinds/registry.hpp"

#include <array>

namespace kestrol {

namespace {

// What no kind is: before detection, or in tests that need no list.
class NoDetector final : public KindDetector {
 public:
  void Line(std::string_view) override {}
  bool Proven() const override { return false; }
};

class NoHeaders final : public HeaderReader {
 public:
  bool Line(std::string_view, std::int64_t, Header&) override { return false; }
};

class NoSection final : public SectionReader {
 public:
  bool Line(std::string_view, std::int64_t, SectionSink&) override { return false; }
};

const ListKind kNoKind{
    .detector = [](const ListKind&) -> std::unique_ptr<KindDetector> {
      return std::make_unique<NoDetector>();
    },
    .headers = []() -> std::unique_ptr<HeaderReader> { return std::make_unique<NoHeaders>(); },
    .section = [](const DirRecord&) -> std::unique_ptr<SectionReader> {
      return std::make_unique<NoSection>();
    },
};

constexpr std::array kKinds{
#define KESTROL_KIND(identifier, description) &description,
#include "kinds/registry.def"
#undef KESTROL_KIND
};

}  // namespace

std::span<const ListKind* const> Kinds() {
  return kKinds;
}

const ListKind& KindOf(ListFormat format) {
  const auto n = static_cast<std::size_t>(format);
  return n == 0 || n > kKinds.size() ? kNoKind : *kKinds[n - 1];
}

ListFormat FormatOf(const ListKind& kind) {
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    if (kKinds[i] == &kind) return static_cast<ListFormat>(i + 1);
  }
  return ListFormat::None;
}

ListFormat FormatNamed(std::string_view name) {
  for (const ListKind* kind : kKinds) {
    if (kind->name == name) return FormatOf(*kind);
  }
  return ListFormat::None;
}

}  // namespace kestrol
