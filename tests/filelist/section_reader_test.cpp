#include "filelist/section_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "filelist/dir_index.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

// A list of one kind, indexed, whose sections the tests read.
class Sections {
 public:
  Sections(ListFormat format, std::string content) : format_(format), content_(std::move(content)) {
    list_.fs = &fs_;
    list_.name = dir_.Write("LIST.TXT", content_);
    BuildDirIndex(list_, format, index_);
  }

  ListFile& list() { return list_; }

  const DirRecord& Dir(std::string_view path) const {
    for (const DirRecord& r : index_)
      if (r.Path == path) return r;
    throw std::out_of_range(std::string(path));
  }

  // Each line of the section as "role offset text", with F and C for the roles.
  std::vector<std::string> Read(std::string_view path, int stopAfter = 0,
                                const InterruptPoll& poll = {}) {
    std::vector<std::string> out;
    ReadSection(list_, Dir(path), format_, poll, [&](const SectionLine& l) {
      out.push_back(std::string(l.role == LineRole::File ? "F " : "C ") + std::to_string(l.offset) +
                    " " + std::string(l.text));
      return stopAfter != 0 && out.size() == static_cast<std::size_t>(stopAfter);
    });
    return out;
  }

  // The sections of `dirs` read in one pass (ReadSections), each line as Read gives it, under
  // its directory's path; a pass that stops after `stopAfter` lines.
  template <class Dirs>
  std::vector<std::string> ReadAll(const Dirs& dirs, int stopAfter = 0) {
    struct Pass {
      std::vector<std::string>& out;
      int stopAfter;
      std::string dir;
      int lines = 0;
      bool Wants(const DirRecord& d) const { return d.Path != "/skipped/"; }
      void Begin(const DirRecord& d) { dir = d.Path.str(); }
      bool Line(const SectionLine& l) {
        out.push_back(dir + " " + (l.role == LineRole::File ? "F " : "C ") +
                      std::to_string(l.offset) + " " + std::string(l.text));
        return ++lines == stopAfter;
      }
      bool End(const DirRecord& d) {
        out.push_back("end " + d.Path.str());
        return false;
      }
    };
    std::vector<std::string> out;
    Pass pass{out, stopAfter, {}, 0};
    ReadSections(list_, dirs, format_, {}, pass);
    return out;
  }

  // The same, each section read by ReadSection on its own.
  template <class Dirs>
  std::vector<std::string> ReadEach(const Dirs& dirs) {
    std::vector<std::string> out;
    for (const DirRecord& d : dirs) {
      if (d.Implied || d.Path == "/skipped/") continue;
      for (const std::string& l : Read(d.Path.view())) out.push_back(d.Path.str() + " " + l);
      out.push_back("end " + d.Path.str());
    }
    return out;
  }

  const DirIndex& index() const { return index_; }

  // The LineOffset of the line that begins with `start`: its first byte's position plus one.
  std::string OffsetOf(std::string_view start) const {
    return std::to_string(content_.find(start) + 1);
  }

 private:
  testing::TempDir dir_;
  ListFormat format_;
  std::string content_;
  FileSystem fs_;
  ListFile list_;
  DirIndex index_;
};

using Lines = std::vector<std::string>;

TEST(ReadSection, YieldsEachLineWithItsOffsetAndRoleUpToTheEnd) {
  Sections bbbs(ListFormat::BBBS,
                "Directory: /a/ \r\n S2\r\n S3\r\n S4\r\n ONE.ZIP  1k First\r\n    its more\r\n"
                "\r\n TWO.ZIP  2k Second\r\nTotal 2 files\r\n AFTER.ZIP\r\n");
  EXPECT_EQ(bbbs.Read("/a/"), (Lines{"F " + bbbs.OffsetOf(" ONE.ZIP") + " ONE.ZIP  1k First\r",
                                     "C " + bbbs.OffsetOf("    its") + "    its more\r",
                                     "F " + bbbs.OffsetOf(" TWO.ZIP") + " TWO.ZIP  2k Second\r"}));
  // The columns the kind removes are gone, the rest of the line is as the list holds it.
  Sections maximus(ListFormat::Maximus,
                   "\xB3 #UTIL  x\nS2\nS3\nS4\nS5\nS6\nNAME\r\n  more\n\nAFTER.ZIP\n");
  EXPECT_EQ(maximus.Read("/UTIL/"), (Lines{"F " + maximus.OffsetOf("NAME") + " NAME\r",
                                           "C " + maximus.OffsetOf("  more") + "   more"}));
}

// A header whose path text is empty names the directory of the empty name, "//", and its files
// are read as any directory's.
TEST(ReadSection, AHeaderWithAnEmptyPathNamesTheEmptyDirectory) {
  const struct {
    ListFormat format;
    std::string list;
  } cases[] = {
      {ListFormat::Maximus, "\xB3 #\r\nS2\nS3\nS4\nS5\nS6\nONE.ZIP  1 x\r\n\nAFTER.ZIP\n"},
      {ListFormat::MBBS, "          Directory:\r\nS2\nS3\nS4\nS5\nS6\nS7\n   ONE.ZIP  1 x\r\n\n"},
      {ListFormat::ABBS, "Listing of directory\r\nS2\nS3\nS4\nS5\nS6\nS7\n  ONE.ZIP  1 x\r\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    Sections s(c.format, c.list);
    const Lines got = s.Read("//");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].starts_with("F ")) << got[0];
    EXPECT_NE(got[0].find("ONE.ZIP  1 x"), std::string::npos) << got[0];
  }
}

TEST(ReadSection, AStepThatAsksToStopEndsTheReading) {
  Sections b(ListFormat::BBBS,
             "Directory: /a/ \r\n S2\r\n S3\r\n S4\r\n ONE.ZIP\r\n TWO.ZIP\r\n THREE.ZIP\r\n");
  EXPECT_EQ(b.Read("/a/", 2).size(), 2u);
  EXPECT_EQ(b.Read("/a/").size(), 3u);
}

TEST(ReadSection, AnImpliedDirectoryHasNoSection) {
  Sections b(ListFormat::BBBS, "Directory: /a/b/ \r\n S2\r\n S3\r\n S4\r\n B.ZIP\r\n");
  ASSERT_TRUE(b.Dir("/a/").Implied);
  EXPECT_EQ(b.Read("/a/"), Lines{});
  EXPECT_EQ(b.Read("/a/b/").size(), 1u);
}

// Empty lines do not end a BBBS section and give nothing; the keyboard is still asked.
TEST(ReadSection, LinesThatGiveNothingArePolledToo) {
  std::string content = "Directory: /a/ \r\n S2\r\n S3\r\n S4\r\n";
  for (std::size_t i = 0; i < 3 * kPollSteps; ++i) content += "\r\n";
  content += " LAST.ZIP\r\n";
  Sections b(ListFormat::BBBS, content);
  int polls = 0;
  EXPECT_EQ(b.Read("/a/", 0, [&polls] { ++polls; }).size(), 1u);
  EXPECT_GE(polls, 3);
}

// One pass over many sections yields, directory by directory, what ReadSection yields for
// each: sections that follow one another, a section that begins inside a cut line (its header
// longer than a line keeps), directories out of the file's order or twice, and the end of the
// file within a section.
TEST(ReadSections, YieldEachDirectoryWhatReadSectionYields) {
  const std::string longPath = "/" + std::string(75, 'L') + "/";
  const std::string bbbs =
      "Directory: /a/ \r\n S2\r\n S3\r\n S4\r\n A1.ZIP one\r\n    more\r\n\r\n"
      "Directory: /a/b/ \r\n S2\r\n S3\r\n S4\r\n B1.ZIP\r\nTotal\r\n junk\r\n"
      "Directory: " +
      longPath +
      " \r\n S2\r\n S3\r\n S4\r\n L1.ZIP\r\n"
      "Directory: /skipped/ \r\n S2\r\n S3\r\n S4\r\n S1.ZIP\r\n"
      "Directory: /c/ \r\n S2\r\n S3\r\n S4\r\n C1.ZIP\r\n  C2 cont\r\n C3.ZIP";
  struct Case {
    ListFormat format;
    std::string content;
  };
  for (const Case& c :
       {Case{ListFormat::BBBS, bbbs}, Case{ListFormat::Maximus,
                                           "\xB3 #UTIL  x\nS2\nS3\nS4\nS5\nS6\nNAME\r\n  more\n\n"
                                           "\xB3 #GAMES  y\nS2\nS3\nS4\nS5\nS6\nDOOM\n"}}) {
    SCOPED_TRACE(c.content);
    Sections s(c.format, c.content);
    const Lines inOrder = s.ReadEach(s.index());
    EXPECT_GT(inOrder.size(), 6u);
    EXPECT_EQ(s.ReadAll(s.index()), inOrder);
    std::vector<DirRecord> shuffled(s.index().begin(), s.index().end());
    std::reverse(shuffled.begin(), shuffled.end());
    shuffled.push_back(shuffled.front());
    shuffled.push_back(shuffled[shuffled.size() / 2]);
    EXPECT_EQ(s.ReadAll(shuffled), s.ReadEach(shuffled));
    // The pass's first reading on two threads, as over a large list.
    s.list().threadFrom = 0;
    s.list().threadBlock = 7;
    EXPECT_EQ(s.ReadAll(s.index()), inOrder);
    EXPECT_EQ(s.ReadAll(shuffled), s.ReadEach(shuffled));
  }
}

TEST(ReadSections, AStepThatAsksToStopEndsThePass) {
  Sections b(ListFormat::BBBS,
             "Directory: /a/ \r\n S2\r\n S3\r\n S4\r\n ONE.ZIP\r\n TWO.ZIP\r\n"
             "Directory: /b/ \r\n S2\r\n S3\r\n S4\r\n THREE.ZIP\r\n");
  const Lines stopped = b.ReadAll(b.index(), 3);
  ASSERT_EQ(stopped.size(), 4u);  // the end of /a/ among them
  EXPECT_EQ(stopped[2], "end /a/");
  EXPECT_EQ(stopped.back().substr(0, 6), "/b/ F ");
}

}  // namespace
}  // namespace kestrol
