#include "dialogs/tree_view.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "screen/draw.hpp"

namespace kestrol {

namespace {

constexpr char kRootLine[] = "   root";

struct TreeLine {
  std::string name;
  int depth;  // -1 for the root line
  std::string path;
};

}  // namespace

std::string TreeLineText(std::string_view name, const std::vector<bool>& ancestorsGoOn, bool last) {
  std::string t = "    ";
  for (const bool goesOn : ancestorsGoOn) {
    t += goesOn ? cp437::Vertical : ' ';
    t += "    ";
  }
  t += last ? cp437::CornerBL : cp437::TeeRight;
  t.append(3, cp437::Horizontal);
  t += name;
  return t.substr(0, kTextMax);
}

void TreeView(TextScreen& s, const DirIndex& index, EntryList& entries, std::uint32_t& entryCount) {
  entryCount = 0;
  DrawBox(s, s.geometry().TreeBox());
  s.TextBackground(color::Red);
  s.TextColor(color::White);
  DrawEmptyBar(s, s.geometry().TreeBar());
  s.TextColor(color::LightBlue);
  ProgressBar bar(s, s.geometry().TreeBar(), 1.0 + static_cast<double>(index.size()));

  std::vector<TreeLine> lines;
  lines.push_back({kRootLine, -1, "/"});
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
    while (open.size() > 1 && !path.starts_with(open.back())) open.pop_back();
    if (!path.starts_with(open.back())) continue;
    const std::string_view rest = path.substr(open.back().size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) continue;  // the open directory's own record
    const int depth = static_cast<int>(open.size()) - 1;
    std::string child = open.back();
    child.append(rest.substr(0, slash + 1));
    lines.push_back({std::string(rest.substr(0, slash)), depth, child});
    open.push_back(std::move(child));
    bar.Update(++visited);
    levels = std::max(levels, depth + 1);
  }
  s.TextColor(color::Normal);

  // The connectors from the tree itself, walking up from the last line: below[k] tells whether
  // a line of depth k has been passed since the last line shallower than k, that is whether the
  // directory of depth k above has a later sibling. Its own column goes on exactly then.
  std::vector<std::string> texts(lines.size());
  std::vector<bool> below(static_cast<std::size_t>(levels), false);
  for (std::size_t i = lines.size(); i-- > 1;) {
    const auto d = static_cast<std::size_t>(lines[i].depth);
    texts[i] = TreeLineText(
        lines[i].name, std::vector<bool>(below.begin(), below.begin() + lines[i].depth), !below[d]);
    below[d] = true;
    std::fill(below.begin() + lines[i].depth + 1, below.end(), false);
  }
  texts[0] = kRootLine;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ListEntry* e = entries.Append(texts[i], EntryKind::Directory);
    e->TreePath = std::move(lines[i].path);
    ++entryCount;
  }
  s.TextBackground(color::Black);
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

}  // namespace kestrol
