// The inferred kind: a list of no known generator, its layout worked out from its own lines
// (kinds/inferred_lines.hpp). Its board's commands are unknown, so F2 writes a request list.
#include "kinds/inferred_lines.hpp"
#include "kinds/registry.hpp"

namespace kestrol {

namespace {

class Headers final : public HeaderReader {
 public:
  void PathsHeldBy(std::function<bool(std::string_view)> held) override {
    paths_.HeldBy(std::move(held));
  }
  void UniquePath(std::string& path) override { path = paths_.Unique(path); }
  const KindDetector* Evidence() const override { return &evidence_; }
  bool Line(std::string_view line, std::int64_t offset, Header& found) override {
    // Until the first header, where each line begins: the root's section is read from its first
    // file line's first byte, which a line longer than a line keeps does not begin at.
    const std::int64_t start = next_;
    if (!headed_) next_ = offset + static_cast<std::int64_t>(line.size());
    // Passed by unread when the machine can tell the line so: a line aligned with the file
    // line before is so read as its body would be; a continuation only when the line is its
    // own body (its CR aside). Every line may be a session's mark.
    const InferredSeen quiet = machine_.Quiet(line);
    if (quiet == InferredSeen::Aligned) {
      evidence_.Session(line);
      evidence_.Aligned();
      return false;
    }
    return Read(line, offset, start, quiet, found);
  }

 private:
  // The rest of Line, apart so that the line most often met costs a short call.
  [[gnu::noinline]] bool Read(std::string_view line, std::int64_t offset, std::int64_t start,
                              InferredSeen quiet, Header& found) {
    if (HoldsBodyOrSessionMark(line)) {
      evidence_.Session(line);
    } else if (quiet == InferredSeen::Continued) {
      evidence_.Continued();
      return false;
    }
    const InferredStep step = machine_.Line(body_.Of(line), offset);
    Count(step.seen);
    if (!step.header) return false;
    headed_ = true;
    // The root is given once, before any area.
    const bool root = machine_.path() == "/";
    // An area's path is made unique by the index as it enters it, in one look-up.
    if (root) {
      found.path = machine_.path();
      found.unique = false;
    } else {
      paths_.Give(machine_.path(), found);
    }
    found.offset = root ? start + 1 : step.headerOffset;
    return true;
  }

  void Count(InferredSeen seen) {
    switch (seen) {
      case InferredSeen::Blank: return evidence_.Blank();
      case InferredSeen::Aligned: return evidence_.Aligned();
      case InferredSeen::File: return evidence_.File(machine_.file());
      case InferredSeen::Continued: return evidence_.Continued();
      case InferredSeen::Text: return evidence_.Text();
    }
  }

  std::int64_t next_ = 0;  // where the line after the last one begins
  bool headed_ = false;
  LineBody body_;
  InferredMachine machine_{InferredMachine::Reading::Index};
  AreaPaths paths_;
  // Detection's evidence for this kind, from the machine's reading of every line: the pass
  // that detects and indexes at once takes it instead of reading each line twice.
  InferredDetector evidence_;
};

class Section final : public SectionReader {
 public:
  explicit Section(const DirRecord& dir)
      : machine_(dir.Path.view() == "/" ? InferredMachine::Reading::Root
                                        : InferredMachine::Reading::Area) {}
  bool Line(std::string_view line, std::int64_t offset, SectionSink& out) override {
    const InferredStep step = machine_.Line(body_.Of(line), offset);
    if (step.end) return false;
    if (step.entry) out.Take({step.text, offset, step.role});
    return true;
  }

 private:
  LineBody body_;
  InferredMachine machine_;
};

}  // namespace

const ListKind kInferredKind{
    .name = "Inferred",
    .label = "Inferred-list",
    .detector = [](const ListKind&) -> std::unique_ptr<KindDetector> {
      return std::make_unique<InferredDetector>();
    },
    .headers = []() -> std::unique_ptr<HeaderReader> { return std::make_unique<Headers>(); },
    .section = [](const DirRecord& dir) -> std::unique_ptr<SectionReader> {
      return std::make_unique<Section>(dir);
    },
    .size = {.bytes = true, .exact = true, .bytesOf = InferredBytes},
    .descColumn = 1,
    .pieceStart = InferredPieceStart,
    .requestList = true,
    .lastResort = true,
};

}  // namespace kestrol
