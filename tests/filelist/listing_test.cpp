/*
 * Checks what a directory view holds by writing small list files to a temporary directory,
 * indexing them with BuildDirIndex and flattening the resulting entries to strings. The order is
 * fixed: the index has to exist first, then AddSubdirEntries puts the directories into an
 * EntryList and sets the count, then AddFileEntries appends file and description lines and raises
 * that same count. Tags and old tags are handed in at each view, so a test can change them between
 * two views of one list. The last test runs the same calls on the sample lists, after
 * ReadListFormat has named their kind.
 */
#include "filelist/listing.hpp"

#include <gtest/gtest.h>

#include "filelist/dir_index.hpp"
#include "filelist/format.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

// A list file (and room for TAGGED.LST) in a fresh directory, indexed as `format`.
class Board {
 public:
  // Each line gets `eol` appended, so the default gives CR LF files; tests that place CRs
  // themselves pass "\n", which leaves their own CRs as the only ones in the file.
  Board(ListFormat format, const std::vector<std::string>& lines, const char* eol = "\r\n")
      : format_(format) {
    // The list keeps a pointer to the member fs_, so it has to be set before BuildDirIndex reads
    // through it, and a Board has to stay where it was built.
    list_.fs = &fs_;
    std::string content;
    for (const auto& l : lines) content += l + eol;
    list_.name = dir_.Write("LIST.TXT", content);
    BuildDirIndex(list_, format, index_);
  }

  // Lands in the directory that View passes as DataDir, which is how a test supplies TAGGED.LST
  // after the list is already indexed.
  void Write(const std::string& name, const std::string& content) { dir_.Write(name, content); }

  // The view of `path` as "kind text" lines, with T for tagged and M for marked.
  std::vector<std::string> View(const std::string& path, ListingOptions opt = {}) {
    EntryList entries;
    opt.CurrentPath = path;
    opt.Format = format_;
    opt.DataDir = dir_.path();
    // A deliberately wrong start value: AddSubdirEntries has to set the count, not add to it. With
    // one entry, adding would give 100 and the size check below would fail.
    count = 99;
    AddSubdirEntries(entries, index_, path, count);
    AddFileEntries(entries, index_, tags, oldTags, list_, opt, count);
    std::vector<std::string> out;
    // The entries form a ring closed by Head(), which is no entry itself; reaching it again ends
    // the walk, and an empty list ends it at once.
    for (ListEntry* e = entries.First(); e != entries.Head(); e = e->Next) {
      // The number is the EntryKind value: 3 for a directory, 2 for a file line, 1 for a
      // description line. The expected views below are written in these digits.
      out.push_back(std::to_string(static_cast<int>(e->Kind)) + (e->Tagged ? "T" : "") +
                    (e->Marked ? "M" : "") + " " + e->Text.str());
    }
    EXPECT_EQ(count, out.size()) << "EntryCount counts every entry";
    // The list is expected to be open after a view of a board directory, even an unknown one; the
    // two tagged paths are exempt from this check.
    EXPECT_TRUE(list_.file.is_open() || path == kYourTaggedPath || path == kOldTaggedPath);
    return out;
  }

  // The directory entries of `path` as "text|component", "-" for an entry without one.
  std::vector<std::string> Dirs(const std::string& path) {
    // No file entries are added here, so `count` afterwards is the number of directory entries
    // alone, which a test reads back.
    EntryList entries;
    AddSubdirEntries(entries, index_, path, count);
    std::vector<std::string> out;
    for (ListEntry* e = entries.First(); e != entries.Head(); e = e->Next)
      out.push_back(e->Text.str() + "|" + std::string(e->DirName().value_or("-")));
    return out;
  }

  // Public so that tests can fill them between construction and View; the index does not depend on
  // them.
  TagList tags;
  OldTagList oldTags;
  std::uint32_t count = 0;

 private:
  // Members are destroyed in reverse order, so the list, which may still hold its file open, goes
  // before both the FileSystem it points to and the directory the file lies in.
  testing::TempDir dir_;
  ListFormat format_;
  FileSystem fs_;
  ListFile list_;
  DirIndex index_;
};

using View = std::vector<std::string>;

// The start of a Maximus header line up to the area's name, which tests append directly: kMax +
// "UTIL  x" is indexed as /UTIL/. It is a std::string so that + works with literals.
const std::string kMax = "\xB3 #";

TEST(AddSubdirEntries, RootSubdirectoriesAndVirtualDirectories) {
  Board b(ListFormat::BBBS, {"Directory: /a/b/c/ ", "Directory: /z/ ", "Directory: /a/d/ "});
  // Subdirectories come in list order, with /a/b/c/ and /a/d/ giving a single "a"; the virtual
  // directories follow them, and the root has no "..".
  EXPECT_EQ(b.View("/"), (View{"3 a", "3 z", "3 Your.Tagged.Files", "3 Old.Tagged.Files"}));
  // /a/ and /a/b/ are implied: ".." and their subdirectories, no file lines.
  EXPECT_EQ(b.View("/a/"), (View{"3 ..", "3 b", "3 d"}));
  EXPECT_EQ(b.View("/a/b/"), (View{"3 ..", "3 c"}));
  // A path without a record gives no entries, not even "..", and the count has to drop from 99 to
  // 0.
  EXPECT_EQ(b.View("/nowhere/"), View{});
}

// Only the directory's own record gives the way up; a subdirectory the list names "..", a
// blank or nothing is shown in quotes and carries its real component to enter by.
TEST(AddSubdirEntries, DirectoriesNamedDotDotOrBlankKeepTheirComponent) {
  Board b(ListFormat::BBBS, {"Directory: /../ ", "Directory: /a/ ", "Directory: /a/../ ",
                             "Directory: /a/ / ", "Directory: /a/   / ", "Directory: /a// ",
                             "Directory: /a/.../ ", "Directory: /a/ b / "});
  EXPECT_EQ(b.Dirs("/"), (View{"\"..\"|..", "a|a", "Your.Tagged.Files|Your.Tagged.Files",
                               "Old.Tagged.Files|Old.Tagged.Files"}));
  // The first ".." has no component and leads up; the quoted one has the component ".." and leads
  // into /a/../. An empty component prints nothing after the bar, which differs from "-".
  EXPECT_EQ(b.Dirs("/a/"),
            (View{"..|-", "\"..\"|..", "\" \"| ", "\"   \"|   ", "\"\"|", "...|...", " b | b "}));
  EXPECT_EQ(b.count, 7u);
  // The path is taken literally and not folded to the root: /a/../ is a directory of its own, with
  // its own way up.
  EXPECT_EQ(b.Dirs("/a/../"), View{"..|-"});
}

// The first lines a section skips, the columns it removes and where it ends, for each kind.
TEST(AddFileEntries, SectionsOfEachKind) {
  // Lines named S2, S3 and so on fill the places a section skips, so one of them in a view would
  // mean that the skip is too short. In the case of the lone CR, "  X" and its CR lose three
  // columns, just the CR is left, and AFTER.ZIP is not reached.
  struct Case {
    const char* name;
    ListFormat f;
    // Without line ends: Board adds CR LF, so "" stands for a line that holds nothing but those
    // two.
    std::vector<std::string> lines;
    std::string path;
    View want;
  } cases[] = {
      {"BBBS: lines 2-4 skipped, an empty line kept going, Total ends",
       ListFormat::BBBS,
       {"Directory: /a/ ", " S2", " S3", " S4", " ONE.ZIP  1k First", "", " TWO.ZIP  2k Second",
        "Total 2 files", " AFTER.ZIP"},
       "/a/",
       {"3 ..", "2 ONE.ZIP  1k First", "2 TWO.ZIP  2k Second"}},
      {"BBBS: the next header ends the section",
       ListFormat::BBBS,
       {"Directory: /a/ ", " S2", " S3", " S4", " ONE.ZIP", "Directory: /b/ ", " S2", " S3", " S4",
        " B.ZIP"},
       "/a/",
       {"3 ..", "2 ONE.ZIP"}},
      {"BBBS: 'Direc' alone ends it too",
       ListFormat::BBBS,
       {"Directory: /a/ ", " S2", " S3", " S4", " ONE.ZIP", "Direction", " TWO.ZIP"},
       "/a/",
       {"3 ..", "2 ONE.ZIP"}},
      {"MBBS: line 8 first, 3 columns removed, an empty line ends",
       ListFormat::MBBS,
       {"          Directory: A    x", "S2", "S3", "S4", "S5", "S6", "S7", "   ONE.ZIP  1k",
        "      indented is still a file line", "", "   AFTER.ZIP"},
       "/A/",
       {"3 ..", "2 ONE.ZIP  1k", "2    indented is still a file line"}},
      {"MBBS: a CR alone after removal ends",
       ListFormat::MBBS,
       {"          Directory: A    x", "S2", "S3", "S4", "S5", "S6", "S7", "   ONE.ZIP", "  X",
        "   AFTER.ZIP"},
       "/A/",
       {"3 ..", "2 ONE.ZIP"}},
      {"Maximus: line 7 first, nothing removed, a blank first column continues",
       ListFormat::Maximus,
       {kMax + "UTIL  Utilities", "S2", "S3", "S4", "S5", "S6", "ONE.ZIP  1k", "  more of one", "",
        "AFTER.ZIP"},
       "/UTIL/",
       {"3 ..", "2 ONE.ZIP  1k", "1   more of one"}},
      {"ABBS: line 8 first, 2 columns removed",
       ListFormat::ABBS,
       {"Listing of directory Games:", "S2", "S3", "S4", "S5", "S6", "S7", "  ONE.ZIP  1k",
        "       indented", "", "  AFTER.ZIP"},
       "/Games/",
       {"3 ..", "2 ONE.ZIP  1k", "2      indented"}},
      {"the list's end ends a section",
       ListFormat::ABBS,
       {"Listing of directory Games:", "S2", "S3", "S4", "S5", "S6", "S7", "  ONE.ZIP"},
       "/Games/",
       {"3 ..", "2 ONE.ZIP"}},
  };
  for (const auto& c : cases) {
    Board b(c.f, c.lines);
    // EXPECT lets the remaining cases run after a failure, and the name tells which row it was.
    EXPECT_EQ(b.View(c.path), c.want) << c.name;
  }
}

TEST(AddFileEntries, ContinuationLinesFollowTheirFileLine) {
  // The three file names differ in extension so that a pattern can reject the middle one and show
  // whether its description goes with it or sticks to a neighbour.
  const std::vector<std::string> lines = {"Directory: /a/ ",
                                          " S2",
                                          " S3",
                                          " S4",
                                          "    early continuation",  // before any file line
                                          " FOO.ZIP  1k Foo",
                                          "    foo more",
                                          " FOO.ARJ  2k Arj",
                                          "    arj more",
                                          " BAR.ZIP",
                                          "    bar more"};
  struct Case {
    const char* name;
    bool multiLine;
    // Compared with the file name alone. Under "*.ZIP", FOO.ARJ is rejected and "arj more" goes
    // with it, while the early continuation stays, since no rejected file line stands above it.
    std::string pattern;
    View want;
  } cases[] = {
      {"MultiLine on",
       true,
       "*",
       {"3 ..", "1    early continuation", "2 FOO.ZIP  1k Foo", "1    foo more",
        "2 FOO.ARJ  2k Arj", "1    arj more", "2 BAR.ZIP", "1    bar more"}},
      {"MultiLine off",
       false,
       "*",
       {"3 ..", "2 FOO.ZIP  1k Foo", "2 FOO.ARJ  2k Arj", "2 BAR.ZIP"}},
      {"a rejected file line takes its continuations along",
       true,
       "*.ZIP",
       {"3 ..", "1    early continuation", "2 FOO.ZIP  1k Foo", "1    foo more", "2 BAR.ZIP",
        "1    bar more"}},
      {"the filter with MultiLine off", false, "*.ARJ", {"3 ..", "2 FOO.ARJ  2k Arj"}},
  };
  for (const auto& c : cases) {
    Board b(ListFormat::BBBS, lines);
    ListingOptions opt;
    opt.MultiLine = c.multiLine;
    opt.FileSpec = c.pattern;
    EXPECT_EQ(b.View("/a/", opt), c.want) << c.name;
  }
}

TEST(AddFileEntries, NoCrReachesAnEntry) {
  Board b(ListFormat::Maximus,
          {kMax + "UTIL  x", "S2", "S3", "S4", "S5", "S6", "NAME\r", "A\rB.ZIP  x\r", "  more\r"},
          "\n");
  // An old tag is the first word of a line together with the blank that ends it, hence "AB.ZIP "
  // with a blank and "NAME" without.
  b.oldTags = {"NAME", "AB.ZIP "};
  // The name without the CR matches *.ZIP; the first word of "NAME" has no blank.
  ListingOptions opt;
  opt.FileSpec = "*.ZIP";
  // The CR inside "A\rB.ZIP" has to go before the name is matched or looked up: the entry is both
  // accepted by the filter and marked as AB.ZIP.
  EXPECT_EQ(b.View("/UTIL/", opt), (View{"3 ..", "2M AB.ZIP  x", "1M   more"}));
  EXPECT_EQ(b.View("/UTIL/"), (View{"3 ..", "2M NAME", "2M AB.ZIP  x", "1M   more"}));
}

// Lines of 16 bytes and more are looked through 16 bytes at a time: a CR in every place of
// such a line, the last 16 bytes (which overlap the others) included.
TEST(AddFileEntries, ACrAnywhereInALongLineIsTakenOut) {
  std::vector<std::string> lines = {kMax + "UTIL  x", "S2", "S3", "S4", "S5", "S6"};
  View want = {"3 .."};
  // The lengths cover exact multiples of 16 (16, 32), one or two bytes more (33, 18) and longer
  // remainders (40, 63), so the overlap of the last block varies in size.
  for (const std::size_t len : {16, 18, 32, 33, 40, 63}) {
    for (std::size_t at = 1; at < len; ++at) {
      // Seven bytes of name and blanks plus len - 8 of filler make len - 1, so the inserted CR
      // brings the line to exactly len. For 16 that is 7 + 8 + 1.
      const std::string shown = "F.ZIP  " + std::string(len - 8, 'd');
      std::string line = shown;
      // The last value of `at` equals the size of the shown text, which puts the CR directly
      // before the line feed.
      line.insert(at, "\r");
      lines.push_back(line);
      want.push_back("2 " + shown);
    }
  }
  // A single list holds the 196 lines of the loops, so a CR left in one of them, or a line
  // dropped, shows as a difference in the whole view.
  Board b(ListFormat::Maximus, lines, "\n");
  EXPECT_EQ(b.View("/UTIL/"), want);
}

TEST(AddFileEntries, TaggedAndMarkedLines) {
  const std::vector<std::string> lines = {"Directory: /a/ ",
                                          " S2",
                                          " S3",
                                          " S4",
                                          " OLD.ZIP  1k Fetched before",
                                          "    its description",
                                          "    and more",
                                          " NEW.ZIP  2k Never fetched",
                                          "    new description",
                                          "Directory: /b/ ",
                                          " S2",
                                          " S3",
                                          " S4",
                                          " NEW.ZIP  2k Never fetched"};
  Board b(ListFormat::BBBS, lines);
  b.oldTags = {"OLD.ZIP "};
  // A tag belongs to its file in its area: the same line in /b/ is another file.
  b.tags.Append("/a/", "NEW.ZIP  2k Never fetched", EntryKind::File, 0, 0);
  // A mark passes from a file line to the description lines below it, but a tag does not: "new
  // description" stays plain because it was not tagged itself.
  const View marked = {"3 ..",           "2M OLD.ZIP  1k Fetched before", "1M    its description",
                       "1M    and more", "2T NEW.ZIP  2k Never fetched",  "1    new description"};
  EXPECT_EQ(b.View("/a/"), marked);
  EXPECT_EQ(b.View("/b/"), (View{"3 ..", "2 NEW.ZIP  2k Never fetched"}));

  ListingOptions off;
  off.CheckTaggedLst = false;
  // Element 0 is "..", so element 1 is the first file line, here without its M although the old
  // tag is still set.
  EXPECT_EQ(b.View("/a/", off)[1], "2 OLD.ZIP  1k Fetched before");
  // A marked file line hidden by the filter marks nothing below the next one shown.
  ListingOptions filtered;
  filtered.FileSpec = "NEW.*";
  EXPECT_EQ(b.View("/a/", filtered),
            (View{"3 ..", "2T NEW.ZIP  2k Never fetched", "1    new description"}));
}

TEST(AddFileEntries, ADescriptionLineShowsTaggedOnlyUnderItsTaggedFile) {
  const std::vector<std::string> lines = {
      "Directory: /a/ ",     " S2",          " S3", " S4", " ONE.ZIP  1k First", "   | Freeware",
      " TWO.ZIP  2k Second", "   | Freeware"};
  Board b(ListFormat::BBBS, lines);
  // TWO.ZIP was tagged with its description line; ONE.ZIP shares that text but not the tag.
  const auto two = b.tags.Append("/a/", "TWO.ZIP  2k Second", EntryKind::File, 0, 0);
  b.tags.Append("/a/", "  | Freeware", EntryKind::Description, two, 0);
  EXPECT_EQ(b.View("/a/"), (View{"3 ..", "2 ONE.ZIP  1k First", "1   | Freeware",
                                 "2T TWO.ZIP  2k Second", "1T   | Freeware"}));
}

TEST(AddFileEntries, VirtualDirectories) {
  Board b(ListFormat::BBBS, {"Directory: /a/ "});
  // This view is built from the tags, so it is empty apart from ".." while none are set, whatever
  // the list holds.
  EXPECT_EQ(b.View(kYourTaggedPath), View{"3 .."});
  EXPECT_EQ(b.View(kOldTaggedPath), View{"3 .."}) << "no TAGGED.LST";

  const auto first = b.tags.Append("/a/", "FIRST.ZIP  1k", EntryKind::File, 0, 0);
  b.tags.Append("/a/", "   its description", EntryKind::Description, first, 0);
  b.tags.Append("/b/", "SECOND.ZIP 2k", EntryKind::File, 0, 0);
  // Files from /a/ and /b/ appear together in the order they were tagged, with a description
  // directly after its file.
  EXPECT_EQ(b.View(kYourTaggedPath),
            (View{"3 ..", "2T FIRST.ZIP  1k", "1T    its description", "2T SECOND.ZIP 2k"}));
  ListingOptions singleLine;
  singleLine.MultiLine = false;
  EXPECT_EQ(b.View(kYourTaggedPath, singleLine),
            (View{"3 ..", "2T FIRST.ZIP  1k", "2T SECOND.ZIP 2k"}))
      << "without MultiLine, as in a directory";

  // Found without regard to case, every line a file line cut to 80.
  b.Write("tagged.lst", "FOO.ZIP  Mon 01-Jan-96\r\n" + std::string(90, 'L') + "\r\n\r\n");
  // FOO.ZIP counts as fetched before, yet its line in this view carries no M: marks belong to the
  // listings of the board's directories.
  b.oldTags = {"FOO.ZIP "};
  EXPECT_EQ(b.View(kOldTaggedPath),
            (View{"3 ..", "2 FOO.ZIP  Mon 01-Jan-96", "2 " + std::string(80, 'L'), "2 "}));
}

// Sections, tagged views and TAGGED.LST views far longer than one poll: each loader asks the
// keyboard as it reads, so that a break key ends even a huge load at once.
TEST(AddFileEntries, LongLoadsPollTheKeyboard) {
  // Three times the polling interval, so that a loader asking once per kPollSteps lines reaches
  // the three polls expected below.
  const std::size_t lines = 3 * kPollSteps;
  std::vector<std::string> list = {"Directory: /a/ ", " S2", " S3", " S4"};
  std::string history;
  for (std::size_t i = 0; i < lines; ++i) {
    list.push_back(" F" + std::to_string(i) + ".ZIP 1k");
    history += "F" + std::to_string(i) + ".ZIP  Friday 5 May 1995 - L\r\n";
  }
  Board b(ListFormat::BBBS, list);
  b.Write("TAGGED.LST", history);
  // The index skips the header and the three lines after it, so entry 4 is the first file line.
  for (std::size_t i = 0; i < lines; ++i) b.tags.Append("/a/", list[4 + i], EntryKind::File, 0, 0);
  for (const char* path : {"/a/", kYourTaggedPath, kOldTaggedPath}) {
    int polls = 0;
    ListingOptions opt;
    opt.Poll = [&polls] { ++polls; };
    // One entry more than the lines, for the "..".
    EXPECT_EQ(b.View(path, opt).size(), lines + 1) << path;
    // A lower bound, since a loader may ask more often than once per interval; the counter starts
    // anew for each path, so no loader can pass on another's polls.
    EXPECT_GE(polls, 3) << path;
  }
}

TEST(BuildDirIndex, ReadingAHugeListPollsTheKeyboard) {
  testing::TempDir dir;
  std::string content;
  for (std::size_t i = 0; i < 3 * kPollSteps; ++i)
    content += "Directory: /d" + std::to_string(i) + "/ \r\n";
  FileSystem fs;
  ListFile list;
  list.fs = &fs;
  list.name = dir.Write("LIST.TXT", content);
  DirIndex index;
  int polls = 0;
  BuildDirIndex(list, ListFormat::BBBS, index, {}, [&polls] { ++polls; });
  // The directories all lie directly below the root, so no implied record adds to the number.
  EXPECT_EQ(index.size(), 3 * kPollSteps + 3) << "the root, the directories, the two virtual ones";
  EXPECT_GE(polls, 3);
}

TEST(AddFileEntries, ImpliedAndUnknownDirectoriesListNoFiles) {
  Board b(ListFormat::BBBS,
          {"Directory: /a/b/ ", " S2", " S3", " S4", " B.ZIP", "Directory: /c/ ", " S2"});
  // /a/ has no header of its own, so it has no section to read: B.ZIP must not turn up here, only
  // under /a/b/.
  EXPECT_EQ(b.View("/a/"), (View{"3 ..", "3 b"}));
  EXPECT_EQ(b.View("/a/b/"), (View{"3 ..", "2 B.ZIP"}));
  // A section cut short by the end of the list gives what is there.
  EXPECT_EQ(b.View("/c/"), View{"3 .."});
}

// Every sample list: its kind is detected, every directory it names has its own section with
// file lines, games is known only through its subdirectories, and no CR reaches an entry.
TEST(AddFileEntries, SampleListsLookSane) {
  struct Case {
    const char* file;
    ListFormat f;
    // Spelled as the sample list spells it: the index keeps the case, so /utils/, /UTILS/ and
    // /Utils/ are three different paths.
    const char* firstDir;
    const char* firstFile;
  } cases[] = {
      {"BBBS.LST", ListFormat::BBBS, "/utils/", "TXTVIEW3.ZIP"},
      {"MBBS.LST", ListFormat::MBBS, "/UTILS/", "TXTVIEW3.ZIP"},
      {"ABBS.LST", ListFormat::ABBS, "/Utils/", "TXTVIEW3.ZIP"},
      {"MAXIMUS.LST", ListFormat::Maximus, "/UTILS/", "TXTVIEW3.ZIP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    FileSystem fs;
    ListFile list;
    list.fs = &fs;
    list.name = std::string(KESTROL_SAMPLES_DIR) + "/" + c.file;
    // The rest of the loop needs the right kind, so a wrong one ends the whole test here instead
    // of failing on every directory.
    ASSERT_EQ(ReadListFormat(list), c.f);
    DirIndex index;
    BuildDirIndex(list, c.f, index);
    ASSERT_EQ(index.size(), 19u) << "the root, 15 areas, games, the two virtual directories";
    EXPECT_EQ(index.front().Path, "/");
    EXPECT_EQ(std::next(index.begin())->Path, c.firstDir);
    int implied = 0;
    for (const DirRecord& r : index) {
      // The root and the virtual directories have no section in the list, so the checks on file
      // lines below do not apply to them.
      if (r.Path == kYourTaggedPath || r.Path == kOldTaggedPath || r.Path == "/") continue;
      EntryList entries;
      std::uint32_t count = 0;
      ListingOptions opt;
      opt.CurrentPath = r.Path.view();
      opt.Format = c.f;
      AddSubdirEntries(entries, index, r.Path.view(), count);
      AddFileEntries(entries, index, {}, {}, list, opt, count);
      int files = 0, dirs = 0;
      std::string firstFile;
      for (ListEntry* e = entries.First(); e != entries.Head(); e = e->Next) {
        EXPECT_EQ(e->Text.view().find_first_of("\r\n"), std::string_view::npos) << e->Text;
        // FirstWord keeps the blank that ends the word, so it is removed before the name is
        // compared. Once a name is stored, later file lines leave it alone.
        if (e->Kind == EntryKind::File && firstFile.empty())
          firstFile = RemoveChars(FirstWord(e->Text.view()), " ");
        files += e->Kind == EntryKind::File;
        dirs += e->Kind == EntryKind::Directory;
      }
      if (r.Implied) {
        ++implied;
        EXPECT_EQ(files, 0) << r.Path;
        // Three is ".." and at least two subdirectories.
        EXPECT_GE(dirs, 3) << r.Path << ": .. and its subdirectories";
      } else {
        EXPECT_GT(files, 0) << r.Path;
      }
      if (r.Path == c.firstDir) {
        EXPECT_EQ(firstFile, c.firstFile);
      }
    }
    // Counts over the whole index: a second implied directory would mean that an area's own header
    // was missed, and none that games got no record from its subdirectories.
    EXPECT_EQ(implied, 1) << "games";
  }
}

}  // namespace
}  // namespace kestrol
