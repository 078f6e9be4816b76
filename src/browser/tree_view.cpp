#include "browser/tree_view.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "browser/views.hpp"
#include "platform/interrupt_poll.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"
#include "screen/text_encoding.hpp"

namespace kestrol {

namespace {

constexpr char kRootLine[] = "   root";

// The tree's lines as the walk meets them: each a directory below the innermost open one, which
// it opens in turn. DirIndex keeps every subtree together right after its top directory, so one
// pass visits the tree depth first: a record outside the innermost open directory closes it,
// and a record one level below it is a child that opens. f(name, path, depth) is told each
// line; the path is a beginning of the record's own, so it lives in the index.
template <class F>
void WalkTree(const DirIndex& index, F&& f) {
  // The paths of the open directories, the root first; at most one per two characters of a
  // path, so they fit in a fixed stack.
  std::string_view open[kDirPathMax + 1];
  std::size_t depth = 0;  // open directories below the root
  open[0] = "/";
  for (const DirRecord& r : index) {
    const std::string_view path = r.Path.view();
    while (depth > 0 && !path.starts_with(open[depth])) --depth;
    if (!path.starts_with(open[depth])) continue;
    const std::string_view rest = path.substr(open[depth].size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) continue;  // the open directory's own record
    const std::string_view child = path.substr(0, open[depth].size() + slash + 1);
    f(rest.substr(0, slash), child, depth);
    open[++depth] = child;
  }
}

// Room for a tree line before its cut: the columns stop at 80 characters, the name may go on.
constexpr std::size_t kLineRoom = 2 * kTextMax + 8;

// A tree line's text, written to `line` (kLineRoom bytes) and cut at 80 characters: the columns
// of its ancestors (goesOn, bit k for the ancestor of depth k), its corner, and its name.
std::string_view LineText(std::string_view name, std::size_t depth, std::uint64_t goesOn, bool last,
                          char* line) {
  std::size_t n = 0;
  std::memset(line, ' ', 4);
  n += 4;
  for (std::size_t k = 0; k < depth && n < kTextMax; ++k) {
    line[n] = (goesOn >> k & 1) != 0 ? static_cast<char>(cp437::Vertical) : ' ';
    std::memset(line + n + 1, ' ', 4);
    n += 5;
  }
  if (n < kTextMax) {
    line[n] = static_cast<char>(last ? cp437::CornerBL : cp437::TeeRight);
    std::memset(line + n + 1, static_cast<unsigned char>(cp437::Horizontal), 3);
    n += 4;
    std::memcpy(line + n, name.data(), std::min(name.size(), kTextMax));
    n += std::min(name.size(), kTextMax);
  }
  return {line, std::min(n, kTextMax)};
}

// The box and its empty bar, the bar's colours left set.
void DrawTreeBox(TextScreen& s, bool stoppable) {
  const BoxPlace box = s.geometry().TreeBox();
  DrawBox(s, box);
  if (stoppable) DrawTitle(s, box.left + box.width - 15, box.top + box.height - 1, " Esc stops ");
  s.TextBackground(color::Red);
  s.TextColor(color::White);
  DrawEmptyBar(s, s.geometry().TreeBar());
  s.TextColor(color::LightBlue);
}

// Every few thousand lines of the walk: a break key ends the program; in a box that may stop,
// an Esc stops the walk.
void PollTreeWalk(TextScreen& s, bool stoppable) {
  if (!stoppable) {
    s.PollKeys();
    return;
  }
  if (!s.TakeKey(key::Esc.code())) return;
  s.TextColor(color::Normal);
  s.TextBackground(color::Black);
  throw LoadStopped{};
}

}  // namespace

void TreeView(TextScreen& s, const DirIndex& index, EntryList& entries, std::uint32_t& entryCount,
              bool stoppable) {
  entryCount = 0;
  DrawTreeBox(s, stoppable);
  ProgressBar bar(s, s.geometry().TreeBar(), 1.0 + static_cast<double>(index.size()));

  // First the depth of every line, then, walking up from the last line, its connectors: below
  // tells for each depth k whether a line of depth k has been passed since the last line
  // shallower than k, that is whether the directory of depth k above has a later sibling. Its
  // own column goes on exactly then, and a line is its parent's last child when none of its
  // depth follows. Each line keeps its depth and then, in its place, its connector bits; only
  // those of the first sixteen depths show, as the 80 characters end before the column of the
  // seventeenth.
  std::vector<std::uint16_t> lines;
  lines.reserve(index.size());  // at most a line per record
  WalkTree(index, [&](std::string_view, std::string_view, std::size_t depth) {
    lines.push_back(static_cast<std::uint16_t>(depth));
  });
  // Depths past the sixteenth count as the seventeenth: what they would set is never shown,
  // and a path of 80 characters can be 80 levels deep, too deep for the shifts of one word.
  constexpr std::size_t kShownDepths = 16;
  std::uint64_t below = 0;
  for (std::size_t i = lines.size(); i-- > 0;) {
    const std::size_t d = std::min<std::size_t>(lines[i], kShownDepths);
    // The bits of depths 0 to d-1 are the ancestors' columns, bit d is set when a later
    // sibling follows.
    lines[i] = static_cast<std::uint16_t>(below & ((std::uint64_t{2} << d) - 1));
    below = (below & ((std::uint64_t{1} << d) - 1)) | std::uint64_t{1} << d;
  }

  entries.Append(kRootLine, EntryKind::Directory, EntryPaths::Tree("/"));
  ++entryCount;
  std::uint32_t visited = 1;
  bar.Update(visited);
  double due = bar.NextDue();
  std::size_t i = 0;
  char text[kLineRoom];
  WalkTree(index, [&](std::string_view name, std::string_view path, std::size_t depth) {
    const std::uint64_t bits = lines[i++];
    // Past the sixteenth depth no corner shows, and the bit would lie past the word.
    const bool last = depth >= kShownDepths || (bits >> depth & 1) == 0;
    const std::string shown = ToCp437(name, s.text_encoding());
    entries.Append(LineText(shown, depth, bits, last, text), EntryKind::Directory,
                   EntryPaths::Tree(path));
    ++entryCount;
    if (++visited >= due) {
      bar.Update(visited);
      due = bar.NextDue();
    } else if (visited % kPollSteps == 0) {
      PollTreeWalk(s, stoppable);  // the bar is told only when a cell is due
    }
  });
  s.TextColor(color::Normal);
  s.TextBackground(color::Black);
}

}  // namespace kestrol
