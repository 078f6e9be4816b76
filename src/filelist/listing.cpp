#include "filelist/listing.hpp"

#include "filelist/filespec.hpp"
#include "filelist/section_reader.hpp"
#include "model/byte_scan.hpp"
#include "model/text.hpp"
#include "model/view.hpp"

namespace kestrol {

namespace {

constexpr std::string_view kNameCleanup = "\n\r ";
constexpr std::string_view kTextCleanup = "\n\r";

// Description records show only with MultiLine on, as in a directory.
void AddTaggedView(EntryList& entries, const TagList& tags, bool multiLine,
                   const InterruptPoll& keys, std::uint32_t& entryCount) {
  PollEvery poll(keys);
  for (const TagRecord& t : tags) {
    poll.Step();
    if (!multiLine && t.Kind == EntryKind::Description) continue;
    // Each line carries its area, for the path line.
    entries.Append(t.Line.view(), t.Kind, EntryPaths::Tree(t.DirPath.view()), true, false);
    ++entryCount;
  }
}

void AddOldTaggedView(EntryList& entries, const FileSystem& fs, std::string_view dataDir,
                      const InterruptPoll& keys, std::uint32_t& entryCount) {
  const std::string path = fs.ResolveName(std::string(dataDir), "TAGGED.LST");
  if (!fs.FileExists(path)) return;
  PollEvery poll(keys);
  for (const std::string& line : fs.ReadTextLines(path, kTextMax, FileSystem::CtrlZ::Dropped)) {
    poll.Step();
    ++entryCount;
    entries.Append(line, EntryKind::File);
  }
}

// A hit's line carries its directory and, when known, its line's offset.
EntryPaths HitPaths(std::string_view dir, std::int64_t offset) {
  EntryPaths paths = EntryPaths::Tree(dir);
  if (offset >= 0) paths.LineOffset = offset;
  return paths;
}

// Each hit's file line with its continuation lines, as its own directory would show them
// (MultiLine, tags, TAGGED.LST marks), each carrying that directory; FileSpec does not apply:
// the search chose the lines.
void AddSearchView(EntryList& entries, const SearchResults& found, const TagList& tags,
                   const OldTagList& oldTags, const ListingOptions& opt,
                   std::uint32_t& entryCount) {
  PollEvery poll(opt.Poll);
  for (const SearchHit& hit : found.Hits) {
    poll.Step();
    bool prevMarked = false;
    ListEntry* file =
        entries.Append(hit.Line, EntryKind::File, HitPaths(hit.Dir.view(), hit.LineOffset),
                       IsTaggedLine(hit.Line, hit.Dir.view(), tags));
    ++entryCount;
    if (opt.CheckTaggedLst) MarkOldTagged(*file, oldTags, prevMarked);
    if (!opt.MultiLine) continue;
    for (const std::string& line : hit.Follow) {
      poll.Step();
      entries.Append(line, EntryKind::Description, EntryPaths::Tree(file->TreePath()),
                     IsTaggedDescription(hit.Line, hit.Dir.view(), line, tags), prevMarked);
      ++entryCount;
    }
  }
}

// A name the program's own ".." could be taken for, or one that would not be seen (empty or
// only blanks), is shown in quotes; the quotes show exactly what the list holds. Any other
// name is shown as it stands: `quoted` is left as it was.
std::string_view ShownDirName(std::string_view name, std::string& quoted) {
  if (name != ".." && name.find_first_not_of(' ') != std::string_view::npos) return name;
  // Appended piece by piece: GCC 12 at -O3 warns falsely on a literal + std::string here.
  quoted.assign(1, '"');
  quoted += name;
  quoted += '"';
  return quoted;
}

}  // namespace

void AddSubdirEntries(EntryList& entries, const DirIndex& index, std::string_view currentPath,
                      std::uint32_t& entryCount) {
  entryCount = 0;
  const bool atRoot = currentPath == "/";
  std::string quoted;  // a name shown in quotes (a million areas make a million names)
  // The index hands over the directory's own record and its direct subdirectories, in index
  // order, without walking the rest; the tests below hold for whatever else it hands over.
  index.ForEachListed(currentPath, [&](const DirRecord& r) {
    const std::string_view path = r.Path.view();
    if (!path.starts_with(currentPath)) return;
    if (path.size() == currentPath.size()) {
      // The directory's own record: the way up, which the root has none of.
      if (atRoot) return;
      entries.Append("..", EntryKind::Directory);
      ++entryCount;
      return;
    }
    std::string_view name = path.substr(currentPath.size());
    name.remove_suffix(1);  // the final "/"; an empty name is a component of its own
    if (name.find('/') != std::string_view::npos) return;
    entries.Append(ShownDirName(name, quoted), EntryKind::Directory,
                   EntryPaths::Subdirectory(name));
    ++entryCount;
  });
}

bool IsTaggedLine(std::string_view text, std::string_view dir, const TagList& tags) {
  return tags.HasFile(text, dir);
}

bool IsTaggedDescription(std::string_view fileLine, std::string_view dir, std::string_view text,
                         const TagList& tags) {
  return !fileLine.empty() && tags.HasDescription(fileLine, dir, text);
}

void MarkOldTagged(ListEntry& entry, const OldTagList& oldTags, bool& prevMarked) {
  char upper[kTextMax];  // FirstWordIn gives at most 80 characters
  if (oldTags.Contains(UpperText(FirstWordIn(entry.Text.view()), upper))) {
    entry.Marked = true;
    prevMarked = true;
  }
}

void AddFileEntries(EntryList& entries, const DirIndex& index, const TagList& tags,
                    const OldTagList& oldTags, ListFile& list, const ListingOptions& opt,
                    std::uint32_t& entryCount) {
  switch (ViewOfPath(opt.CurrentPath)) {
    case View::Tagged:
      AddTaggedView(entries, tags, opt.MultiLine, opt.Poll, entryCount);
      return;
    case View::History:
      AddOldTaggedView(entries, *list.fs, opt.DataDir, opt.Poll, entryCount);
      return;
    case View::Search:
      if (opt.Search != nullptr)
        AddSearchView(entries, *opt.Search, tags, oldTags, opt, entryCount);
      return;
    default:
      break;
  }
  const DirRecord* dir = index.Find(opt.CurrentPath);
  if (dir == nullptr || dir->Implied) return;

  bool prevMarked = false;
  bool include = true;
  std::string fileText;  // the file line shown last: its description lines follow its tag
  // The clean-up writes into buffers kept for the whole section, so a line allocates nothing
  // but its entry.
  char name[kTextMax];  // FirstWordIn gives at most 80 characters
  std::string cleaned;
  const FileSpecMatcher matcher(opt.FileSpec);
  // Nothing is tagged or in TAGGED.LST: no line needs a lookup.
  const bool anyTags = !tags.empty();
  const bool checkOld = opt.CheckTaggedLst && !oldTags.empty();
  ReadDirSections(list, index, *dir, opt.Format, opt.Poll, [&](const SectionLine& line) {
    const EntryKind kind =
        line.role == LineRole::Continuation ? EntryKind::Description : EntryKind::File;
    if (kind == EntryKind::File) {
      include = matcher.MatchesEverything() ||
                matcher.Match(RemoveChars(FirstWordIn(line.text), kNameCleanup, name)) == 0;
    } else if (!opt.MultiLine) {
      include = false;
    }
    if (!include) return;
    ++entryCount;
    std::string_view text = line.text;
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    if (HoldsLineBreak(text)) {
      if (cleaned.size() < text.size()) cleaned.resize(text.size());
      text = RemoveChars(text, kTextCleanup, cleaned.data());
    }
    if (kind == EntryKind::File && anyTags) fileText.assign(text);
    const bool tagged =
        anyTags && (kind == EntryKind::File ? IsTaggedLine(text, opt.CurrentPath, tags)
                                            : IsTaggedDescription(fileText, opt.CurrentPath, text, tags));
    ListEntry* e = entries.Append(text, kind, EntryPaths::AtLine(line.offset), tagged, false);
    if (prevMarked && kind == EntryKind::Description) {
      e->Marked = true;
    } else {
      prevMarked = false;
    }
    if (checkOld && kind == EntryKind::File) MarkOldTagged(*e, oldTags, prevMarked);
  });
}

}  // namespace kestrol
