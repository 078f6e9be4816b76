// Each vector scan against its plain twin, on random bytes rich in the bytes it looks for.
#include "model/byte_scan.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kestrol {
namespace {

// Random bytes of which about one in `every` is a CR or an LF.
std::string RandomBytes(std::mt19937& rng, std::size_t n, unsigned every) {
  std::string s(n, '\0');
  for (char& c : s) {
    const unsigned r = rng();
    c = r % every == 0 ? (r & 0x100 ? '\n' : '\r') : static_cast<char>(r >> 16);
  }
  return s;
}

TEST(ByteScan, LineEndMaskAgreesWithThePlainRuleForLfAndCr) {
  std::mt19937 rng(25);
  for (int round = 0; round < 20000; ++round) {
    const std::string bytes = RandomBytes(rng, 64, 1 + round % 40);
    for (const char end : {'\n', '\r'})
      ASSERT_EQ(LineFeedMask(bytes.data(), end), LineFeedMaskPlain(bytes.data(), end)) << round;
  }
  EXPECT_EQ(LineFeedMaskPlain(std::string(64, '\n').data(), '\n'), ~std::uint64_t{0});
  std::string one(64, 'x');
  one[63] = '\n';
  one[0] = '\r';
  EXPECT_EQ(LineFeedMask(one.data(), '\n'), std::uint64_t{1} << 63);
  EXPECT_EQ(LineFeedMask(one.data(), '\r'), std::uint64_t{1});
}

TEST(ByteScan, HoldsLineBreakAgreesWithThePlainRuleAtEveryLength) {
  std::mt19937 rng(26);
  for (int round = 0; round < 20000; ++round) {
    // Lengths around the 16-byte steps, a break often in none of them or only in the last.
    const std::string text = RandomBytes(rng, round % 70, 40 + round % 200);
    ASSERT_EQ(HoldsLineBreak(text), HoldsLineBreakPlain(text)) << round;
  }
  for (std::size_t n = 1; n <= 48; ++n) {
    for (std::size_t at = 0; at < n; ++at) {
      std::string text(n, 'a');
      text[at] = at % 2 ? '\r' : '\n';
      ASSERT_TRUE(HoldsLineBreak(text)) << n << " " << at;
    }
    EXPECT_FALSE(HoldsLineBreak(std::string(n, 'a'))) << n;
  }
}

// A family line's two scans, at every length around the 16-byte steps: texts of blanks with
// the first other byte, or the one form feed or ESC, at each place.
TEST(ByteScan, LeadingBlanksAndFormFeedOrEscAgreeWithThePlainRules) {
  std::mt19937 rng(27);
  for (int round = 0; round < 20000; ++round) {
    std::string text = RandomBytes(rng, round % 70, 50);
    const std::size_t lead = text.empty() ? 0 : rng() % (text.size() + 1);
    for (std::size_t i = 0; i < lead; ++i) text[i] = ' ';
    ASSERT_EQ(LeadingBlanks(text), LeadingBlanksPlain(text)) << round;
    if (!text.empty() && rng() % 2) text[rng() % text.size()] = rng() % 2 ? '\x0c' : '\x1b';
    ASSERT_EQ(HoldsFormFeedOrEsc(text), HoldsFormFeedOrEscPlain(text)) << round;
    ASSERT_EQ(HoldsEither(text, '\x0c', '?'), HoldsEitherPlain(text, '\x0c', '?')) << round;
    ASSERT_EQ(HoldsBodyOrSessionMark(text), HoldsBodyOrSessionMarkPlain(text)) << round;
  }
  for (std::size_t n = 0; n <= 48; ++n) {
    EXPECT_EQ(LeadingBlanks(std::string(n, ' ')), n);
    EXPECT_FALSE(HoldsFormFeedOrEsc(std::string(n, ' '))) << n;
    for (std::size_t at = 0; at < n; ++at) {
      std::string text(n, ' ');
      text[at] = at % 2 ? '\x0c' : '\x1b';
      ASSERT_EQ(LeadingBlanks(text), at) << n;
      ASSERT_TRUE(HoldsFormFeedOrEsc(text)) << n << " " << at;
      ASSERT_EQ(HoldsEither(text, '\x1b', '\b'), at % 2 == 0) << n << " " << at;
      ASSERT_TRUE(HoldsBodyOrSessionMark(text)) << n << " " << at;
      text[at] = at % 2 ? '\b' : '?';
      ASSERT_TRUE(HoldsBodyOrSessionMark(text)) << n << " " << at;
    }
  }
}

}  // namespace
}  // namespace kestrol
