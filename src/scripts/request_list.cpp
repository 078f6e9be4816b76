#include "scripts/request_list.hpp"

#include <unordered_set>

#include "model/text.hpp"

namespace kestrol {

namespace {

bool PlainChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~.").find(c) != std::string_view::npos;
}

}  // namespace

bool IsRequestName(std::string_view name) {
  if (name.empty() || name.size() > 12 || name[0] == '-' || name[0] == '.') return false;
  for (char c : name) {
    if (!PlainChar(c)) return false;
  }
  return true;
}

std::string RequestListName(std::string_view listName) {
  const std::size_t dot = listName.rfind('.');
  if (dot != std::string_view::npos && dot > 0) listName = listName.substr(0, dot);
  std::string base;
  for (char c : listName) base += PlainChar(c) && c != '.' ? c : '_';
  if (base.find_first_not_of('_') == std::string::npos) base = "FILES";
  return base + ".REQ";
}

namespace {

// The request list into `text`; returns how many files were left out.
int MakeRequestList(const TagList& tags, const ProgressFn& progress, TextOut& text) {
  int leftOut = 0;
  std::unordered_set<std::string> written;
  const auto total = static_cast<double>(tags.size());
  int done = 0;
  for (const TagRecord& r : tags) {
    if (r.Kind == EntryKind::File) {
      std::string name = FirstWord(r.Line.view());
      if (!name.empty() && name.back() == ' ') name.pop_back();
      if (!IsRequestName(name)) {
        ++leftOut;
      } else if (written.insert(name).second) {
        text += name;
        text += "\r\n";
      }
    }
    ++done;
    if (progress) progress(done, total);
  }
  return leftOut;
}

}  // namespace

RequestOutput BuildRequestList(const TagList& tags, const ProgressFn& progress) {
  RequestOutput out;
  out.text = MadeText([&](TextOut& text) { out.leftOut = MakeRequestList(tags, progress, text); });
  return out;
}

RequestWritten WriteRequestList(const TagList& tags, std::string_view listName,
                                const FileSystem& fs, const std::string& dir,
                                const ProgressFn& progress) {
  const std::string path = fs.ResolveName(dir, RequestListName(listName));
  int leftOut = 0;
  fs.ReplaceFile(path, [&](TextOut& text) { leftOut = MakeRequestList(tags, progress, text); });
  const std::size_t slash = path.rfind('/');
  return {slash == std::string::npos ? path : path.substr(slash + 1), leftOut};
}

}  // namespace kestrol
