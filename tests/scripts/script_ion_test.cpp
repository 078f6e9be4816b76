#include "scripts/script_ion.hpp"

#include <gtest/gtest.h>

#include "support/progress_log.hpp"
#include "support/scratch.hpp"

namespace kestrol {
namespace {

using testing::Tagged;
constexpr auto D = EntryKind::Description;

// `head` padded with blanks so that `desc` starts in column `col`.
std::string At(std::string head, std::size_t col, std::string_view desc) {
  head.resize(col - 1, ' ');
  return head + std::string(desc);
}

TEST(ScriptIon, ABbbsFileAloneGivesItsNameAndFortyCharactersFromColumn32) {
  const std::string desc = "A description that runs on far beyond the forty characters";
  const TagList tags = Tagged({{"/u/", At("PKZ204G.EXE       202", 32, desc)}});
  EXPECT_EQ(BuildScriptIon(tags, ListFormat::BBBS, false),
            "PKZ204G.EXE " + desc.substr(0, 40) + "\r\n");
  const TagList shortOne = Tagged({{"/u/", At("A.ZIP 1", 32, "Short")}});
  EXPECT_EQ(BuildScriptIon(shortOne, ListFormat::BBBS, false), "A.ZIP Short\r\n")
      << "no blanks added after the last piece";
}

TEST(ScriptIon, BbbsCodesJoinTheLinesOfADescriptionWithAtN) {
  const std::string desc(44, 'x');  // all that fits in an 80-character line from column 37
  const TagList tags = Tagged({{"/m/", At("MBBSFILE.ZIP 12-01-93", 37, desc)},
                               {"/m/", At("", 37, "second line"), D},
                               {"/m/", At("", 37, "third line"), D}});
  EXPECT_EQ(BuildScriptIon(tags, ListFormat::MBBS, true),
            "MBBSFILE.ZIP " + desc + "@nsecond line@nthird line\r\n");
  const std::string longer(49, 'y');
  EXPECT_EQ(BuildScriptIon(Tagged({{"/b/", At("B.ZIP", 32, longer)}}), ListFormat::BBBS, true),
            "B.ZIP " + longer.substr(0, 48) + "\r\n");
}

TEST(ScriptIon, WithoutBbbsCodesEachPieceBeforeAnotherFills41Columns) {
  const std::string piece25(25, 'p');
  const TagList tags =
      Tagged({{"/b/", At("ONE.ZIP 1", 32, piece25)}, {"/b/", At("  |", 32, "continued"), D}});
  EXPECT_EQ(BuildScriptIon(tags, ListFormat::BBBS, false),
            "ONE.ZIP " + piece25 + std::string(16, ' ') + "continued\r\n");

  // A description line without a blank gives an empty piece: 41 blanks stand in its place.
  const TagList gap = Tagged({{"/b/", At("TWO.ZIP 1", 32, "first")},
                              {"/b/", "NOBLANKLINE", D},
                              {"/b/", At("  |", 32, "last"), D}});
  EXPECT_EQ(BuildScriptIon(gap, ListFormat::BBBS, false),
            "TWO.ZIP first" + std::string(36, ' ') + std::string(41, ' ') + "last\r\n");
}

TEST(ScriptIon, FilesComeInTaggingOrderAndLooseDescriptionsGiveNothing) {
  const TagList tags = Tagged({{"/z/", At("", 32, "a description before any file"), D},
                               {"/z/", At("ZED.ZIP 1", 32, "last letter")},
                               {"/a/", At("ALPHA.ZIP 1", 32, "first letter")},
                               {"/a/", "ALPHA.ZIP"}});
  EXPECT_EQ(BuildScriptIon(tags, ListFormat::BBBS, false),
            "ZED.ZIP last letter\r\nALPHA.ZIP first letter\r\nALPHA.ZIP\r\n");
}

TEST(ScriptIon, DescriptionColumnsOfEachKind) {
  // Maximus: the description and the lines continuing it start in column 36.
  const TagList max =
      Tagged({{"/U/", "TXTVIEW3.ZIP  184320 03-12-96   57 Text viewer for huge files"},
              {"/U/", std::string(35, ' ') + "and bookmarks.", D}});
  EXPECT_EQ(BuildScriptIon(max, ListFormat::Maximus, true),
            "TXTVIEW3.ZIP Text viewer for huge files@nand bookmarks.\r\n");
  const TagList abbs = Tagged({{"/A/", At("ABBS.ZIP", 37, "abbs text")}});
  EXPECT_EQ(BuildScriptIon(abbs, ListFormat::ABBS, false), "ABBS.ZIP abbs text\r\n");
}

// A list line may carry escape sequences, a bell or a tab; none of them reaches the file a user
// may `cat`: each becomes '?', while the CP437 letters stay.
TEST(ScriptIon, ControlBytesOfNamesAndDescriptionsBecomeQuestionMarks) {
  const TagList tags =
      Tagged({{"/b/", At("EV\x1b[2JIL.ZIP 1", 32, "title \x1b]0;PWNED\x07 del\x7f tab\t")},
              {"/b/", At("  |", 32, "clip \x1b]52;c;eA==\x07 gr\x81n"), D}});
  EXPECT_EQ(BuildScriptIon(tags, ListFormat::BBBS, true),
            "EV?[2JIL.ZIP title ?]0;PWNED? del? tab?@nclip ?]52;c;eA==? gr\x81n\r\n");
  EXPECT_EQ(BuildScriptIon(tags, ListFormat::BBBS, false),
            "EV?[2JIL.ZIP title ?]0;PWNED? del? tab?" + std::string(15, ' ') +
                "clip ?]52;c;eA==? gr\x81n\r\n")
      << "a stand-in takes the place of its byte: the columns stay";
}

TEST(WriteScriptIon, ReplacesTheFileAndTellsProgressOverEveryRecord) {
  testing::ScratchDir dir;
  dir.Write("script.ION", "old\r\n");
  FileSystem fs;
  const TagList tags = Tagged({{"/a/", At("A.ZIP 1", 32, "x")}, {"/a/", " y", D}});
  testing::ProgressLog progress;
  WriteScriptIon(tags, ListFormat::BBBS, false, fs, dir.path(), progress.Fn());
  EXPECT_EQ(dir.Listing(), "script.ION ");
  EXPECT_EQ(testing::FileBytes(dir / "script.ION"), "A.ZIP x" + std::string(40, ' ') + "\r\n");
  const std::vector<std::pair<double, double>> want{{1, 2}, {2, 2}};
  EXPECT_EQ(progress.told, want) << "each record of either kind";
}

// The families of real lists write a download counter before the description ("[04]",
// "[837]", "(02)"): the piece starts after it; a continuation's piece after its blanks and a
// PCBoard '|'. Lines from real lists.
TEST(ScriptIon, FamiliesOfRealListsPassTheCounterAndTheIndent) {
  const struct {
    ListFormat format;
    std::vector<std::string> lines;  // a file line, then its continuation lines
    std::string want;
  } cases[] = {
      {ListFormat::LISTEM,
       {"FILELIST.ZIP   251808 07-Jun-93\xFB [837]List of ALL of TOTSE's files"},
       "FILELIST.ZIP List of ALL of TOTSE's files\r\n"},
      {ListFormat::FBUTIL,
       {"ARC601.EXE     139,264  24-Aug-91  [06] (v6.01) ARC Compression/Expansion",
        std::string(40, ' ') + "Utility"},
       "ARC601.EXE (v6.01) ARC Compression/Expansion" + std::string(8, ' ') + "Utility\r\n"},
      {ListFormat::PCBoard,
       {"DAYO_AR.ZIP    439156  07-24-91  DAYO AR includes routines to handle cash ",
        std::string(32, ' ') + "|receipts, customers, invoice types, terms, "},
       "DAYO_AR.ZIP DAYO AR includes routines to handle cash receipts, customers, invoice "
       "types, term\r\n"},
      {ListFormat::PCBoard,
       {"A.ZIP               1  02-19-92  [ 1] one", std::string(31, ' ') + "| two"},
       "A.ZIP one" + std::string(38, ' ') + "two\r\n"},
      {ListFormat::Febbs,
       {"JOKES4.LZH       (Borta!)      [1] Jokes #4."},
       "JOKES4.LZH Jokes #4.\r\n"},
      {ListFormat::AvaiList,
       {"A.ZIP            100 03-11-92* [   2] counted"},
       "A.ZIP counted\r\n"},
      {ListFormat::AvaiList,
       {"B.ZIP            100 03-11-92  [x] not a counter"},
       "B.ZIP [x] not a counter\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    TagList tags;
    const std::uint32_t group = tags.Append("/a/", c.lines.front(), EntryKind::File, 0, 0);
    for (std::size_t i = 1; i < c.lines.size(); ++i) tags.Append("/a/", c.lines[i], D, group, 0);
    EXPECT_EQ(BuildScriptIon(tags, c.format, false), c.want);
  }
}

}  // namespace
}  // namespace kestrol
