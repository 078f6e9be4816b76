#include "tagging/tag_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "filelist/listing.hpp"
#include "model/entry_list.hpp"
#include "scripts/request_list.hpp"
#include "scripts/script_ion.hpp"
#include "scripts/script_writer.hpp"
#include "tagging/tagged_lst.hpp"
#include "support/scratch.hpp"

namespace kestrol {
namespace {

using testing::Tagged;
constexpr auto D = EntryKind::Description;
constexpr auto F = EntryKind::File;

// `field` placed at 1-based column `col` of a file line that begins with a name.
std::string WithField(std::size_t col, std::string_view field, std::string tail = " desc") {
  std::string line = "NAME.ZIP";
  line.resize(col - 1, ' ');
  return line + std::string(field) + tail;
}

struct SizeCase {
  ListFormat format;
  std::string line;
  std::int64_t bytes;
};

// The four kinds' sizes in whole kilobytes (their bytes / 1024 truncated, as their screens have
// always shown them); the families' bytes as they stand.
TEST(EntryBytes, ReadsEachKindsColumn) {
  constexpr std::int64_t K = 1024;
  const SizeCase cases[] = {
      {ListFormat::BBBS, WithField(20, "  345"), 345 * K},
      {ListFormat::BBBS, WithField(20, "   -7"), -7 * K},
      {ListFormat::BBBS, WithField(20, "  34k"), 0},  // a trailing letter
      {ListFormat::BBBS, WithField(20, "345  "), 0},  // a trailing blank
      {ListFormat::BBBS, WithField(20, "  3.4"), 0},
      {ListFormat::BBBS, WithField(20, "     "), 0},           // nothing but blanks
      {ListFormat::BBBS, "NAME.ZIP 1", 0},                     // the line ends before the column
      {ListFormat::BBBS, WithField(20, "   12", ""), 12 * K},  // the field ends the line
      {ListFormat::MBBS, WithField(24, " 1,234"), 1234 * K},
      {ListFormat::MBBS, WithField(24, "   980"), 980 * K},
      {ListFormat::MBBS, WithField(24, "12,345"), 12345 * K},
      {ListFormat::MBBS, WithField(24, "1,2345"), 0},  // a comma elsewhere stays
      {ListFormat::ABBS, WithField(24, " 1048576"), 1024 * K},
      {ListFormat::ABBS, WithField(24, "    1023"), 0},
      {ListFormat::ABBS, WithField(24, "   -2048"), -2 * K},
      {ListFormat::Maximus, WithField(13, " 1048576"), 1024 * K},
      {ListFormat::Maximus, WithField(13, "    1023"), 0},
      {ListFormat::PCBoard, WithField(13, "     1024"), 1024},
      {ListFormat::PCBoard, WithField(13, "      700"), 700},
      {ListFormat::PCBoard, WithField(13, "  1048577"), 1048577},
      {ListFormat::LISTEM, WithField(13, "     1023"), 1023},
      {ListFormat::FBUTIL, WithField(13, "   198,265"), 198265},
      {ListFormat::FBUTIL, WithField(13, " 1,048,576"), 1048576},
      {ListFormat::AvaiList, WithField(13, "    2049"), 2049},
      {ListFormat::Febbs, WithField(13, "   55528"), 55528},
      {ListFormat::Febbs, WithField(13, "     (Borta!)", "   Jokes"), 0},  // a missing file
      {ListFormat::Inferred, "NAME.ZIP  12k  01-02-93  twelve kilobytes", 12 * K},
      {ListFormat::Inferred, "NAME.ZIP  1,234  01-02-93  bytes with a comma", 1234},
      {ListFormat::Inferred, "NAME.ZIP  no size, a description", 0},
  };
  for (const SizeCase& c : cases) {
    EntryList list;
    const ListEntry* e = list.Append(c.line, F);
    EXPECT_EQ(EntryBytes(*e, c.format), c.bytes) << "[" << c.line << "]";
  }
}

TEST(EntryBytes, ALineWithoutBlankTakesTheNextEntrysFieldAsItStands) {
  const SizeCase cases[] = {
      {ListFormat::BBBS, std::string(19, '-') + "  345 desc", 345 * 1024},
      {ListFormat::MBBS, std::string(23, '-') + " 1,234 desc", 0},              // no comma removal
      {ListFormat::ABBS, std::string(23, '-') + "    2048 desc", 2048 * 1024},  // not divided
      {ListFormat::Maximus, std::string(12, '-') + "    2048 desc", 2048 * 1024},
  };
  for (const SizeCase& c : cases) {
    EntryList list;
    const ListEntry* name = list.Append("A_NAME_TOO_LONG_FOR_ITS_COLUMN.ZIP", F);
    list.Append(c.line, D);
    EXPECT_EQ(EntryBytes(*name, c.format), c.bytes) << c.line;
  }
  EntryList last;
  const ListEntry* alone = last.Append("LASTLINEWITHOUTBLANK", F);
  EXPECT_EQ(EntryBytes(*alone, ListFormat::BBBS), 0) << "after the last entry comes the head";
}

TEST(Totals, EachFileCountsOnItsOwnAndUntaggingCancels) {
  std::uint32_t count = 0;
  std::int64_t bytes = 0;
  EntryList list;
  const ListEntry* small = list.Append(WithField(13, "     700"), F);
  for (int i = 0; i < 3; ++i) AddToTotals({count, bytes}, EntryBytes(*small, ListFormat::Maximus));
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(bytes, 0) << "three files of 700 bytes, whole kilobytes on the Maximus kind";
  const ListEntry* big = list.Append(WithField(13, " 3145728"), F);
  AddToTotals({count, bytes}, EntryBytes(*big, ListFormat::Maximus));
  EXPECT_EQ(bytes, 3145728);
  SubtractFromTotals({count, bytes}, 3145728);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(bytes, 0);
  // A family keeps the bytes: three small files add up.
  const ListEntry* pcb = list.Append(WithField(13, "      700"), F);
  for (int i = 0; i < 3; ++i) AddToTotals({count, bytes}, EntryBytes(*pcb, ListFormat::PCBoard));
  EXPECT_EQ(bytes, 2100);
  SubtractFromTotals({count, bytes}, 700);
  EXPECT_EQ(bytes, 1400);
}

// Two files whose descriptions share a line: each keeps its own record.
TEST(TagList, UntaggingAFileTakesOnlyItsOwnDescriptions) {
  TagList tags = Tagged({{"/a/", "ONE.ZIP 1", F},
                         {"/a/", "  | Freeware", D},
                         {"/a/", "TWO.ZIP 1", F},
                         {"/a/", "  | Freeware", D},
                         {"/a/", "  | second line", D}});
  RemoveTag(tags, "ONE.ZIP 1", "/a/");
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_EQ(tags.front().Line, "TWO.ZIP 1");
  EXPECT_TRUE(IsTaggedDescription("TWO.ZIP 1", "/a/", "  | Freeware", tags));
  EXPECT_FALSE(IsTaggedDescription("ONE.ZIP 1", "/a/", "  | Freeware", tags))
      << "a description shows as tagged only under its own tagged file";
  EXPECT_FALSE(IsTaggedLine("  | Freeware", "/a/", tags)) << "description records are no file lines";
  // Removing by a description's text touches nothing.
  RemoveTag(tags, "  | Freeware", "/a/");
  EXPECT_EQ(tags.size(), 3u);
  RemoveTag(tags, "TWO.ZIP 1", "/a/");
  EXPECT_TRUE(tags.empty());
}

// A tag belongs to its file in its area: the same line in two directories is two files.
TEST(TagList, TheSameFileLineInTwoDirectoriesIsTwoTags) {
  TagList tags = Tagged({{"/a/", "SAME.ZIP 1", F}, {"/a/", " | a's", D}});
  EXPECT_TRUE(IsTaggedLine("SAME.ZIP 1", "/a/", tags));
  EXPECT_FALSE(IsTaggedLine("SAME.ZIP 1", "/b/", tags)) << "tagged in /a/ only";
  EXPECT_FALSE(IsTaggedDescription("SAME.ZIP 1", "/b/", " | a's", tags));
  EXPECT_FALSE(RemoveTag(tags, "SAME.ZIP 1", "/b/").has_value()) << "/a/'s tag stays";
  AppendTag(tags, "/b/", "SAME.ZIP 1", F);
  EXPECT_TRUE(IsTaggedLine("SAME.ZIP 1", "/b/", tags));
  EXPECT_FALSE(IsTaggedDescription("SAME.ZIP 1", "/b/", " | a's", tags))
      << "/a/'s description is not /b/'s";
  // Untagged in /a/: /a/'s record goes with its description, /b/'s stays for the script.
  const auto removed = RemoveTag(tags, "SAME.ZIP 1", "/a/");
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(removed->DirPath, "/a/");
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags.front().DirPath, "/b/");
  EXPECT_FALSE(IsTaggedLine("SAME.ZIP 1", "/a/", tags));
  // From a view that holds neither record, nothing goes.
  EXPECT_FALSE(RemoveTag(tags, "SAME.ZIP 1", "/Your.Tagged.Files/").has_value());
  EXPECT_EQ(tags.size(), 1u);
}

// The same line in two areas, tagged in one or in both, in everything the tags are written to:
// the board script names each file with its own directory (the BBBS add line) or by name (MBBS);
// the request list and TAGGED.LST hold names, each once.
TEST(TagList, TwoAreasWithEqualLinesInEveryFileWritten) {
  const std::string line = "F.ZIP        12 950505 the same file line";
  auto addLines = [](const std::string& script) {
    std::vector<std::string> adds;
    for (std::size_t at = script.find("add "); at != std::string::npos;
         at = script.find("add ", at + 1))
      adds.push_back(script.substr(at, script.find("^M", at) - at));
    return adds;
  };
  struct Case {
    const char* name;
    std::vector<std::string> taggedIn;
    std::vector<std::string> bbbsAdds, mbbsAdds;
  } cases[] = {
      {"tagged in /D1/ only", {"/D1/"}, {"add /D1/F.ZIP "}, {"add F.ZIP "}},
      {"tagged in both", {"/D0/", "/D1/"}, {"add /D0/F.ZIP ", "add /D1/F.ZIP "},
       {"add F.ZIP ", "add F.ZIP "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TagList tags;
    for (const std::string& dir : c.taggedIn) AppendTag(tags, dir, line, F);
    for (const char* dir : {"/D0/", "/D1/"}) {
      const bool tagged = std::find(c.taggedIn.begin(), c.taggedIn.end(), dir) != c.taggedIn.end();
      EXPECT_EQ(IsTaggedLine(line, dir, tags), tagged) << dir;
    }
    EXPECT_EQ(addLines(BuildScript(tags, 1, ListFormat::BBBS).text), c.bbbsAdds);
    EXPECT_EQ(addLines(BuildScript(tags, 1, ListFormat::MBBS).text), c.mbbsAdds);
    EXPECT_EQ(BuildRequestList(tags).text, "F.ZIP\r\n");
    const auto update = BuildTaggedLstUpdate(tags, {}, "L", testing::kFriday5May1995);
    EXPECT_EQ(update.names, (std::vector<std::string>{"F.ZIP "}));
  }
}

// A line longer than 80 characters is kept as the tagged view shows it, its first 80: the
// listing still finds it whole, and the tagged view's shorter text untags it.
TEST(TagList, ALongLineIsOneTagWhetherSeenWholeOrCut) {
  const std::string line = "LONG.ZIP " + std::string(100, 'x');
  TagList tags;
  const auto group = AppendTag(tags, "/a/", line, F);
  AppendTag(tags, "/a/", "   " + std::string(90, 'y'), D, group);
  EXPECT_TRUE(IsTaggedLine(line, "/a/", tags));
  EXPECT_TRUE(IsTaggedDescription(line, "/a/", "   " + std::string(90, 'y'), tags));
  const std::string shown = tags.front().Line.str();
  EXPECT_EQ(shown.size(), 80u);
  EXPECT_TRUE(RemoveTag(tags, shown, "/a/").has_value());
  EXPECT_TRUE(tags.empty());
}

TEST(TagList, GroupsStayApartAfterRemovalsAndClearing) {
  TagList tags;
  const auto one = AppendTag(tags, "/a/", "ONE", F);
  AppendTag(tags, "/a/", " d1", D, one);
  const auto two = AppendTag(tags, "/a/", "TWO", F);
  EXPECT_NE(one, two);
  RemoveTag(tags, "TWO", "/a/");
  const auto three = AppendTag(tags, "/a/", "THREE", F);
  AppendTag(tags, "/a/", " d3", D, three);
  EXPECT_NE(three, one);
  EXPECT_EQ(BuildScriptIon(tags, ListFormat::BBBS, true), "ONE@n\r\nTHREE@n\r\n");
  ClearTagList(tags);
  EXPECT_TRUE(tags.empty());
}

// The TagList's indexes against the plain reading of its rules, a walk over every record:
// random appends (with lines, directories and descriptions that repeat), removals, lone
// removals of the first record, copies and moves, and after each step every question the
// loader and tagging ask. Any index left out of step with the records shows as a wrong answer.
TEST(TagList, EveryLookupAgreesWithAWalkOverTheRecords) {
  const std::vector<std::string> lines = {"A.ZIP 1", "B.ZIP 2", "A.ZIP 1 ", "", "C", "A.ZIP"};
  const std::vector<std::string> dirs = {"/a/", "/b/", "/Your.Tagged.Files/"};
  const std::vector<std::string> texts = {" | Freeware", " | more", ""};
  std::vector<TagRecord> model;
  auto isFile = [](const TagRecord& r) { return r.Kind != D; };
  auto walkHasFile = [&](std::string_view l, std::string_view dir) {
    return std::any_of(model.begin(), model.end(), [&](const TagRecord& r) {
      return isFile(r) && r.Line == l && r.DirPath == dir;
    });
  };
  auto walkHasDescription = [&](std::string_view l, std::string_view dir, std::string_view t) {
    for (const TagRecord& d : model) {
      if (isFile(d) || d.Line != t) continue;
      for (const TagRecord& f : model)
        if (isFile(f) && f.Group == d.Group && f.Line == l && f.DirPath == dir) return true;
    }
    return false;
  };
  auto same = [](const TagRecord& a, const TagRecord& b) {
    return a.DirPath == b.DirPath && a.Line == b.Line && a.Kind == b.Kind && a.Group == b.Group &&
           a.Bytes == b.Bytes;
  };

  TagList tags;
  std::mt19937 rng(1995);
  auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
  std::uint32_t lastGroup = 0;
  for (int step = 0; step < 6000; ++step) {
    const unsigned op = rng() % 100;
    if (op < 35) {
      const std::string line = pick(lines), dir = pick(dirs);
      const auto kb = static_cast<std::int32_t>(rng() % 1000);
      lastGroup = AppendTag(tags, dir, line, F, 0, kb);
      for (const TagRecord& r : model) ASSERT_NE(r.Group, lastGroup) << "a number in use";
      model.push_back({dir, line, F, lastGroup, kb});
    } else if (op < 65) {
      // Mostly into the last file's group, sometimes into an older one or one nobody holds.
      std::uint32_t group = lastGroup;
      if (op < 40 && !model.empty()) group = model[rng() % model.size()].Group;
      if (op == 40) group = lastGroup + 1000;
      const std::string dir = pick(dirs), text = pick(texts);
      AppendTag(tags, dir, text, D, group);
      model.push_back({dir, text, D, group, 0});
    } else if (op < 90) {
      const std::string line = pick(lines);
      const std::string dir = rng() % 3 == 0 ? std::string() : pick(dirs);
      const auto found = std::find_if(model.begin(), model.end(), [&](const TagRecord& r) {
        return isFile(r) && r.Line == line && r.DirPath == dir;
      });
      const auto removed = RemoveTag(tags, line, dir);
      ASSERT_EQ(removed.has_value(), found != model.end()) << line << " in " << dir;
      if (removed) {
        ASSERT_TRUE(same(*removed, *found));
        const std::uint32_t group = found->Group;
        model.erase(found);
        std::erase_if(model, [&](const TagRecord& r) { return !isFile(r) && r.Group == group; });
      }
    } else if (op < 96) {
      if (!model.empty()) {
        tags.pop_front();
        model.erase(model.begin());
      }
    } else if (op < 98) {
      TagList copy = tags;
      tags = std::move(copy);
    } else if (op == 98) {
      TagList moved(std::move(tags));
      tags = moved;
    } else if (rng() % 4 == 0) {
      ClearTagList(tags);
      model.clear();
    }
    if (step % 1000 == 999) {
      // A burst of tags, most of them untagged again: the list rebuilds itself to give the
      // memory back, and must come out the same.
      for (int i = 0; i < 200; ++i) {
        const std::string line = "BURST" + std::to_string(i), dir = pick(dirs);
        lastGroup = AppendTag(tags, dir, line, F, 0, i);
        model.push_back({dir, line, F, lastGroup, i});
        AppendTag(tags, dir, " | burst", D, lastGroup);
        model.push_back({dir, " | burst", D, lastGroup, 0});
      }
      for (int i = 0; i < 190; ++i) {
        const std::string line = "BURST" + std::to_string((i * 7) % 200);
        const auto found = std::find_if(model.begin(), model.end(),
                                        [&](const TagRecord& r) { return r.Line == line; });
        ASSERT_TRUE(RemoveTag(tags, line, found->DirPath.view()).has_value());
        const std::uint32_t group = found->Group;
        std::erase_if(model, [&](const TagRecord& r) { return r.Group == group; });
      }
    }

    ASSERT_EQ(tags.size(), model.size());
    ASSERT_TRUE(std::equal(tags.begin(), tags.end(), model.begin(), model.end(), same))
        << "step " << step;
    for (const std::string& l : lines) {
      for (const std::string& dir : dirs) {
        ASSERT_EQ(IsTaggedLine(l, dir, tags), walkHasFile(l, dir))
            << "[" << l << "] in " << dir << " step " << step;
        for (const std::string& t : texts) {
          ASSERT_EQ(tags.HasDescription(l, dir, t), walkHasDescription(l, dir, t))
              << "[" << l << "] in " << dir << " [" << t << "] step " << step;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestrol
