#include "kinds/box_family.hpp"

#include <algorithm>
#include <iterator>

namespace kestrol {

std::string_view BoxMiddle(std::string_view b) {
  const std::size_t last = b.find_last_not_of(' ');
  if (last == std::string_view::npos || last < 2 || !IsVerticalBar(b[0]) || !IsVerticalBar(b[last]))
    return {};
  const std::string_view inner = TrimBlanks(b.substr(1, last - 1));
  if (inner.find_first_of("\xB3\xBA") != std::string_view::npos) return {};
  return inner;
}

BoxStep BoxMachine::Line(std::string_view b, std::int64_t offset) {
  BoxStep out;
  const char c = b.empty() ? ' ' : b[0];
  // An AvaiList header is a box top, its title line and its bottom line, with only lines that
  // are no box lines between them (which the index passes by unseen).
  const bool boxLine = IsBoxChar(c);
  const bool wasTop = prevTop_;
  const std::int64_t topOffset = prevOffset_;
  if (boxLine) {
    prevTop_ = IsBoxTop(b);
    prevOffset_ = offset;
  }
  if (first_) {
    first_ = false;
    return out;
  }
  // A continuation line, the commonest line after file lines, without the tests below: no
  // title, box or file line begins with a blank, so only the family's end mark can differ.
  if (c == ' ' && fileContext_ && !head_) {
    const std::size_t lead = LeadingBlanks(b);
    if (lead >= kContinuationLead && lead < b.size() &&
        (family_.ends == nullptr || !family_.ends(b))) {
      out.entry = true;
      out.role = LineRole::Continuation;
      out.text = b;
      return out;
    }
  }
  std::string_view number;
  std::string_view title;
  const bool titleLine = boxLine && family_.title != nullptr && family_.title(b, number, title);
  if (head_ && titleLine) head_ = false;  // another area's title: the index has it as a header
  if (head_) {
    // The rest of the own box, up to its bottom line.
    if (family_.title == nullptr && !boxLine) return out;
    if (!b.empty() && IsBottomLeft(c)) {
      head_ = false;
      return out;
    }
    if (!b.empty() && IsBoxChar(c) && !IsTopLeft(c)) return out;
    head_ = false;
    if (!b.empty() && IsTopLeft(c)) {
      out.end = true;  // a new box before the own one closed
      return out;
    }
  }
  if (family_.title == nullptr && boxLine) {
    if (boxPending_) {
      boxPending_ = false;
      if (IsBoxBottom(b)) {
        AreaPath({}, pendingTitle_, path_);
        out.header = true;
        out.headerOffset = pendingOffset_;
        fileContext_ = false;
        return out;
      }
    }
    if (wasTop) {
      const std::string_view middle = BoxMiddle(b);
      if (!middle.empty()) {
        boxPending_ = true;
        pendingTitle_.assign(middle);
        pendingOffset_ = topOffset;
      }
    }
  } else if (family_.title != nullptr && titleLine) {
    AreaPath(number, title, path_);
    out.header = true;
    out.headerOffset = offset;
    fileContext_ = false;
    return out;
  }
  if ((!b.empty() && IsTopLeft(c)) || (family_.ends != nullptr && family_.ends(b))) {
    out.end = true;
    fileContext_ = false;
    return out;
  }
  const std::size_t lead = LeadingBlanks(b);
  if (lead == b.size() || IsBoxChar(c)) {
    fileContext_ = false;
    return out;
  }
  if (family_.file(b)) {
    // A box top before a file line is no area's header: its title cannot come after the file.
    prevTop_ = false;
    boxPending_ = false;
    fileContext_ = true;
    out.entry = true;
    out.text = b;
    return out;
  }
  if (fileContext_ && lead >= kContinuationLead) {
    out.entry = true;
    out.role = LineRole::Continuation;
    out.text = b;
    return out;
  }
  fileContext_ = false;  // free text: the board's, no entry
  return out;
}

namespace {

class Headers final : public HeaderReader {
 public:
  explicit Headers(const BoxFamily& family)
      : HeaderReader(HeaderHint{.firstBytes = lines_}), family_(family), machine_(family, false) {
    std::fill(std::begin(lines_), std::end(lines_), true);
  }

  void PathsHeldBy(std::function<bool(std::string_view)> held) override {
    paths_.HeldBy(std::move(held));
  }
  void UniquePath(std::string& path) override { path = paths_.Unique(path); }
  bool Line(std::string_view line, std::int64_t offset, Header& found) override {
    // Once the root is settled only headers count, and every header line is a box line.
    if (settled_ && !lines_[line.empty() ? 0 : static_cast<unsigned char>(line[0])]) return false;
    const BoxStep step = machine_.Line(body_.Of(line), offset);
    if (step.header) {
      if (!settled_) Settle();
      if (machine_.path().empty()) return false;
      paths_.Give(machine_.path(), found);
      found.offset = step.headerOffset;
      return true;
    }
    if (step.entry && step.role == LineRole::File && !settled_) {
      // File lines before any header: the root holds them, read from the first one, so that
      // a box top left open above it cannot end the root's section before its files.
      Settle();
      found.path.assign(1, '/');  // not = "/": GCC 12 at -O3 warns falsely (-Wrestrict)
      found.offset = offset;
      found.unique = false;
      return true;
    }
    return false;
  }

 private:
  // From now on only headers count, and the machine keeps nothing of the lines that are no
  // box lines: the index need give only those that may be (their body may begin after an ESC
  // sequence or a form feed). A family whose header is one title line needs only those: for
  // the index, no other line changes what the machine makes of a title line.
  void Settle() {
    settled_ = true;
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      const bool header = family_.titleBegins != 0 ? c == family_.titleBegins : IsBoxChar(c);
      lines_[b] = header || c == '\x1b' || c == '\x0c';
    }
  }

  bool lines_[256];
  const BoxFamily& family_;
  LineBody body_;
  BoxMachine machine_;
  AreaPaths paths_;
  bool settled_ = false;
};

class Section final : public SectionReader {
 public:
  Section(const BoxFamily& family, bool own) : machine_(family, own) {}

  bool Line(std::string_view line, std::int64_t offset, SectionSink& out) override {
    const BoxStep step = machine_.Line(body_.Of(line), offset);
    if (step.header || step.end) return false;
    if (step.entry) out.Take({step.text, offset, step.role});
    return true;
  }

 private:
  LineBody body_;
  BoxMachine machine_;
};

}  // namespace

std::unique_ptr<HeaderReader> BoxHeaders(const BoxFamily& family) {
  return std::make_unique<Headers>(family);
}

std::unique_ptr<SectionReader> BoxSection(const BoxFamily& family, const DirRecord& dir) {
  return std::make_unique<Section>(family, dir.Path.view() != "/");
}

}  // namespace kestrol
