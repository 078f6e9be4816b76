// The families of real lists, on excerpts of real lists (reallists/, byte for byte as boards
// wrote them) and on small made-up lists of what the excerpts do not show (families/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "filelist/dir_index.hpp"
#include "filelist/format.hpp"
#include "filelist/listing.hpp"
#include "filelist/opened_list.hpp"
#include "filelist/section_reader.hpp"
#include "model/view.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

// What one area's section yields. The callback in Section raises exactly one of the two counters
// and adds one text for each line it gets, so files + continuations equals texts.size().
struct Read {
  int files = 0;
  // Counts whatever is not LineRole::File, so a line of another role would show up here as a wrong
  // number and not vanish.
  int continuations = 0;
  std::vector<std::string> texts;
};

// Reads one area through ReadSection with the format the list was opened as, never with the
// expected one. A list recognised as the wrong family would therefore also be read wrongly, which
// is why the tests check o.format before they come here.
Read Section(Opened& o, const DirRecord& dir) {
  Read r;
  ReadSection(o.list, dir, o.format, InterruptPoll{}, [&](const SectionLine& line) {
    (line.role == LineRole::File ? r.files : r.continuations) += 1;
    // Makes an owned string of the line, so front() and back() can still be looked at once
    // ReadSection has returned.
    r.texts.emplace_back(line.text);
  });
  return r;
}

// What one record of the index should be and what its section should hold. Path and offset are
// compared with the index, the other fields with what Section returns for that record.
struct Area {
  std::string path;
  // Compared with DirRecord::Offset. The smallest value in the table is 1, for an area that opens
  // its list; 0 is what the two views are expected to carry.
  std::int64_t offset;
  int files;
  int continuations;
  // Both stay empty for an area without lines. Otherwise `last` may well be a continuation line,
  // as in "/4 DOS UTILITIES/", whose last entry has only blanks before its bar.
  std::string first;  // the first 40 characters of the first and the last entry
  std::string last;
};

// One list with the areas it must open with. The areas stand in index order, since they are
// compared as a sequence, and there must be at least one, since the test looks at areas.front(). A
// root with files of its own is written as the first area, "/".
struct Case {
  const char* file;
  ListFormat format;
  std::vector<Area> areas;
};

// Counts and offsets checked against the lists' own totals where they give them (fbutil area
// 1: 33 files; listem area 1: 22 files; avalist tail: 14 files) and by hand.
const Case kCases[] = {
    {"reallists/pcboard-matrix-allfile1.txt",
     ListFormat::PCBoard,
     {
         {"/2 Birmingham Telecommunications News/", 1, 90, 7,
          "BTN001.ZIP      22746  02-19-92  1st iss", "INXINTRO.DOC      939  08-01-89  BTN Ind"},
         {"/3 Business Conditions Digest 1945 - 1988/", 6237, 3, 0,
          "BCD-1.ZIP      263315  12-09-90  Busines", "BCD-3.ZIP       67627  12-09-90  Busines"},
         {"/4 DOS UTILITIES/", 6648, 26, 12, "1DIR.ZIP         7979   5-10-85  A SAMPL",
          "                               |   Uploa"},
     }},
    {"reallists/pcboard-southexp.txt",
     ListFormat::PCBoard,
     {
         {"/Main Board File Directory/", 1, 0, 0, "", ""},  // a menu under its title: no files
         {"/Business, Management Applications/", 1292, 19, 76,
          "DAYO_AR.ZIP    439156  07-24-91  DAYO AR", "                                |value r"},
     }},
    {"reallists/listem-totse.txt",
     ListFormat::LISTEM,
     {
         {"/1 Odds and Ends/", 1304, 22, 16, "ALICEQWK.ZIP   189268 20-Feb-93  [04] Of",
          "                                 Windows"},
         {"/2 BBS Lists/", 4302, 62, 12, "1-800A.ZIP       3973 06-Mar-93  [34] No",
          "ECONBBS.ZIP      3381 04-Aug-86  [09] BB"},
     }},
    {"reallists/fbutil-cyberspacehq.txt",
     ListFormat::FBUTIL,
     {
         {"/001 Files you REALLY need (FREE)/", 2125, 33, 11,
          "AM80.ARJ       198,265  02-Sep-92  [02] ", "ZOO210.EXE      73,461  08-Jan-92  [05] "},
         {"/002 Utilities/", 5687, 5, 2, "4DOS401P.ARJ   263,649  18-Aug-92  [02] ",
          "ADRAWI.ARJ      11,660  26-Sep-91  [03] "},
     }},
    {"reallists/avalist-psychotronic-head.txt",
     ListFormat::AvaiList,
     {
         {"/Mail Programs & Utilities/", 2703, 87, 15, "2DAPT131.ARJ   55528 10-03-91  Point red",
          "                               was"},
     }},
    {"reallists/avalist-psychotronic-tail.txt",
     ListFormat::AvaiList,
     {
         {"/Game Doors/", 3, 14, 9, "SW1_1A.ZIP    180781 03-11-92* Survivor!",
          "                               works..."},
     }},
    {"reallists/febbs-neverneverland-head.txt",
     ListFormat::Febbs,
     {
         {"/1 Textfiler/", 2090, 94, 9, "NNL_LST.LZH    54190 92-06-01* [37] List",
          "PETAIDS.LZH     2448 91-12-30  [1] Om dj"},
     }},
    {"families/paged.txt",
     ListFormat::PCBoard,
     {
         {"/01 MS-DOS Utilities/", 99, 3, 2, "386BUG.ZIP       9216  01-07-90  Tests f",
          "SWAPNAME.ZIP     3702  07-07-89  Switch "},
         {"/02 Communications Programs/", 1349, 2, 0, "ALAD150.EXE    234496  06-26-91  Navigat",
          "TLINK.ZIP       20184  09-26-90  TransLi"},
     }},
    {"families/areas.txt",
     ListFormat::PCBoard,
     {
         {"/1 INK project files/", 144, 5, 1, "ARC.EXE         65339  02/23/89  Used to",
          "FRACDEMO.ZIP   206674  11/06/90  Fractal"},
         {"/2 Ciarcia's Circuit Cellar files (BYTE)/", 1006, 2, 0,
          "BYTE01.ZIP       1000  01/01/90  First", "BYTE02.ZIP       2000  01/01/90  Second"},
     }},
    {"families/pcb-empty.txt",
     ListFormat::PCBoard,
     {
         {"/1 Games/", 1, 3, 0, "A.ZIP            1000  01-01-93  one",
          "C.ZIP            3000  01-01-93  three"},
         {"/2 Empty/", 146, 0, 0, "", ""},
         {"/3 Also empty/", 205, 0, 0, "", ""},
         {"/4 Text/", 239, 1, 0, "D.ZIP            4000  01-01-93  four",
          "D.ZIP            4000  01-01-93  four"},
     }},
    // The empty area's title is longer than a line keeps: its section begins inside it.
    {"families/pcb-empty-long.txt",
     ListFormat::PCBoard,
     {
         {"/1 Games/", 1, 3, 0, "A.ZIP            1000  01-01-93  one",
          "C.ZIP            3000  01-01-93  three"},
         {"/2 Long/", 165, 0, 0, "", ""},
         {"/3 Next/", 293, 1, 0, "D.ZIP            4000  01-01-93  four",
          "D.ZIP            4000  01-01-93  four"},
     }},
    {"families/midarea.txt",
     ListFormat::PCBoard,
     {
         {"/", 1, 2, 1, "LEFTOVR1.ZIP     2541  11-28-84  A NEAT ",
          "LEFTOVR2.ZIP     3009  11-28-84  PLOTS P"},
         {"/31 ONE-TWO & THREE/", 171, 3, 0, "A.ZIP            1024  01-01-90  one kil",
          "C.ZIP            2047  01-01-90  one and"},
         {"/32 Empty/", 436, 0, 0, "", ""},
         {"/31 ONE-TWO & THREE~2/", 561, 2, 0, "D.ZIP               5  01-01-90  same ti",
          "E.ZIP               6  01-01-90  its nex"},
         {"/Your.Tagged.Files~2/", 944, 1, 0, "F.ZIP               7  01-01-90  a title",
          "F.ZIP               7  01-01-90  a title"},
     }},
    {"families/menu.txt",
     ListFormat::PCBoard,
     {
         {"/Main Board File Directory/", 1, 0, 0, "", ""},
         {"/Business-Management Applications/", 216, 3, 1,
          "DAYO_AR.ZIP    439156  07-24-91  DAYO AR", "DAYO_EOP.ZIP   306274  07-24-91  DAYO EO"},
     }},
    {"families/listem-wide.txt",
     ListFormat::LISTEM,
     {
         {"/12 Counters/", 81, 4, 1, "A.ZIP            1000 01-Jan-93  [04] na",
          "D.ZIP            4000 01-Jan-93    : no "},
     }},
    {"families/fbutil-empty.txt",
     ListFormat::FBUTIL,
     {
         {"/001 Empty area/", 82, 0, 0, "", ""},
         {"/002 Next/", 649, 3, 1, "A.ARJ        1,000,000  02-Sep-92  (02) ",
          "C.ARJ          100,000  02-Sep-92  [12] "},
     }},
    {"families/avail-dup.txt",
     ListFormat::AvaiList,
     {
         {"/Uploads/", 1, 3, 1, "A.ZIP            100 03-11-92* [   2] co",
          "C.ZIP            300 03-11-92  plain"},
         {"/Uploads~2/", 466, 1, 0, "D.ZIP            400 03-11-92  same titl",
          "D.ZIP            400 03-11-92  same titl"},
     }},
    {"families/febbs-empty.txt",
     ListFormat::Febbs,
     {
         {"/29 ST Upload/", 82, 0, 0, "", ""},
         {"/30 Windows/", 574, 4, 1, "472ICONS.ZIP   96188 87-09-15  [0] 472 i",
          "GUSTAF.LZH     36291 206-15-3* [0] a bro"},
     }},
    {"families/esc-in-list.txt",
     ListFormat::PCBoard,
     {
         {"/4 DOS UTILITIES/", 1, 2, 0, "A.ZIP               1  02-19-92  one",
          "B.ZIP               2  02-19-92  two"},
         {"/5 GAMES/", 205, 2, 0, "C.ZIP               3  02-19-92  three",
          "D.ZIP               4  02-19-92  four"},
     }},
    {"families/more-in-desc.txt",
     ListFormat::PCBoard,
     {
         {"/2 News/", 1, 3, 0, "A.ZIP               1  02-19-92  Want Mo",
          "C.ZIP               3  02-19-92  third"},
     }},
    // The samples.
    {"../../samples/PCBOARD.LST",
     ListFormat::PCBoard,
     {
         {"/1 Archivers and Utilities/", 72, 6, 4, "PKZ204G.EXE    202574  03-12-96  PKZip 2",
          "TDRAW463.ZIP   385024  03-12-96  TheDraw"},
         {"/2 Games/", 927, 3, 2, "DOOM19S.ZIP   2394717  03-12-96  DOOM v1",
          "                               | Needs a"},
         {"/3 New Uploads/", 1365, 0, 0, "", ""},
     }},
    {"../../samples/LISTEM.LST",
     ListFormat::LISTEM,
     {
         {"/1 Archivers and Utilities/", 184, 6, 4, "PKZ204G.EXE    202574 12-Mar-96\xFB [03] PK",
          "TDRAW463.ZIP   385024 12-Mar-96  [08] Th"},
         {"/2 Games/", 1355, 3, 2, "DOOM19S.ZIP   2394717 12-Mar-96\xFB [03] DO",
          "                                 Needs a"},
     }},
    {"../../samples/FBUTIL.LST",
     ListFormat::FBUTIL,
     {
         {"/001 Archivers and Utilities/", 278, 6, 4, "PKZ204G.EXE    202,574  12-Mar-96  [01] ",
          "TDRAW463.ZIP   385,024  12-Mar-96  [06] "},
         {"/002 Games/", 1443, 3, 2, "DOOM19S.ZIP  2,394,717  12-Mar-96  [01] ",
          "                                        "},
     }},
    {"../../samples/AVAILIST.LST",
     ListFormat::AvaiList,
     {
         {"/Archivers and Utilities/", 408, 6, 4, "PKZ204G.EXE   202574 03-12-96* PKZip 2.0",
          "TDRAW463.ZIP  385024 03-12-96  TheDraw 4"},
         {"/Games/", 1350, 3, 2, "DOOM19S.ZIP  2394717 03-12-96* DOOM v1.9",
          "                               Needs a F"},
     }},
    {"../../samples/FEBBS.LST",
     ListFormat::Febbs,
     {
         {"/1 Arkiverare/", 142, 7, 4, "PKZ204G.EXE   202574 96-03-12* [1] PKZip",
          "OLDARC.ZIP       (Borta!)      [2] An ar"},
         {"/2 Spel/", 1406, 3, 2, "DOOM19S.ZIP  2394717 96-03-12* [1] DOOM ",
          "                                     Nee"},
         {"/3 Uppladdningar/", 2231, 0, 0, "", ""},
     }},
};

// Checks each list in two steps: first the whole index as one sequence of "path offset" strings,
// then each area's section, looked up by its path. The first step catches an area too many, too
// few or out of order; the second catches a section that begins or ends in the wrong place.
TEST(FamilyLists, EachOpensWithItsAreasFilesAndContinuations) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    Opened o(Fixture(c.file));
    // A wrong format ends the whole test, later cases included, because index and sections both
    // depend on it and would only add misleading failures.
    ASSERT_EQ(o.format, c.format);
    // The index: the root (real only when file lines stand before any header), the areas in
    // the list's order, flat, then the two views.
    std::vector<std::string> want;
    // For families/midarea.txt the first area is "/" at 1, so the loop below adds "/ 1" and
    // nothing is added here. A list whose first area is a titled one gets "/ implied", without an
    // offset.
    if (c.areas.front().path != "/") want.push_back("/ implied");
    for (const Area& a : c.areas) want.push_back(a.path + " " + std::to_string(a.offset));
    want.push_back(std::string(kYourTaggedPath) + " 0");
    want.push_back(std::string(kOldTaggedPath) + " 0");
    std::vector<std::string> got;
    for (const DirRecord& r : o.index)
      got.push_back(r.Path.str() + " " + (r.Implied ? "implied" : std::to_string(r.Offset)));
    // Not fatal, so the sections are still read after a mismatch and show whether only an offset
    // or the files too are wrong.
    EXPECT_EQ(got, want);
    for (const Area& a : c.areas) {
      SCOPED_TRACE(a.path);
      // Finding the area by path works because paths in an index are expected to be unique: a
      // repeated title gets "~2". In midarea.txt "/31 ONE-TWO & THREE/" at 171 has 3 files and
      // "/31 ONE-TWO & THREE~2/" at 561 has 2.
      const auto dir = std::find_if(o.index.begin(), o.index.end(),
                                    [&](const DirRecord& r) { return r.Path.view() == a.path; });
      // Has to be fatal, as the end iterator is dereferenced right below.
      ASSERT_NE(dir, o.index.end());
      const Read r = Section(o, *dir);
      EXPECT_EQ(r.files, a.files);
      EXPECT_EQ(r.continuations, a.continuations);
      // front() and back() must not be called on an empty vector. An area without lines is right
      // only if the table names no first entry either.
      if (r.texts.empty()) {
        EXPECT_TRUE(a.first.empty());
        continue;
      }
      // substr takes what there is when a line is shorter than 40 characters, so "A.ZIP
      // 1000  01-01-93  one" is compared whole.
      EXPECT_EQ(r.texts.front().substr(0, 40), a.first);
      EXPECT_EQ(r.texts.back().substr(0, 40), a.last);
      // Looks at each line, continuations included, for a carriage return, form feed or escape.
      // The lines between the first and the last are otherwise only counted, so a control
      // character left in them would go unnoticed.
      for (const std::string& t : r.texts) {
        EXPECT_EQ(t.find_first_of("\r\x0c\x1b"), std::string::npos) << "the line's body: " << t;
      }
    }
  }
}

// genlist's lists of each family, as the benchmarks read them: every area with its files and
// continuation lines, whatever furniture the family puts around them.
TEST(FamilyLists, GeneratedListsOpenAsTheirFamily) {
  testing::TempDir dir;
  // genlist is expected in the same directory as the kestrol binary, so it must be built before
  // this test runs.
  const std::string genlist =
      std::filesystem::path(KESTROL_BINARY).parent_path().string() + "/genlist";
  // The one name serves three times: as genlist's argument, as the name of the file it writes and
  // as the key for FormatNamed. All three must know the same spelling.
  for (const char* kind : {"PCBoard", "LISTEM", "FBUTIL", "AvaiList", "Febbs"}) {
    SCOPED_TRACE(kind);
    const std::string list = dir / kind;
    // The options fix the numbers expected below: 3 areas, 55 files in each and 1 continuation
    // line per file, which gives "55+55". Only the standard output is thrown away; genlist's error
    // messages still reach the test's log.
    const std::string command =
        "'" + genlist + "' " + kind + " '" + list + "' -d 3 -f 55 -c 1 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Opened o(list);
    ASSERT_EQ(o.format, FormatNamed(kind));
    std::vector<std::string> areas;
    for (const DirRecord& r : o.index) {
      // Leaves out the implied root and the two views, so only the areas that genlist wrote are
      // compared.
      if (r.Implied || ViewOfPath(r.Path.view()) != View::Directory) continue;
      const Read read = Section(o, r);
      areas.push_back(r.Path.str() + " " + std::to_string(read.files) + "+" +
                      std::to_string(read.continuations));
    }
    // FBUTIL areas carry three digits, so "00" goes before the number. That holds for 1 to 9 only;
    // with ten areas or more the padding would have to depend on the number.
    const std::string number = FormatNamed(kind) == ListFormat::FBUTIL ? "00" : "";
    const std::string prefix = FormatNamed(kind) == ListFormat::AvaiList ? "/" : "/" + number;
    std::vector<std::string> want;
    for (int n = 1; n <= 3; ++n) {
      const std::string num = std::to_string(n);
      // For the first area this gives "/1 Files of area 1/ 55+55" in most families, "/001 Files of
      // area 1/ 55+55" for FBUTIL and "/Files of area 1/ 55+55" for AvaiList, whose paths have no
      // number.
      want.push_back((FormatNamed(kind) == ListFormat::AvaiList ? "/" : prefix + num + " ") +
                     "Files of area " + num + "/ 55+55");
    }
    EXPECT_EQ(areas, want);
  }
}

// A title line inside another area's box is the next area's header: the first area's section
// ends there and never lists the second's files (the index and the sections agree).
TEST(FamilyLists, ATitleInsideABoxBeginsTheNextArea) {
  // Builds a title row of an FBUTIL box. Padding to 59 characters puts the inner border in the
  // same column as in the top row, which has a corner and 58 line characters before it. The count
  // should be a single digit, or the right border moves.
  const auto title = [](const std::string& text, int files) {
    std::string line = "\xB3 #" + text;
    line.resize(59, ' ');
    return line + "\xB3" + std::string(9, ' ') + std::to_string(files) + " Files \xB3";
  };
  const std::string file = "A.ARJ          100,000  02-Sep-92  [02] a file";
  std::string list =
      "\xDA" + std::string(58, '\xC4') + "\xC2" + std::string(18, '\xC4') + "\xBF\r\n";
  // Two title rows follow each other with no closing row between them, and only the second is
  // followed by files. This is the situation under test.
  list += title("001 One", 0) + "\r\n" + title("002 Two", 3) + "\r\n";
  list += "\xC3" + std::string(58, '\xC4') + "\xB4    300,000 Bytes \xB3\r\n";
  list += "\xD4 Filename " + std::string(67, '\xCD') + "\xBE\r\n";
  // The same line three times is enough, as files are counted by line and not by name. Three times
  // 100,000 bytes also agrees with the 300,000 in the box.
  for (int i = 0; i < 3; ++i) list += file + "\r\n";
  testing::TempDir dir;
  // The directory is declared before the opened list and so is destroyed after it.
  Opened o(dir.Write("list", list));
  ASSERT_EQ(o.format, ListFormat::FBUTIL);
  std::vector<std::string> areas;
  for (const DirRecord& r : o.index) {
    if (r.Implied || ViewOfPath(r.Path.view()) != View::Directory) continue;
    areas.push_back(r.Path.str() + " " + std::to_string(Section(o, r).files));
  }
  // If the first section ran on past the second title, it would report the 3 files that belong to
  // "002 Two".
  EXPECT_EQ(areas, (std::vector<std::string>{"/001 One/ 0", "/002 Two/ 3"}));
}

// The pieces of an AvaiList list: an area's box, three file lines and the area's totals.
struct AvaiListPieces {
  std::string top = "\xD6" + std::string(77, '\xC4') + "\xB7\r\n";
  std::string bottom = "\xD3" + std::string(77, '\xC4') + "\xBD\r\n";
  // Each area gets these same three files, so a test tells areas apart by title, count and offset,
  // not by file names. The sizes add up to the 600 bytes in the totals line.
  std::string files =
      "A.ZIP            100 03-11-92  one\r\n"
      "B.ZIP            200 03-11-92  two\r\n"
      "C.ZIP            300 03-11-92  three\r\n";
  std::string totals = "> Total of 3 files (600 bytes) in this area\r\n";
  // The row is 79 characters wide like top and bottom. After the border and 30 blanks there is
  // room for 47 characters of title; resize cuts off the rest.
  static std::string Middle(const std::string& title) {
    std::string line = "\xBA" + std::string(30, ' ') + title;
    line.resize(78, ' ');
    return line + "\xBA\r\n";
  }
};

// Each area of an AvaiList list with its count of files, in the index's order, which must be
// the order of the areas' places in the list.
std::vector<std::string> AvaiListAreas(const std::string& list) {
  testing::TempDir dir;
  Opened o(dir.Write("list", list));
  // Cannot be an ASSERT, which needs a function returning void.
  EXPECT_EQ(o.format, ListFormat::AvaiList);
  std::vector<std::string> areas;
  // Starting at 0 means that the first area, too, must have an offset of at least 1.
  std::int64_t last = 0;
  for (const DirRecord& r : o.index) {
    // A root with file lines of its own is not implied and passes this filter, so it appears as
    // "/" with its count.
    if (r.Implied || ViewOfPath(r.Path.view()) != View::Directory) continue;
    // Strictly greater, so two areas that share one place in the list fail as well as two in the
    // wrong order.
    EXPECT_GT(r.Offset, last) << r.Path.str();
    last = r.Offset;
    areas.push_back(r.Path.str() + " " + std::to_string(Section(o, r).files));
  }
  return areas;
}

// An AvaiList area box read as the index reads it, without the lines that are no box lines: a
// line of text inside the box leaves it the area's header, in the index and in the sections.
TEST(FamilyLists, AnAvaiListBoxWithTextInsideIsStillTheAreasHeader) {
  const AvaiListPieces p;
  // The first box is whole. The second has a note before its title and an empty line after it, and
  // must still open "/Games/" with its 3 files.
  const std::string list = p.top + p.Middle("Uploads") + p.bottom + p.files + p.totals + p.top +
                           "   (a note inside the box)\r\n" + p.Middle("Games") + "\r\n" +
                           p.bottom + p.files + p.totals;
  EXPECT_EQ(AvaiListAreas(list), (std::vector<std::string>{"/Uploads/ 3", "/Games/ 3"}));
}

// A box left open above the first file lines (found by the fuzzer): those lines are the root's,
// a title after them opens no area, and every area is read from its own place in the list.
TEST(FamilyLists, AnAvaiListBoxLeftOpenAboveTheFirstFilesGivesThemToTheRoot) {
  const AvaiListPieces p;
  // The first box has no title before its files, so "Games" comes too late. The 3 files above it
  // and the 3 below it make the root's 6, and the next whole box opens "/Uploads/" with its own 3.
  const std::string list = p.top + "   (a note)\r\n" + p.files + p.Middle("Games") + p.bottom +
                           p.files + p.totals + p.top + p.Middle("Uploads") + p.bottom + p.files +
                           p.totals;
  EXPECT_EQ(AvaiListAreas(list), (std::vector<std::string>{"/ 6", "/Uploads/ 3"}));
}

}  // namespace
}  // namespace kestrol
