#include "dialogs/tree_view.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/session.hpp"
#include "screen/draw.hpp"

namespace kestrol {

namespace {

constexpr char kRootLine[] = "   root";
constexpr std::size_t kLevelWidth = 5;
// Connector columns lie at 5i; beyond the 80th character no line has any.
constexpr int kMaxFixedLevel = static_cast<int>(kTextMax / kLevelWidth);

struct TreeLine {
  std::string text;
  std::string path;
};

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool IsConnector(char c) {
  return c == cp437::Vertical || c == cp437::TeeRight || c == cp437::CornerBL;
}

// Walking up from the last line, a column of level i ends at the first line that has no
// connector there: a 179 with nothing below is blanked and a 195 with nothing below is the
// last child.
void FixLastChildren(std::vector<TreeLine>& lines, int levels) {
  for (int i = 1; i <= std::min(levels, kMaxFixedLevel); ++i) {
    const std::size_t c = static_cast<std::size_t>(i) * kLevelWidth - 1;  // 0-based
    bool below = false;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      std::string& t = it->text;
      if (c >= t.size()) {
        below = false;
        continue;
      }
      if (!below && t[c] == cp437::Vertical) t[c] = ' ';
      if (!below && t[c] == cp437::TeeRight) t[c] = cp437::CornerBL;
      below = IsConnector(t[c]);
    }
  }
}

}  // namespace

std::string TreeLineText(std::string_view name, int depth) {
  std::string t = "    ";
  for (int i = 0; i < depth; ++i) {
    t += cp437::Vertical;
    t += "    ";
  }
  t += cp437::TeeRight;
  t.append(3, cp437::Horizontal);
  t += name;
  return t.substr(0, kTextMax);
}

void TreeView(TextScreen& s, const DirIndex& index, EntryList& entries, std::uint32_t& entryCount) {
  entryCount = 0;
  DrawBox(s, 23, 11, 34, 3);
  s.TextBackground(color::Red);
  s.TextColor(color::White);
  DrawEmptyBar(s, 25, 12);
  s.TextColor(color::LightBlue);
  ProgressBar bar(s, 25, 12, 1.0 + static_cast<double>(index.size()));

  std::vector<TreeLine> lines;
  lines.push_back({kRootLine, "/"});
  // The directories whose subtree the walk is in, root first. DirIndex keeps every subtree
  // together right after its top directory, so one pass visits the tree depth first: a record
  // outside the innermost open directory closes it, and a record one level below it is a
  // child that opens.
  std::vector<std::string> open{"/"};
  std::uint32_t visited = 1;
  bar.Update(visited);
  int levels = 0;
  for (const DirRecord& r : index) {
    const std::string_view path = r.Path.view();
    while (open.size() > 1 && !StartsWith(path, open.back())) open.pop_back();
    if (!StartsWith(path, open.back())) continue;
    const std::string_view rest = path.substr(open.back().size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) continue;  // the open directory's own record
    const int depth = static_cast<int>(open.size()) - 1;
    std::string child = open.back();
    child.append(rest.substr(0, slash + 1));
    lines.push_back({TreeLineText(rest.substr(0, slash), depth), child});
    open.push_back(std::move(child));
    bar.Update(++visited);
    levels = std::max(levels, depth + 1);
  }
  s.TextColor(color::Normal);
  FixLastChildren(lines, levels);
  for (TreeLine& l : lines) {
    ListEntry* e = entries.Append(l.text, EntryKind::Directory);
    e->TreePath = std::move(l.path);
    ++entryCount;
  }
  s.TextBackground(color::Black);
}

void TreeView(Session& session) {
  TreeView(session.screen, session.dirIndex, session.entries, session.EntryCount);
}

void JumpFromTree(const ListEntry& cursor, Text80& currentPath) {
  currentPath = cursor.TreePath.empty() ? std::string("/") : cursor.TreePath;
}

void RebuildPathHistory(std::string_view currentPath, NameList& history) {
  history.clear();
  // The texts between consecutive "/".
  std::size_t from = 1;
  for (std::size_t slash = currentPath.find('/', from); slash != std::string_view::npos;
       slash = currentPath.find('/', from)) {
    PushPath(currentPath.substr(from, slash - from), history);
    from = slash + 1;
  }
}

void JumpFromTree(Session& session, const ListEntry& cursor) {
  JumpFromTree(cursor, session.CurrentPath);
  RebuildPathHistory(session.CurrentPath.view(), session.pathHistory);
}

}  // namespace kestrol
