// Tags lines of an arbitrary list and writes every script dialect, SCRIPT.ion and the TAGGED.LST
// lines from them. Whatever the list holds, every add line written must carry only a name (and,
// on a BBBS board, a directory) of the safe characters, and the sent strings must stay closed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "scripts/script_ion.hpp"
#include "scripts/script_writer.hpp"
#include "tagging/tag_list.hpp"
#include "tagging/tagged_lst.hpp"

using namespace kestrol;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

constexpr std::string_view kPrefixes[] = {"send ",   "transmit (", "sendLW (",
                                          "cputs (", "send ",      "transmit "};

void CheckScript(const ScriptOutput& out, int comProgram, ListFormat format, int files) {
  const std::string_view prefix = kPrefixes[comProgram - 1];
  int adds = 0;
  std::size_t pos = 0;
  const std::string& s = out.text;
  while (pos < s.size()) {
    const std::size_t end = s.find("\r\n", pos);
    Check(end != std::string::npos);
    const std::string_view line(s.data() + pos, end - pos);
    pos = end + 2;
    for (unsigned char c : line) Check(c >= 32 && c != 127 && c != 255);
    if (line.substr(0, prefix.size()) != prefix) continue;
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    Check(open == prefix.size() && close > open);
    const std::string_view text = line.substr(open + 1, close - open - 1);
    Check(text.find('"') == std::string_view::npos);
    if (text.substr(0, 4) != "add ") {
      Check(text.find('^') >= text.size() - 2);
      continue;
    }
    ++adds;
    Check(text.size() >= 6 && text.substr(text.size() - 2) == "^M");
    std::string_view target = text.substr(4, text.size() - 6);
    if (!target.empty() && target.back() == ' ') target.remove_suffix(1);
    std::string_view name = target;
    if (format == ListFormat::BBBS) {
      const std::size_t slash = target.rfind('/');
      Check(slash != std::string_view::npos);
      Check(IsScriptSafePath(target.substr(0, slash + 1)));
      name = target.substr(slash + 1);
    }
    Check(IsScriptSafeName(name));
  }
  Check(adds + out.leftOut == files);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const ListFormat format = static_cast<ListFormat>(1 + data[0] % 4);
  const std::uint8_t mode = data[1];
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

  // Lines of the list; a line starting with a blank continues the file line above it. Every
  // other file line is tagged (or each one, by the mode), and some in a directory of their own
  // taken from the line before it.
  std::vector<std::string_view> lines;
  for (std::size_t pos = 0; pos <= rest.size() && lines.size() < 400;) {
    const std::size_t end = std::min(rest.find('\n', pos), rest.size());
    lines.push_back(rest.substr(pos, end - pos));
    pos = end + 1;
  }
  TagList tags;
  std::uint32_t group = 0;
  bool tagging = false;
  int files = 0;
  std::string dir = "/";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view l = lines[i];
    if (!l.empty() && l[0] == ' ') {
      if (tagging && (mode & 1)) AppendTag(tags, dir, l, EntryKind::Description, group);
      continue;
    }
    tagging = (mode & 2) || i % 2 == 0;
    if (l.size() > 1 && l[0] == '/') {
      // A board directory, as the browser's paths are: it begins and ends with "/".
      dir = std::string(l.substr(0, 78)) + "/";
      continue;
    }
    if (!tagging) continue;
    group = AppendTag(tags, dir, l, EntryKind::File);
    ++files;
  }
  for (int p = 1; p <= 6; ++p) CheckScript(BuildScript(tags, p, format), p, format, files);
  BuildScriptIon(tags, format, mode & 4);
  BuildTaggedLstUpdate(tags, OldTagList{"A ", "B"}, rest.substr(0, 40), Date{});
  // Untagging every file leaves no description behind.
  while (!tags.empty()) {
    const std::size_t before = tags.size();
    const TagRecord& first = tags.front();
    if (first.Kind == EntryKind::Description) {
      tags.pop_front();
    } else {
      RemoveTag(tags, std::string(first.Line.view()), first.DirPath.view());
    }
    Check(tags.size() < before);
  }
  return 0;
}
