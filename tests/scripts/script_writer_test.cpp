#include "scripts/script_writer.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/progress_log.hpp"
#include "support/scratch.hpp"

namespace kestrol {
namespace {

using testing::FileBytes;
using testing::ScratchDir;
using testing::Tagged;
constexpr auto D = EntryKind::Description;

const std::string kGoldenDir = std::string(KESTROL_TEST_DATA) + "/golden";

// A BBBS list: one file with two description lines, the same file in a second directory, a
// line without a blank and a name in small letters.
TagList BbbsTags() {
  return Tagged({{"/utils/dos/", "PKZ204G.EXE          202 12-01-93 PKZip 2.04g archiver"},
                 {"/utils/dos/", "  | Freeware", D},
                 {"/utils/dos/", "  | from the author", D},
                 {"/archive/old/", "PKZ204G.EXE          202 12-01-93 PKZip 2.04g archiver"},
                 {"/games/", "A_VERY_LONG_NAME_WITHOUT_BLANK.ZIP"},
                 {"/games/", "doom.zip           2345 05-05-95 Doom, the shareware episode"}});
}

// An MBBS list: the same line tagged in two directories gives two identical add lines.
TagList MbbsTags() {
  return Tagged({{"/Utilities/", "PKZ204G.EXE  12-01-93  2   1,234 PKZip 2.04g archiver"},
                 {"/Utilities/", "PKZ204G.EXE  12-01-93  2   1,234 PKZip 2.04g archiver"},
                 {"/Games/", "NOBLANKNAME.ZIP"}});
}

TagList AbbsTags() {
  return Tagged({{"/FILES/", "ARJ241.EXE  arj archiver"}, {"/FILES/", "LHA213.EXE  lha"}});
}

TagList MaximusTags() {
  return Tagged({{"/UTIL/", "ARJ241.EXE   1048576 05-05-95 ARJ archiver"},
                 {"/UTIL/", " | continued", D},
                 {"/UTIL/", "LHA213.EXE      1023 05-05-95 LHA"}});
}

struct GoldenCase {
  const char* golden;
  ListFormat format;
  int comProgram;
  TagList (*tags)();
  const char* fileName;
};

// Named by the golden file, that is by the kind and the dialect ("bbbs_zoc").
void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.golden;
}

std::string GoldenName(const ::testing::TestParamInfo<GoldenCase>& info) {
  const std::string golden = info.param.golden;
  return golden.substr(0, golden.find('.'));
}

class ScriptGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ScriptGolden, WritesTheDialectByteForByte) {
  const GoldenCase& c = GetParam();
  ScratchDir dir;
  FileSystem fs;
  const TagList tags = c.tags();
  testing::ProgressLog progress;
  EXPECT_EQ(WriteScript(tags, c.comProgram, c.format, fs, dir.path(), progress.Fn()), 0);
  EXPECT_EQ(dir.Listing(), std::string(c.fileName) + " ") << "one file, no temporary left";
  const std::string want = FileBytes(kGoldenDir + "/" + c.golden);
  ASSERT_FALSE(want.empty()) << c.golden;
  EXPECT_EQ(FileBytes(dir / c.fileName), want) << c.golden;
  // Progress counts file lines only and is complete after the last one.
  int files = 0;
  for (const TagRecord& r : tags) files += r.Kind == EntryKind::File;
  ASSERT_EQ(progress.told.size(), static_cast<std::size_t>(files));
  EXPECT_EQ(progress.told.back(), std::make_pair(double(files), double(files)));
}

INSTANTIATE_TEST_SUITE_P(
    AllDialects, ScriptGolden,
    ::testing::Values(GoldenCase{"bbbs_zoc.CMD", ListFormat::BBBS, 1, BbbsTags, "Script.CMD"},
                      GoldenCase{"bbbs_te2.SCR", ListFormat::BBBS, 2, BbbsTags, "Script.SCR"},
                      GoldenCase{"bbbs_livewire.CMD", ListFormat::BBBS, 3, BbbsTags, "Script.CMD"},
                      GoldenCase{"bbbs_telix.SLT", ListFormat::BBBS, 4, BbbsTags, "Script.SLT"},
                      GoldenCase{"bbbs_qmodem.SCR", ListFormat::BBBS, 5, BbbsTags, "Script.SCR"},
                      GoldenCase{"bbbs_comand.CMD", ListFormat::BBBS, 6, BbbsTags, "Script.CMD"},
                      GoldenCase{"mbbs_zoc.CMD", ListFormat::MBBS, 1, MbbsTags, "Script.CMD"},
                      GoldenCase{"mbbs_te2.SCR", ListFormat::MBBS, 2, MbbsTags, "Script.SCR"},
                      GoldenCase{"mbbs_livewire.CMD", ListFormat::MBBS, 3, MbbsTags, "Script.CMD"},
                      GoldenCase{"mbbs_telix.SLT", ListFormat::MBBS, 4, MbbsTags, "Script.SLT"},
                      GoldenCase{"mbbs_qmodem.SCR", ListFormat::MBBS, 5, MbbsTags, "Script.SCR"},
                      GoldenCase{"mbbs_comand.CMD", ListFormat::MBBS, 6, MbbsTags, "Script.CMD"},
                      GoldenCase{"abbs_te2.SCR", ListFormat::ABBS, 2, AbbsTags, "Script.SCR"},
                      GoldenCase{"maximus_telix.SLT", ListFormat::Maximus, 4, MaximusTags,
                                 "Script.SLT"}),
    GoldenName);

// The lines of a script between "f^M" and the terminator that follows the add lines.
std::vector<std::string> AddLines(const std::string& script) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  bool inside = false;
  while (pos < script.size()) {
    const std::size_t end = script.find("\r\n", pos);
    const std::string line = script.substr(pos, end - pos);
    pos = end + 2;
    if (inside && line.find("add ") == std::string::npos) break;
    if (inside) lines.push_back(line);
    if (line.find("\"f^M\"") != std::string::npos) inside = true;
  }
  return lines;
}

// Which of the six dialects (ZOC, TE/2, LiveWire, Telix, Qmodem, Com-And) write it: 'Y' or '-'.
struct RuleCase {
  std::string text;
  const char* written;
};

void ExpectRule(const RuleCase& c, bool (*rule)(std::string_view, int)) {
  for (int p = 1; p <= 6; ++p) {
    EXPECT_EQ(rule(c.text, p), c.written[p - 1] == 'Y')
        << "\"" << c.text << "\" in dialect " << p << " (" << c.written << ")";
  }
}

TEST(ScriptNameRule, EachDialectWritesOnlyNamesThatStayPlainText) {
  const RuleCase cases[] = {
      // Names of real boards, the ones with + , = [ ] among them.
      {"PKZ204G.EXE", "YYYYYY"},
      {"doom.zip", "YYYYYY"},
      {"!BIPBOP2.ZIP", "YYYYYY"},
      {"#1ARCTIC.ARJ", "YYYYYY"},
      {"READ-ME.1ST", "YYYYYY"},
      {"A+B,C=D[1].ZIP", "YYYYYY"},
      {"(A){B}~C_D@E.F-", "YYYYYY"},
      {"\x80\x9a\xfe", "YYYYYY"},
      // sh substitutes parameters and reads quotes; the other dialects' strings do not.
      {"$BANK$.EXE", "-Y-YYY"},
      {"FILE.$$$", "-Y-YYY"},
      {"IT'S.ZIP", "-Y-YYY"},
      // Commands, substitutions and redirections of sh and CMD.EXE.
      {"A$(touch", "------"},  // the first word of "A$(touch X).ZIP"
      {"A$(touch${IFS}X).ZIP", "------"},
      {"A${IFS}B", "------"},
      {"A`id`.ZIP", "------"},
      {"A&B.ZIP", "------"},
      {"A;B", "------"},
      {"A|B", "------"},
      {"A<B", "------"},
      {"A>B", "------"},
      {"A%PATH%B", "------"},
      // The quoted strings: quote, caret notation, backslash.
      {"A\"B", "------"},
      {"A^MB", "------"},
      {"A\\B", "------"},
      // The board's command: wildcards, other directories, options, blanks, drives.
      {"*.ZIP", "------"},
      {"A?.ZIP", "------"},
      {"A/B", "------"},
      {"..", "------"},
      {".", "------"},
      {"...", "------"},
      {"-rf", "------"},
      {"A B", "------"},
      {"C:A", "------"},
      {"", "------"},
      // Control bytes and line ends, DEL, and 255 (Telnet's command byte).
      {"A\rB", "------"},
      {"A\nB", "------"},
      {"\x1b[2J", "------"},
      {"A\x7f", "------"},
      {"A\xff", "------"},
  };
  for (const RuleCase& c : cases) ExpectRule(c, IsScriptSafeName);
}

TEST(ScriptNameRule, PathsHoldWhatNamesMayBetweenTheirSlashes) {
  const RuleCase cases[] = {
      {"/", "YYYYYY"},
      {"/c++/", "YYYYYY"},
      {"/utils/dos/", "YYYYYY"},
      {"/-new-/[x]/{y}/", "YYYYYY"},
      {"/$HOME/", "-Y-YYY"},
      {"/x$(touch X)/", "------"},
      {"/a b/", "------"},  // the board would take two words
      {"/../", "------"},
      {"/a/./b/", "------"},
      {"/a;b/", "------"},
      {"/a\"b/", "------"},
      {"utils/", "------"},
      {"/utils", "------"},
      {"", "------"},
  };
  for (const RuleCase& c : cases) ExpectRule(c, IsScriptSafePath);
}

TEST(ScriptInjection, HostileNamesAndPathsAreLeftOutAndCounted) {
  const TagList tags = Tagged({
      {"/ok/", "GOOD.ZIP     12 x"},
      {"/c++/", "!BIPBOP2.ZIP 12 x"},
      {"/c++/", "$BANK$.EXE   12 x"},
      {"/ok/", "A+B,C=D[1].ZIP 1 x"},
      {"/ok/", "A$(touch X).ZIP 1 x"},
      {"/ok/", "A&B.ZIP      12 x"},
      {"/ok/", "EVIL\".ZIP   12 x"},
      {"/ok/", "CARET^M.ZIP  12 x"},
      {"/ok/", std::string("CTRL\x1b[2J.ZIP 12 x")},
      {"/ok/", "-rf          12 x"},
      {"/x$(touch X)/", "FINE.ZIP     12 x"},  // the path goes into BBBS add lines
      {"/ok path/", "FINE.ZIP     12 x"},
      {"/ok/", "  | desc\" with ^ quote", D},  // descriptions give no add line at all
  });
  const std::vector<std::string> rexx{"add /ok/GOOD.ZIP ^M", "add /c++/!BIPBOP2.ZIP ^M",
                                      "add /ok/A+B,C=D[1].ZIP ^M"};
  std::vector<std::string> others = rexx;
  others.insert(others.begin() + 2, "add /c++/$BANK$.EXE ^M");

  for (int p = 1; p <= 6; ++p) {
    SCOPED_TRACE(p);
    const ScriptOutput out = BuildScript(tags, p, ListFormat::BBBS);
    const std::vector<std::string>& want = p == 1 || p == 3 ? rexx : others;
    const std::vector<std::string> lines = AddLines(out.text);
    ASSERT_EQ(lines.size(), want.size()) << out.text;
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_NE(lines[i].find("\"" + want[i] + "\""), std::string::npos) << lines[i];
    EXPECT_EQ(out.leftOut, 12 - static_cast<int>(want.size()));
    // The path is not part of an MBBS add line, so the files in those paths are written there.
    EXPECT_EQ(BuildScript(tags, p, ListFormat::MBBS).leftOut, out.leftOut - 2);
  }
}

TEST(WriteScript, ReplacesAnExistingScriptOfAnyCase) {
  ScratchDir dir;
  dir.Write("script.cmd", "old contents that are longer than nothing\r\n");
  FileSystem fs;
  const TagList tags = AbbsTags();
  WriteScript(tags, 1, ListFormat::ABBS, fs, dir.path());
  EXPECT_EQ(dir.Listing(), "script.cmd ");
  EXPECT_EQ(FileBytes(dir / "script.cmd"), BuildScript(tags, 1, ListFormat::ABBS).text);
}

TEST(WriteScript, ASettingOutsideTheSixDialectsWritesTheFirst) {
  EXPECT_EQ(ScriptFileName(0), "Script.CMD");
  EXPECT_EQ(ScriptFileName(9), "Script.CMD");
  EXPECT_EQ(BuildScript(AbbsTags(), 9, ListFormat::ABBS).text,
            BuildScript(AbbsTags(), 1, ListFormat::ABBS).text);
}

TEST(WriteScript, ProgressCountsFileRecordsOnly) {
  testing::ProgressLog progress;
  BuildScript(Tagged({{"/a/", "ONE.ZIP 1"}, {"/a/", " d", D}, {"/a/", " e", D}, {"/a/", "TWO 1"}}),
              1, ListFormat::BBBS, progress.Fn());
  const std::vector<std::pair<double, double>> want{{1, 2}, {2, 2}};
  EXPECT_EQ(progress.told, want);
}

}  // namespace
}  // namespace kestrol
