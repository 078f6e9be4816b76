// The inferred kind, on excerpts of real lists of generators no kind describes (generic/, byte
// for byte) and on small lists of one layout each (inferred/): the areas in order, each area's
// files and continuation lines, its first and last entry and its sum of bytes, and the
// continuation lines of one file; and texts that are no list, refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filelist/dir_index.hpp"
#include "filelist/format.hpp"
#include "filelist/opened_list.hpp"
#include "filelist/section_reader.hpp"
#include "kinds/registry.hpp"
#include "model/view.hpp"

namespace kestrol {
namespace {

struct Area {
  std::string path;
  int files;
  int continuations;
  std::string first;  // the beginning of the first and the last entry
  std::string last;
  std::int64_t bytes;  // the sum of the file lines' sizes
};

struct Case {
  const char* file;
  std::vector<Area> areas;  // the list's areas in order, the root first when it holds files
  std::string file1;        // one file and its continuation lines, blanks trimmed
  std::vector<std::string> continued;
};

// Counts and sums read from the lists by hand, and from their own totals where they give them
// (MegaList's "84 files. 2475196 bytes.").
const Case kCases[] = {
    {"generic/megalist-tdrfiles.cp437.crlf.txt",
     {{"/1 Cli-Utilities/", 84, 77, "ACLI_219.LZH      36584",
       "                                       A", 2475196},
      {"/2 WB-Utilities/", 29, 19, "AMIBUG.LZH         1459", "WB-HACKS.LZH      25344", 2245604}},
     "ALMON103.LHA",
     {"memory allocations. Some bugfixes.", "(OS2.04)"}},
    {"generic/wc3flist-asblist.cp437.crlf.txt",
     {{"/1 Users Files (You Need These)/", 22, 22, "800NMBRS.ZIP  Size:    5073",
       "    What is Tomcat Mail.", 810167},
      {"/2 Communications Files/", 29, 28, "ADDEXT50.ZIP  Size:   50560", "    TOPED MESSGAGE",
       4482254},
      {"/3 Database Files & Programs/", 11, 11, "AREACODE.ZIP  Size:   30336",
       "    File editing programm", 1239561}},
     "800NMBRS.ZIP",
     {"More tollfree data numbers"}},
    {"generic/mbbbs-mbfile.cp437.crlf.txt",
     {{"/Telecomputing/", 61, 0, "1291ECHO.ZIP   21k", "ATZ300.ZIP     48k", 2196480}},
     "16550A_N.ZIP",
     {}},
    {"generic/vbbs-rocktcty-head.cp437.crlf.txt",
     {{"/New Gifs dir1/", 30, 0, "007.GIF        35K Apr 04, 1992", "2SPOT.GIF     161K", 3083264}},
     "007.GIF",
     {}},
    {"generic/filesbbs-cdrom.cp437.crlf.txt",
     {{"/Phreaking/", 64, 0, "020NUM.ZIP   Diverse", "ZONE2.ZIP    Phreaking articles", 0},
      {"/Boxes & Dialers/", 57, 0, "ACRYLIC.ZIP  Acrylic box", "DEMON105.ZIP Demon Dialer", 0}},
     "0266.ZIP",
     {}},
    // One layout each.
    {"inferred/pipes.txt",
     {{"/1 Utilities/", 3, 1, "PKZ204G.EXE | 202,574", "QEDIT.ZIP   |  77,420", 377995},
      {"/2 Games/", 2, 0, "DOOM.ZIP    | 2,093,112", "TETRIS.ZIP  |    12,001", 2105113}},
     "LIST90.ZIP",
     {"|         |          | | with a second line"}},
    {"inferred/boxes.txt",
     {{"/Amiga demos/", 3, 1, "README        12K", "STATE-OF-ART 880K", (12 + 304 + 880) * 1024},
      {"/Amiga tools/", 2, 0, "DIRWORK      100K", "XICON          9K", 109 * 1024}},
     "ABOVE",
     {"continued on a second line"}},
    {"inferred/ascii-boxes.txt",  // titles in boxes of + - and |
     {{"/Windows Programs/", 3, 1, "WINZIP.EXE   123,456", "WINGIF.ZIP     9,012",
       123456 + 45678 + 9012},
      {"/OS-2 Programs/", 2, 0, "PMZIP.EXE     98,765", "PMVIEW.ZIP    54,321", 98765 + 54321}},
     "WINCMD.ZIP",
     {"with two panels"}},
    {"inferred/counter-first.txt",  // a download counter between the name and the size
     {{"/1 Terminals/", 3, 1, "TERMX.ZIP   [4]  123456", "TERMZ.ZIP   [0]    3456",
       123456 + 23456 + 3456},
      {"/2 Editors/", 2, 0, "QED.ZIP     [7]   65432", "TED.ZIP     [1]    1234", 65432 + 1234}},
     "TERMY.ZIP",
     {"with a second line"}},
    {"inferred/page-footers.txt",  // a page number far to the right is no description
     {{"/1 Terminals/", 3, 1, "TERMX.ZIP    123456", "TERMZ.ZIP      3456", 123456 + 23456 + 3456},
      {"/2 Editors/", 2, 0, "QED.ZIP       65432", "TED.ZIP        1234", 65432 + 1234}},
     "TERMZ.ZIP",
     {}},
    {"inferred/counted.txt",
     {{"/1 Utilities/", 3, 0, "long-name-tool.tar.gz  {10240}", "another_one.lzh", 12800},
      {"/2 Text/", 2, 0, "story.txt", "poem.doc", 300}},
     "x.y",
     {}},
    {"inferred/centred.txt",
     {{"/", 3, 0, "ROOTFILE.ZIP   10 (k)", "ROOT3.ZIP", 60 * 1024},
      {"/Graphics/", 3, 0, "PIC1.GIF", "PIC3.GIF", 18 * 1024}},
     "PIC2.GIF",
     {}},
    {"inferred/mixed.txt",
     {{"/Archivers/", 3, 0, "ARJ241.EXE     12345", "ZOO210.EXE     11111", 77777},
      {"/Editors/", 3, 1, "QEDIT.ZIP       20k", "TED.ZIP          4k", 32 * 1024}},
     "VDE.ZIP",
     {"with a second line"}},
    {"inferred/colons.txt",  // fields between ':' and between double bars
     {{"/1 Text files/", 6, 0, "FILE1.TXT    :   12k :", "LHA.EXE  \xBA  48,000 \xBA",
       (12 + 3 + 120) * 1024 + 34816 + 198265 + 48000}},
     "PKZ.EXE",
     {}},
    {"inferred/cr-only.txt",  // lines ended by CR alone
     {{"/1 Desk accessories/", 3, 1, "ALARM.SIT      12,345", "NOTE.SIT        4,321",
       12345 + 9876 + 4321}},
     "CALC.SIT",
     {"with a paper tape"}},
    {"inferred/repeated-titles.txt",  // a title given twice names two areas
     {{"/Games/", 3, 0, "DOOM.ZIP      2,093,112", "PONG.ZIP          4,096",
       2093112 + 12001 + 4096},
      {"/Tools/", 3, 0, "QEDIT.ZIP        77,420", "PKZ.EXE         202,574",
       77420 + 98001 + 202574},
      {"/Games~2/", 3, 0, "CHESS.ZIP        55,555", "CHECKERS.ZIP      7,000",
       55555 + 6000 + 7000}},
     "GO.ZIP",
     {}},
    {"inferred/padded.txt",
     {{"/7 Communications/", 3, 0, "TELIX.ZIP     301,115", "PROCOMM.EXE   212,004", 923339}},
     "QMODEM.ZIP",
     {}},
};

std::string Trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') + 1 - a));
}

TEST(InferredLists, EachOpensWithItsAreasFilesContinuationsAndBytes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    Opened o(Fixture(c.file));
    ASSERT_EQ(o.format, ListFormat::Inferred);
    std::vector<std::string> want{"/"};  // real or implied
    for (const Area& a : c.areas) {
      if (a.path != "/") want.push_back(a.path);
    }
    want.push_back(std::string(kYourTaggedPath));
    want.push_back(std::string(kOldTaggedPath));
    std::vector<std::string> got;
    for (const DirRecord& r : o.index) got.push_back(r.Path.str());
    EXPECT_EQ(got, want);
    std::vector<std::string> continued;
    bool inFile = false;
    for (const Area& a : c.areas) {
      SCOPED_TRACE(a.path);
      const auto dir = std::find_if(o.index.begin(), o.index.end(),
                                    [&](const DirRecord& r) { return r.Path.view() == a.path; });
      ASSERT_NE(dir, o.index.end());
      int files = 0, continuations = 0;
      std::int64_t bytes = 0;
      std::vector<std::string> texts;
      ReadSection(o.list, *dir, o.format, InterruptPoll{}, [&](const SectionLine& line) {
        texts.emplace_back(line.text);
        if (line.role == LineRole::File) {
          ++files;
          bytes += std::max<std::int64_t>(KindOf(o.format).size.bytesOf(line.text), 0);
          inFile = line.text.starts_with(c.file1 + ' ');
        } else {
          ++continuations;
          if (inFile) continued.push_back(Trimmed(line.text));
        }
      });
      EXPECT_EQ(files, a.files);
      EXPECT_EQ(continuations, a.continuations);
      EXPECT_EQ(bytes, a.bytes);
      ASSERT_FALSE(texts.empty());
      EXPECT_TRUE(texts.front().starts_with(a.first)) << texts.front();
      EXPECT_TRUE(texts.back().starts_with(a.last)) << texts.back();
    }
    EXPECT_EQ(continued, c.continued) << c.file1;
  }
}

// Texts that are no list, and a captured online session, are refused: start-up then ends with
// "Error: Invalid data file" (Program.TextsThatAreNoListAreRefused).
TEST(InferredLists, NoListIsRefused) {
  for (const char* file :
       {"inferred/no-prose.txt", "inferred/no-source.txt", "inferred/no-csv.txt",
        "inferred/no-menu.txt", "inferred/no-manpage.txt", "inferred/no-log.txt",
        "generic/capture-snakepit.cp437.crlf.txt", "families/prose.txt", "families/two-files.txt",
        "families/headers-only.txt", "families/readme-totals.txt"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Opened(Fixture(file)).format, ListFormat::None);
  }
}

// A list of a described kind or family never becomes the inferred kind's.
TEST(InferredLists, ADescribedListKeepsItsKind) {
  const struct {
    const char* file;
    ListFormat format;
  } cases[] = {
      {"../../samples/BBBS.LST", ListFormat::BBBS},
      {"../../samples/MAXIMUS.LST", ListFormat::Maximus},
      {"../../samples/PCBOARD.LST", ListFormat::PCBoard},
      {"../../samples/FEBBS.LST", ListFormat::Febbs},
      {"reallists/fbutil-cyberspacehq.txt", ListFormat::FBUTIL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Opened(Fixture(c.file)).format, c.format);
  }
}

}  // namespace
}  // namespace kestrol
