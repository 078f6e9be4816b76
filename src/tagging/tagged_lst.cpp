#include "tagging/tagged_lst.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/text.hpp"

namespace kestrol {

namespace {

constexpr std::array<const char*, 7> kDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::size_t kNameColumns = 41;

// The text up to and including its first blank; a text without one is returned whole.
std::string_view CutAfterBlank(std::string_view text) {
  const auto blank = text.find(' ');
  return blank == std::string_view::npos ? text : text.substr(0, blank + 1);
}

// A name counts as listed when some node that holds a blank, cut after that blank, equals it:
// OldTagList keeps its nodes so cut in a set, and `written` holds the names of this update
// that qualify, so each test costs constant time.
bool Listed(const std::string& name, const OldTagList& oldTags,
            const std::unordered_set<std::string>& written) {
  return oldTags.ContainsCut(name) || written.contains(name);
}

// The names of TAGGED.LST's lines in `bytes`, as OldTagList keeps them; with a list name,
// of the lines that record it only.
std::vector<std::string> NamesOfLines(std::string_view bytes, std::string_view listName = {}) {
  std::vector<std::string> names;
  const std::string tail = " - " + std::string(listName);
  // A line recording a long list name reaches past the names' 80 columns.
  const std::size_t width = listName.empty() ? kTextMax : kTextMax + tail.size() + 64;
  for (const std::string& line : FileSystem::TextLines(bytes, width, FileSystem::CtrlZ::Dropped)) {
    if (listName.empty()) {
      names.emplace_back(CutAfterBlank(line));
    } else if (line.ends_with(tail)) {
      names.emplace_back(CutAfterBlank(std::string_view(line).substr(0, kTextMax)));
    }
  }
  return names;
}

// BuildTaggedLstUpdate, with `written` holding names listed besides OldTagList's (as cut after
// their blank).
TaggedLstUpdate BuildUpdate(const TagList& tags, const OldTagList& oldTags,
                            std::unordered_set<std::string> written, std::string_view listName,
                            const Date& date, const ProgressFn& progress,
                            const FetchedFn& fetched) {
  const std::string tail = DateText(date) + " - " + std::string(listName) + "\r\n";
  TaggedLstUpdate out;
  int files = 0;
  if (progress) {
    for (const TagRecord& r : tags) files += r.Kind != EntryKind::Description;
  }
  int done = 0;
  for (const TagRecord& r : tags) {
    if (r.Kind == EntryKind::Description) continue;
    ++done;
    if (progress) progress(done, files);
    if (fetched && !fetched(r)) continue;
    // Compared and kept as it is written, so that the next start reads back the same name.
    const std::string name = VisibleText(UpperText(FirstWord(r.Line.view())));
    if (Listed(name, oldTags, written)) continue;
    out.names.push_back(name);
    // A name without a blank matches nothing, not even itself written a moment ago.
    if (name.find(' ') != std::string::npos) written.insert(name);
    std::string field = name;
    if (field.empty() || field.back() != ' ') field += ' ';
    if (field.size() < kNameColumns) field.append(kNameColumns - field.size(), ' ');
    out.text += field;
    out.text += tail;
  }
  return out;
}

}  // namespace

void LoadTaggedLst(OldTagList& oldTags, const FileSystem& fs, const std::string& dataDir,
                   std::string_view listName) {
  oldTags.SetOnlyList(std::string(listName));
  const std::string path = fs.ResolveName(dataDir, "tagged.lst");
  if (!fs.FileExists(path)) return;
  const std::string bytes = fs.ReadBytes(path, static_cast<std::size_t>(-1));
  for (const std::string& name : NamesOfLines(bytes, listName)) oldTags.emplace_back(name);
  FileSystem::SeenPart seen = FileSystem::SeenOf(bytes);
  oldTags.SetSeen(seen.bytes, std::move(seen.end));
}

std::string DateText(const Date& date) {
  const char* day = kDays[static_cast<std::size_t>(std::clamp(date.weekday, 0, 6))];
  const char* month = kMonths[static_cast<std::size_t>(std::clamp(date.month, 1, 12) - 1)];
  return std::string(day) + " " + std::to_string(date.day) + " " + month + " " +
         std::to_string(date.year);
}

TaggedLstUpdate BuildTaggedLstUpdate(const TagList& tags, const OldTagList& oldTags,
                                     std::string_view listName, const Date& date,
                                     const ProgressFn& progress, const FetchedFn& fetched) {
  return BuildUpdate(tags, oldTags, {}, listName, date, progress, fetched);
}

void AppendTaggedLst(const TagList& tags, OldTagList& oldTags, std::string_view listName,
                     const FileSystem& fs, const std::string& dataDir, const Clock& clock,
                     const ProgressFn& progress, const FetchedFn& fetched,
                     std::chrono::milliseconds lockWait) {
  const Date today = clock.Today();
  TaggedLstUpdate update = BuildTaggedLstUpdate(tags, oldTags, listName, today, progress, fetched);
  // What another session added can only leave more out: with nothing to add, the file is not
  // touched (nor made).
  if (update.text.empty()) return;
  // Under the file's lock: what another session appended since this one read the file is
  // listed too, then this session's lines go after it. OldTagList takes both only once the
  // lines are on the disk.
  std::vector<std::string> others;
  FileSystem::SeenPart now = fs.AppendFile(
      fs.ResolveName(dataDir, "TAGGED.LST"), {oldTags.SeenBytes(), oldTags.SeenEnd()},
      [&](const FileSystem::FileTail& tail) {
        if (tail.bytes.empty()) return update.text;
        others = NamesOfLines(tail.bytes, oldTags.OnlyList());
        std::unordered_set<std::string> listed;
        for (const std::string& n : others)
          if (n.find(' ') != std::string::npos) listed.insert(n);
        update = BuildUpdate(tags, oldTags, std::move(listed), listName, today, progress, fetched);
        return update.text;
      },
      lockWait);
  for (const std::string& n : others) oldTags.emplace_back(n);
  for (const std::string& n : update.names) oldTags.emplace_back(n);
  oldTags.SetSeen(now.bytes, std::move(now.end));
}

}  // namespace kestrol
