// The PCBoard index passes most lines by from their first bytes (PcbPlainLine): every line it
// passes must be one the full reading would take as a file line or a continuation line, and the
// vector form must answer as the portable one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "kinds/family_lines.hpp"

namespace kestrol {
namespace {

// What the full reading makes of the line's body: a file line at column 1, or an indented line
// that begins no title, rule or column line.
bool ReadsAsPlain(std::string_view line) {
  LineBody body;
  const std::string_view b = body.Of(line);
  if (!line.starts_with(' ')) return PcbFileShift(b) == 0;
  const std::size_t lead = LeadingBlanks(b);
  if (lead < kContinuationLead || lead == b.size()) return false;
  return std::string_view("=-<fFnN").find(b[lead]) == std::string_view::npos;
}

const std::string kFile = "F0000001.ZIP   184320  03-12-96  A generated file of the list";
const std::string kCont = std::string(31, ' ') + "| and more of its description";

TEST(PcbPlainLine, PassesFileAndContinuationLinesOnly) {
  const struct {
    std::string line;
    bool plain;
  } cases[] = {
      {kFile, true},
      {kFile + "\r", true},
      {"F0000001.ZIP   184320  03-12-96\r", true},  // no description, 32 bytes with the CR
      {"F0000001.ZIP        1   3/12/96  x", true},
      {"F0000001.ZIP   184320  03-12-96", false},  // too short to tell from the first 32
      {"F0000001.ZIP   18 320  03-12-96  x", false},
      {"F0000001.ZIP   184320  03.12.96  x", false},
      {"F0000001.ZIP   18432a  03-12-96  x", false},
      {"F0000001.ZI\x1b   184320  03-12-96  x", false},
      {" F0000001.ZIP   184320  03-12-96  x", false},  // shifted: left to the reading
      {"Files in this area are checked for viruses.", false},
      {kCont, true},
      {kCont + "\r", true},
      {std::string(24, ' ') + "x", true},
      {std::string(40, ' ') + "(c) 1992 ...", true},
      {std::string(23, ' ') + "x and more of its description", false},
      {std::string(30, ' ') + "File Name   Size   Date", false},
      {std::string(30, ' ') + "<< Utilities >>", false},
      {std::string(30, ' ') + "==========", false},
      {std::string(30, ' ') + "Page 3", false},
      {std::string(30, ' ') + "text\x1b[0m", true},  // the body ends in the text
      {std::string(30, ' ') + "text\x1b[", false},
      {std::string(40, ' ') + "\r", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(PcbPlainLine(c.line), c.plain);
    EXPECT_EQ(PcbPlainLinePortable(c.line), c.plain);
  }
}

// File and continuation lines with bytes changed at random: the two forms agree, and a line
// passed by is one the full reading takes as plain.
TEST(PcbPlainLine, AgreesWithThePortableFormAndTheReadingOnMutatedLines) {
  std::mt19937 rng(14);
  const std::string alphabet =
      " 0123456789-/|=<fFnN.[]\r\x0c\x1b\x01\xb3"
      "Az";
  const std::string bases[] = {kFile, kCont, std::string(24, ' ') + "x ends here.", kFile + "\r"};
  int passed = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string line = bases[rng() % std::size(bases)];
    for (int n = rng() % 4; n > 0; --n)
      line[rng() % line.size()] = alphabet[rng() % alphabet.size()];
    if (rng() % 4 == 0) line.resize(rng() % (line.size() + 1));
    const bool plain = PcbPlainLine(line);
    ASSERT_EQ(plain, PcbPlainLinePortable(line)) << line;
    if (plain) {
      ASSERT_TRUE(ReadsAsPlain(line)) << line;
    }
    passed += plain;
  }
  EXPECT_GT(passed, 10000);  // the mutations leave many lines plain: both answers were tried
}

}  // namespace
}  // namespace kestrol
