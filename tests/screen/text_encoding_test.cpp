#include "screen/text_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

#include "screen/cp437.hpp"

namespace kestrol {
namespace {

TEST(CheckUtf8, ValidInvalidAndCutSequences) {
  const struct {
    const char* name;
    std::string bytes;
    bool cut;
    Utf8Check want;
  } cases[] = {
      {"ASCII only", "FILE.ZIP 12 text\r\n", false, Utf8Check::Ascii},
      {"empty", "", false, Utf8Check::Ascii},
      {"two-, three- and four-byte characters", "\xC2\xBD Caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x98\x80",
       false, Utf8Check::Utf8},
      {"a CP437 box line", "\xC9\xCD\xCD\xCD\xBB", false, Utf8Check::Invalid},
      {"CP437 accents", "Caf\x82 \xAB", false, Utf8Check::Invalid},
      {"an overlong form", "\xC0\xAF", false, Utf8Check::Invalid},
      {"an overlong three-byte form", "\xE0\x80\xAF", false, Utf8Check::Invalid},
      {"a surrogate", "\xED\xA0\x80", false, Utf8Check::Invalid},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, Utf8Check::Invalid},
      {"a lone continuation byte", "a\x80", false, Utf8Check::Invalid},
      {"cut at the sample's end", "Caf\xC3", true, Utf8Check::Utf8},
      {"cut at the file's end", "Caf\xC3", false, Utf8Check::Invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckUtf8(c.bytes, c.cut), c.want);
  }
}

TEST(DetectEncoding, Utf8OnlyWhenBothSamplesAreValidAndOneIsBeyondAscii) {
  const struct {
    const char* name;
    std::string head, tail;
    bool cut;
    TextEncoding want;
  } cases[] = {
      {"a UTF-8 head", "\xC2\xBD K", "", false, TextEncoding::Utf8},
      {"an ASCII list", "plain", "", false, TextEncoding::Cp437},
      {"a CP437 head", "\xC9\xCD\xBB", "", false, TextEncoding::Cp437},
      {"a tail of CP437 accents only", "plain", "\x82\x82\x82\x82", true, TextEncoding::Cp437},
      {"UTF-8 only in the tail", "plain", "\xA9 rest \xC3\xA9", true, TextEncoding::Utf8},
      {"a UTF-8 head, a CP437 tail", "\xC2\xBD", "Caf\x82", true, TextEncoding::Cp437},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectEncoding(c.head, c.tail, c.cut), c.want);
  }
}

TEST(ToCp437, EachCharacterBecomesOneCell) {
  const struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::string want;
  } cases[] = {
      {"CP437 as it is", "\xAB \x82", TextEncoding::Cp437, "\xAB \x82"},
      {"UTF-8 with CP437 glyphs", "\xC2\xBD Caf\xC3\xA9 \xE2\x94\x80", TextEncoding::Utf8,
       "\xAB Caf\x82 \xC4"},
      {"UTF-8 without one", "\xE2\x82\xAC 5 \xF0\x9F\x98\x80", TextEncoding::Utf8, "? 5 ?"},
      {"bytes of no valid UTF-8", "a\xC3(\x80", TextEncoding::Utf8, "a?(?"},
      {"Latin-1", "Caf\xE9 \xBD \xA4", TextEncoding::Latin1, "Caf\x82 \xAB ?"},
      {"control bytes stay", "\x1b[1m", TextEncoding::Utf8, "\x1b[1m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToCp437(c.bytes, c.encoding), c.want);
  }
}

// Typed text (code page 437, as the keys deliver it) in the list's own bytes, so that a search
// for "tr\x8As" finds "très" in a UTF-8 or a Latin-1 list.
TEST(FromCp437, TypedTextInTheListsEncoding) {
  struct Case {
    const char* typed;
    TextEncoding encoding;
    const char* inList;
  };
  const Case cases[] = {
      {"tr\x8As", TextEncoding::Cp437, "tr\x8As"},
      {"tr\x8As", TextEncoding::Utf8, "tr\xC3\xA8s"},
      {"tr\x8As", TextEncoding::Latin1, "tr\xE8s"},
      {"\xAB \xC4", TextEncoding::Utf8, "\xC2\xBD \xE2\x94\x80"},
      {"\xC4", TextEncoding::Latin1, "\x1A"},  // no box line in Latin-1: matches nothing
      {"plain", TextEncoding::Latin1, "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inList);
    EXPECT_EQ(FromCp437(c.typed, c.encoding), c.inList);
  }
  // Every byte of code page 437 comes back from UTF-8 as it was typed.
  std::string all;
  for (int b = 0x20; b < 0x100; ++b) all += static_cast<char>(b);
  all.erase(all.find('\x7F'), 1);
  EXPECT_EQ(ToCp437(FromCp437(all, TextEncoding::Utf8), TextEncoding::Utf8), all);
}

TEST(EncodingNamed, TheNamesTheOptionTakes) {
  EXPECT_EQ(EncodingNamed("cp437"), TextEncoding::Cp437);
  EXPECT_EQ(EncodingNamed("UTF-8"), TextEncoding::Utf8);
  EXPECT_EQ(EncodingNamed("utf8"), TextEncoding::Utf8);
  EXPECT_EQ(EncodingNamed("latin1"), TextEncoding::Latin1);
  EXPECT_EQ(EncodingNamed("ISO-8859-1"), TextEncoding::Latin1);
  EXPECT_EQ(EncodingNamed("ebcdic"), std::nullopt);
  EXPECT_EQ(EncodingNamed(""), std::nullopt);
}

TEST(AsciiStandIn, BoxesBecomeDashesBarsAndPlusesTheRestAQuestionMark) {
  const struct {
    std::uint8_t byte;
    char want;
  } cases[] = {
      {'A', 'A'},  {196, '-'}, {205, '-'}, {179, '|'}, {186, '|'}, {218, '+'}, {201, '+'},
      {197, '+'},  {180, '+'}, {176, '#'}, {219, '#'}, {254, 'o'}, {255, ' '}, {130, '?'},
      {0x01, '?'}, {0x7F, '?'},
  };
  for (const auto& c : cases) EXPECT_EQ(AsciiStandIn(c.byte), c.want) << int(c.byte);
}

}  // namespace
}  // namespace kestrol
