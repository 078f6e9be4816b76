#include "screen/cp437.hpp"

#include <gtest/gtest.h>
#include <locale.h>

#include <cwchar>
#include <set>

namespace kestrol {
namespace {

TEST(Cp437Glyphs, NoByteShowsAsAControlCodeAndNoTwoShareAGlyph) {
  ASSERT_EQ(kCp437Glyphs.size(), 256u);
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = kCp437Glyphs[b];
    EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "byte " << b;
    // 0x00 and 0x20 are both blanks; every other glyph is its byte's own.
    if (b != 0) {
      EXPECT_TRUE(seen.insert(cp).second) << "byte " << b;
    }
  }
}

TEST(Cp437Glyphs, TheBoxAndBarCharacters) {
  const std::pair<int, char32_t> cases[] = {
      {0, U' '},        {1, U'\u263A'},    {0x1B, U'\u2190'}, {0x7F, U'\u2302'}, {176, U'\u2591'},
      {179, U'\u2502'}, {180, U'\u2524'},  {191, U'\u2510'},  {192, U'\u2514'},  {195, U'\u251C'},
      {196, U'\u2500'}, {217, U'\u2518'},  {218, U'\u250C'},  {219, U'\u2588'},  {254, U'\u25A0'},
      {255, U'\u00A0'}, {0x80, U'\u00C7'}, {0x9B, U'\u00A2'}, {'A', U'A'},
  };
  for (auto [byte, cp] : cases) EXPECT_EQ(Cp437Glyph(static_cast<std::uint8_t>(byte)), cp) << byte;
}

TEST(Cp437Glyphs, EveryGlyphTakesOneColumn) {
  // A glyph of width 0 or 2 would shift every cell after it on the row.
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) GTEST_SKIP() << "no C.UTF-8 locale";
  const locale_t old = uselocale(utf8);
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(kCp437Glyphs[b])), 1) << "byte " << b;
  uselocale(old);
  freelocale(utf8);
}

TEST(Cp437FromUnicode, TypedCharactersComeBackAsTheirBytes) {
  for (int b = 0x20; b < 256; ++b) {
    if (b == 0x7F) continue;
    EXPECT_EQ(Cp437FromUnicode(kCp437Glyphs[b]), std::optional<std::uint8_t>(b)) << b;
  }
  EXPECT_EQ(Cp437FromUnicode(U'\u263A'), std::nullopt);  // the glyph of byte 1
  EXPECT_EQ(Cp437FromUnicode(U'\u2302'), std::nullopt);  // the glyph of DEL
  EXPECT_EQ(Cp437FromUnicode(U'\x1b'), std::nullopt);
  EXPECT_EQ(Cp437FromUnicode(U'\u20AC'), std::nullopt);  // the page has no euro sign
}

}  // namespace
}  // namespace kestrol
