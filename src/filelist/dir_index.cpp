#include "filelist/dir_index.hpp"

#include <cstring>
#include <limits>
#include <vector>

#include "filelist/format.hpp"
#include "kinds/registry.hpp"
#include "model/view.hpp"

namespace kestrol {

namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

struct DirIndexBuilder::State {
  State(DirIndex& i, ListFormat f) : index(i), headers(KindOf(f).headers()) {
    // The index holds every path found so far but the one waiting to be entered.
    headers->PathsHeldBy([this](std::string_view path) {
      path = FirstBytes(path, kTextMax);
      return (waiting && path == std::string_view(nextPath, nextLen)) ||
             index.Find(path) != nullptr;
    });
  }

  DirIndex& index;
  const std::unique_ptr<HeaderReader> headers;
  Header found;  // the header of the last line that completed one
  // The previous header's path, and for each of its prefixes the position of its final "/" and
  // its record, in order.
  char lastPath[kTextMax];
  std::size_t lastLen = 0;
  std::uint8_t lastSlash[kTextMax];
  DirIndex::Id lastChain[kTextMax];
  std::size_t lastCount = 0;
  // The header that waits to be entered.
  char nextPath[kTextMax];
  std::size_t nextLen = 0;
  std::int64_t nextOffset = 0;
  bool waiting = false;
  bool nextUnique = false;  // it is to be made unique as it is entered
  std::string unique;       // room for the path the header reader makes unique
  // What the prefetch worked out for it, which the entering would work out the same again:
  // the length it shares with the previous path, its first new prefix's length (0: none) and
  // that prefix's hash.
  std::size_t nextShared = 0;
  std::size_t nextHashed = 0;
  std::uint64_t nextHash = 0;
  // The subtrees of paths beginning with "/" stand together, each ending with the last record
  // of its last subdirectory's subtree, until an odd path (one without the leading "/")
  // contains one of them; from then on every place is found by the walk.
  bool subtreesKept = true;
};

DirIndexBuilder::DirIndexBuilder(DirIndex& index, ListFormat format)
    : state_(std::make_unique<State>(index, format)), hint_(state_->headers->hint) {}

DirIndexBuilder::~DirIndexBuilder() = default;

void DirIndexBuilder::AddHeaderLine(std::string_view line, std::int64_t offset) {
  State& s = *state_;
  if (s.headers->Line(line, offset, s.found))
    AddPath(s.found.path, s.found.offset, s.found.unique);
}

const KindDetector* DirIndexBuilder::Evidence() const {
  return state_->headers->Evidence();
}

DirIndex::Id DirIndexBuilder::WalkForPlace(std::string_view parent) const {
  const DirIndex& index = state_->index;
  for (DirIndex::Id id = index.first_; id != DirIndex::kNone; id = index.At(id).next_) {
    if (!index.At(id).Path.view().starts_with(parent)) continue;
    const DirIndex::Id next = index.At(id).next_;
    if (next == DirIndex::kNone || !Contains(index.At(next).Path.view(), parent)) return id;
  }
  return DirIndex::kNone;
}

namespace {

// The length of the common beginning of two texts, eight bytes at a time.
std::size_t CommonPrefix(std::string_view a, const char* b, std::size_t bLen) {
  const std::size_t n = std::min(a.size(), bLen);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return i + static_cast<std::size_t>(__builtin_ctzll(x ^ y)) / 8;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

void DirIndexBuilder::AddPath(std::string_view path, std::int64_t offset, bool unique) {
  State& s = *state_;
  if (s.waiting) Enter(std::string_view(s.nextPath, s.nextLen), s.nextOffset);
  Wait(FirstBytes(path, kTextMax), offset, unique);
}

void DirIndexBuilder::Wait(std::string_view path, std::int64_t offset, bool unique) {
  State& s = *state_;
  // The path waits for the next header (or Finish): meanwhile the slot of the table where its
  // first new prefix is looked for comes into the cache, while the lines between are read.
  const std::size_t shared = CommonPrefix(path, s.lastPath, s.lastLen);
  const void* slash = std::memchr(path.data() + shared, '/', path.size() - shared);
  s.nextShared = shared;
  s.nextHashed = 0;
  if (slash != nullptr) {
    s.nextHashed = static_cast<std::size_t>(static_cast<const char*>(slash) - path.data()) + 1;
    s.nextHash = DirIndex::Hash(path.substr(0, s.nextHashed));
    s.index.Prefetch(s.nextHash);
  }
  std::memcpy(s.nextPath, path.data(), path.size());
  s.nextLen = path.size();
  s.nextOffset = offset;
  s.nextUnique = unique;
  s.waiting = true;
}

void DirIndexBuilder::MakeUnique() {
  State& s = *state_;
  const std::string_view path(s.nextPath, s.nextLen);
  // The lookup the entering would make of its own record: its slot was fetched as it waited.
  const std::uint64_t hash = s.nextHashed == path.size() ? s.nextHash : DirIndex::Hash(path);
  if (ViewOfPath(path) == View::Directory && s.index.FindId(path, hash) == DirIndex::kNone) return;
  // A path named before: the reader's unique path, which it makes as the index holds the paths
  // now (the waiting one not among them: it is this one).
  s.waiting = false;
  s.unique.assign(path);
  s.headers->UniquePath(s.unique);
  Wait(FirstBytes(s.unique, kTextMax), s.nextOffset, false);
}

void DirIndexBuilder::Enter(std::string_view path, std::int64_t offset) {
  using Id = DirIndex::Id;
  constexpr Id kNone = DirIndex::kNone;
  State& s = *state_;
  DirIndex& index = s.index;
  // A path to be unique is looked up here once: after it, its own record is known to be new.
  const bool fresh = s.nextUnique;
  if (fresh) {
    MakeUnique();
    path = std::string_view(s.nextPath, s.nextLen);
    offset = s.nextOffset;
  }
  // Neighbouring headers share their leading prefixes; those records are known already: each
  // prefix whose final "/" lies in the part this path shares with the previous one. Only the
  // waiting path is entered, and the previous path has not changed since it began to wait.
  const std::size_t shared = s.nextShared;
  std::size_t k = 0;  // prefixes so far
  while (k < s.lastCount && s.lastSlash[k] < shared) ++k;
  Id prev = k > 0 ? s.lastChain[k - 1] : kNone;  // the record of the previous (shorter) prefix
  std::size_t prevLen = k > 0 ? s.lastSlash[k - 1] + 1u : 0;
  if (prev != kNone && prevLen == path.size()) index.NameAgain(prev, offset);
  for (std::size_t from = prevLen; from < path.size();) {
    const void* slash = std::memchr(path.data() + from, '/', path.size() - from);
    if (slash == nullptr) break;
    const std::size_t i = static_cast<std::size_t>(static_cast<const char*>(slash) - path.data());
    from = i + 1;
    const std::string_view prefix = path.substr(0, i + 1);
    const bool own = prefix.size() == path.size();
    const std::uint64_t hash = prefix.size() == s.nextHashed ? s.nextHash : DirIndex::Hash(prefix);
    // While subtrees are kept, every record below the root is in its parent's chain: a parent
    // without subdirectories has none by this name either.
    const bool none = (own && fresh) || (s.subtreesKept && prev != kNone && prefix[0] == '/' &&
                                         index.At(prev).lastChild_ == kNone);
    Id id = none ? kNone : index.FindId(prefix, hash);
    if (id != kNone) {
      if (own) index.NameAgain(id, offset);
    } else {
      // The parent path: the previous prefix; for the first one "" (the root) or, for a path
      // without its leading "/", its first character.
      std::string_view parent;
      if (prev != kNone) {
        parent = path.substr(0, prevLen);
      } else if (prefix.size() > 1) {
        parent = prefix.substr(0, 1);
      }
      Id after = kNone;    // the new record goes right after this one; kNone: at the end
      bool child = false;  // it joins its parent's chain, which stays in index order
      if (parent.empty() || parent == "/") {
        // Every path contains "/", so only the last record can be followed by none.
        child = prev != kNone;
      } else if (parent[0] == '/' && s.subtreesKept) {
        after = index.LastOfSubtree(prev);
        const Id next = index.At(after).next_;
        if (next != kNone && Contains(index.At(next).Path.view(), parent)) {
          after = kNone;  // the walk would find no record either
          s.subtreesKept = false;
          index.linked_ = false;
        } else {
          child = true;
        }
      } else {
        // Only paths without the leading "/" get here while subtrees are kept: their records
        // are no subdirectories of any path the chains answer for.
        after = WalkForPlace(parent);
      }
      id = index.Make(prefix, hash, own ? offset : 0, !own);
      index.LinkAfter(after, id);
      if (child) index.AddChild(prev, id);
    }
    s.lastSlash[k] = static_cast<std::uint8_t>(i);
    s.lastChain[k++] = id;
    prev = id;
    prevLen = prefix.size();
  }
  s.lastCount = k;
  s.lastLen = path.size();
  std::memcpy(s.lastPath, path.data(), path.size());
}

void DirIndexBuilder::Expect(std::size_t directories) {
  state_->index.Reserve(directories);
}

void DirIndexBuilder::Finish() {
  State& s = *state_;
  if (s.waiting) Enter(std::string_view(s.nextPath, s.nextLen), s.nextOffset);
  s.waiting = false;
  DirIndex& index = s.index;
  index.Append(kYourTaggedPath, 0, false);
  index.Append(kOldTaggedPath, 0, false);
  // Insertions by the walk may have put a subdirectory anywhere among its parent's.
  if (!index.linked_) index.Relink();
}

namespace {

constexpr double kEstimateFrom = 64.0 * 1024 * 1024;

// The least whole offset at or beyond what the listener asked for: offsets are whole numbers,
// so comparing them with it tells exactly when the asked amount is reached.
std::int64_t WholeOffsetAtLeast(double amount) {
  if (amount != amount) return std::numeric_limits<std::int64_t>::max();  // NaN: never reached
  if (amount <= 0) return 0;
  if (amount >= 9.0e18) return std::numeric_limits<std::int64_t>::max();
  const auto whole = static_cast<std::int64_t>(amount);
  return static_cast<double>(whole) < amount ? whole + 1 : whole;
}

// One pass over the whole list from position 0: `line(text, offset)` for every line (true
// stops the pass), the listener told the offsets read out of the list's size, `poll` asked
// every few thousand lines. Once a sixty-fourth of a large list is read, `expect(directories)`
// is told how many directories in all the headers so far promise (`index` holding them), so
// that the table does not grow again and again; it returns false when it cannot take the
// figure yet, and is then told again at the next line.
template <class Line, class Expect>
void PassOverList(ListFile& list, const DirIndex& index, const ProgressFn& progress,
                  const InterruptPoll& poll, Expect expect, Line line) {
  constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
  OpenListFile(list);
  const double size = static_cast<double>(list.file.Size());
  // The listener is told only when a line's offset reaches what it asked for.
  std::int64_t tell = progress ? WholeOffsetAtLeast(progress(0, size)) : kNever;
  std::int64_t estimate = size >= kEstimateFrom ? static_cast<std::int64_t>(size / 64) : kNever;
  // Both wait for the first of them: a line costs one comparison of whole numbers.
  std::int64_t due = 0;
  auto atDue = [&](std::int64_t offset) {
    if (offset >= tell) tell = WholeOffsetAtLeast(progress(static_cast<double>(offset), size));
    if (offset >= estimate &&
        expect(static_cast<std::size_t>(static_cast<double>(index.size()) * size /
                                        static_cast<double>(offset))))
      estimate = kNever;
    due = std::min(tell, estimate);
  };

  PollEvery keys(poll);
  ReadListLines(
      list, 0, [&](std::string_view text, std::int64_t offset) __attribute__((always_inline)) {
        keys.Step();
        if (offset >= due) atDue(offset);
        return line(text, offset);
      },
      Reading::Whole);
}

}  // namespace

void BuildDirIndex(ListFile& list, ListFormat format, DirIndex& index, const ProgressFn& progress,
                   const InterruptPoll& poll) {
  DirIndexBuilder builder(index, format);
  PassOverList(
      list, index, progress, poll,
      [&](std::size_t directories) {
        builder.Expect(directories);
        return true;
      },
      [&](std::string_view line, std::int64_t offset) __attribute__((always_inline)) {
        builder.AddLine(line, offset);
        return false;
      });
  builder.Finish();
}

namespace {

// Detection and the index of one pass. Until a kind is decided, the index is built for the kind
// the lines so far lead to (the one detection would give if the list ended here), its builder
// made afresh, and fed the lines before again, whenever the lead passes to another kind: a
// list's kind shows in its first areas, so that reading again costs little. A kind proven on
// the way is final; one proven only at the end is checked once the pass is over, and a list
// that ends as another kind than the one the pass led to is read once more for that kind.
class OnePass {
 public:
  OnePass(ListFile& list, DirIndex& index, const InterruptPoll& poll)
      : list_(list), index_(index), poll_(poll) {}

  // True when the list proved to be of no kind: the pass may stop.
  bool Line(std::string_view line, std::int64_t offset) {
    if (!final_) {
      Detect(line, offset);
      if (detection_.Refused()) return true;
    }
    if (builder_) builder_->AddLine(line, offset);
    return false;
  }
  bool Expect(std::size_t directories) {
    if (!builder_) return false;
    builder_->Expect(directories);
    return true;
  }
  // The list's kind, the index built for it; None with the index empty.
  ListFormat Finish(const ProgressFn& progress, const InterruptPoll& poll);

 private:
  void Detect(std::string_view line, std::int64_t offset) {
    detection_.Line(line);
    if (const ListKind* kind = detection_.ProvableOnTheWay() ? detection_.Decided() : nullptr) {
      final_ = true;
      Lead(FormatOf(*kind), offset);
    } else if (++lines_ % 64 == 0) {
      // Asked now and then: a lead taken late is only a longer reading again.
      if (const ListKind* kind = detection_.DecidedAtEnd()) Lead(FormatOf(*kind), offset);
    }
  }
  // The index is built for `format` from now on, the lines before `offset` given to it again.
  void Lead(ListFormat format, std::int64_t offset);
  // The new builder fed the lines before `offset`.
  void ReadAgain(std::int64_t offset);

  ListFile& list_;
  DirIndex& index_;
  const InterruptPoll& poll_;  // asked while the lines before are read again, too
  FormatDetection detection_;
  std::unique_ptr<DirIndexBuilder> builder_;
  ListFormat lead_ = ListFormat::None;
  std::int64_t lines_ = 0;
  bool final_ = false;  // a kind was proven on the way: detection is over
};

void OnePass::Lead(ListFormat format, std::int64_t offset) {
  if (format == lead_) return;
  if (builder_ && builder_->Evidence() != nullptr) detection_.Follow(KindOf(lead_), nullptr);
  lead_ = format;
  builder_.reset();
  index_.clear();
  builder_ = std::make_unique<DirIndexBuilder>(index_, format);
  ReadAgain(offset);
  // A reader that gathers its kind's evidence has now seen every line before this one, and
  // sees this one next: detection asks it and stops reading the lines for that kind itself.
  if (const KindDetector* evidence = builder_->Evidence())
    detection_.Follow(KindOf(format), evidence);
}

void OnePass::ReadAgain(std::int64_t offset) {
  if (offset <= 0) return;
  // A reading of its own, so that the pass's blocks and buffer stay as they are.
  ListFile again;
  again.fs = list_.fs;
  again.name = list_.name;
  again.opened = list_.opened;
  again.lineEnd = list_.lineEnd;
  PollEvery keys(poll_);
  ReadListLines(again, 0, [&](std::string_view line, std::int64_t at) {
    keys.Step();
    if (at >= offset) return true;
    builder_->AddLine(line, at);
    return false;
  });
}

ListFormat OnePass::Finish(const ProgressFn& progress, const InterruptPoll& poll) {
  if (builder_) builder_->Finish();
  // Decided before the builder goes: detection may be asking its reader.
  const ListKind* kind = final_ ? detection_.Decided() : detection_.DecidedAtEnd();
  const ListFormat format = kind != nullptr ? FormatOf(*kind) : ListFormat::None;
  builder_.reset();
  if (format == lead_) return format;
  index_.clear();
  if (format != ListFormat::None) BuildDirIndex(list_, format, index_, progress, poll);
  return format;
}

}  // namespace

ListFormat DetectAndBuildIndex(ListFile& list, DirIndex& index, const ProgressFn& progress,
                               const InterruptPoll& poll) {
  OnePass pass(list, index, poll);
  PassOverList(
      list, index, progress, poll, [&](std::size_t directories) { return pass.Expect(directories); },
      [&](std::string_view line, std::int64_t offset) { return pass.Line(line, offset); });
  return pass.Finish(progress, poll);
}

}  // namespace kestrol
