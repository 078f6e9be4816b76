// Tags lines of an arbitrary list and writes every script dialect (or, for a kind without board
// commands, the request list), SCRIPT.ion and the TAGGED.LST lines from them. Whatever the list
// holds, the add lines written must be exactly those of the files whose name (and, on a BBBS board,
// directory) the rule below allows, in tag order, every sent string must stay closed, and
// TAGGED.LST must get only names the script fetches.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kinds/registry.hpp"
#include "model/records.hpp"
#include "model/text.hpp"
#include "scripts/request_list.hpp"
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

// The rule, restated apart from the writer's table: letters, digits, bytes 128-254 and
// ! # ( ) + , - . = @ [ ] _ { } ~ in every dialect; $ and ' too outside ZOC and LiveWire (1, 3);
// no "$(" or "${"; '/' in paths only.
bool RuleChars(std::string_view text, int comProgram, bool path) {
  const bool rexx = comProgram == 1 || comProgram == 3;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool ok =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        (c >= 128 && c <= 254) ||
        std::string_view("!#()+,-.=@[]_{}~").find(static_cast<char>(c)) != std::string_view::npos ||
        (!rexx && (c == '$' || c == '\'')) || (path && c == '/');
    if (!ok) return false;
    if (c == '$' && i + 1 < text.size() && (text[i + 1] == '(' || text[i + 1] == '{')) return false;
  }
  return true;
}

bool Dots(std::string_view s) {
  return !s.empty() && s.find_first_not_of('.') == std::string_view::npos;
}

bool RuleName(std::string_view name, int comProgram) {
  return !name.empty() && name[0] != '-' && !Dots(name) && RuleChars(name, comProgram, false);
}

bool RulePath(std::string_view path, int comProgram) {
  if (path.empty() || path.front() != '/' || path.back() != '/') return false;
  std::size_t start = 1;
  while (start < path.size()) {
    const std::size_t end = path.find('/', start);
    if (Dots(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return RuleChars(path, comProgram, true);
}

// A request list's name, restated: 1 to 12 letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ .,
// not beginning with '-' or '.'.
bool RuleRequest(std::string_view name) {
  if (name.empty() || name.size() > 12 || name[0] == '-' || name[0] == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    std::string_view("!#$%&'()-@^_`{}~.").find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

// The text of the add line the rule allows for this file record, or nothing; for a kind that
// writes a request list, the name it requests.
std::optional<std::string> RuleAdd(const TagRecord& r, int comProgram, ListFormat format) {
  std::string word = FirstWord(r.Line.view());
  std::string_view name = word;
  if (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (KindOf(format).requestList) {
    if (!RuleRequest(name)) return std::nullopt;
    return std::string(name);
  }
  if (!RuleName(name, comProgram)) return std::nullopt;
  if (format != ListFormat::BBBS) return "add " + word + "^M";
  if (!RulePath(r.DirPath.view(), comProgram)) return std::nullopt;
  return "add " + std::string(r.DirPath.view()) + word + "^M";
}

void CheckScript(const ScriptOutput& out, const TagList& tags, int comProgram, ListFormat format) {
  const std::string_view prefix = kPrefixes[comProgram - 1];
  std::vector<std::string> adds;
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
    adds.emplace_back(text);
  }
  std::vector<std::string> want;
  int files = 0;
  for (const TagRecord& r : tags) {
    if (r.Kind == EntryKind::Description) continue;
    ++files;
    if (auto add = RuleAdd(r, comProgram, format)) want.push_back(*add);
  }
  Check(adds == want);
  Check(out.leftOut == files - static_cast<int>(want.size()));
}

// The request list: the names the rule allows, each once, in tag order, one a line.
void CheckRequestList(const TagList& tags, ListFormat format) {
  const RequestOutput out = BuildRequestList(tags);
  std::string want;
  std::vector<std::string> written;
  int leftOut = 0;
  for (const TagRecord& r : tags) {
    if (r.Kind == EntryKind::Description) continue;
    const std::optional<std::string> name = RuleAdd(r, 1, format);
    if (!name) {
      ++leftOut;
    } else if (std::find(written.begin(), written.end(), *name) == written.end()) {
      written.push_back(*name);
      want += *name + "\r\n";
    }
  }
  Check(out.text == want);
  Check(out.leftOut == leftOut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const ListFormat format = static_cast<ListFormat>(1 + data[0] % Kinds().size());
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
  }
  if (KindOf(format).requestList) {
    CheckRequestList(tags, format);
  } else {
    for (int p = 1; p <= 6; ++p) CheckScript(BuildScript(tags, p, format), tags, p, format);
  }
  BuildScriptIon(tags, format, mode & 4);
  // TAGGED.LST takes only the names that the chosen dialect's script fetches.
  const int dialect = 1 + (mode >> 3) % 6;
  std::vector<std::string> fetched;
  for (const TagRecord& r : tags) {
    if (r.Kind == EntryKind::File && RuleAdd(r, dialect, format))
      fetched.push_back(UpperText(FirstWord(r.Line.view())));
  }
  const TaggedLstUpdate update =
      BuildTaggedLstUpdate(tags, OldTagList{"A ", "B"}, rest.substr(0, 40), Date{}, {},
                           [&](const TagRecord& r) { return AddLineAllowed(r, format, dialect); });
  for (const std::string& n : update.names)
    Check(std::find(fetched.begin(), fetched.end(), n) != fetched.end());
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
