#include "app/list_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrol {
namespace {

TEST(ListNameCp437, DecodesUtf8KeepsOtherBytesAndDropsControls) {
  const struct {
    const char* name;
    std::string in, want;
  } cases[] = {
      {"ASCII stays", "BBBS.LST", "BBBS.LST"},
      {"German", "Liste_für_Überträge.lst",
       "Liste_f\x81r_\x9A"
       "bertr\x84ge.lst"},
      {"Greek and box drawing of CP437", "Ω-─.lst", "\xEA-\xC4.lst"},
      {"no-break space",
       "a\xC2\xA0"
       "b",
       "a\xFF"
       "b"},
      {"characters CP437 lacks", "€ 日 😀", "? ? ?"},
      {"a smiley of CP437's control glyphs", "☺.LST", "?.LST"},
      {"a C1 control",
       "a\xC2\x85"
       "b",
       "a?b"},
      {"a name in CP437", "F\x81R.LST", "F\x81R.LST"},
      {"a name in Latin-1", "caf\xE9.lst", "caf\xE9.lst"},
      {"a sequence cut by the end", "caf\xC3", "caf\xC3"},
      {"a lead without its continuation", "\xC3(x", "\xC3(x"},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", "\xC0\xAF\xE0\x80\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
      {"control characters go", "A\r\nB\tC\x7F\x1B[31mD\x01", "ABC[31mD"},
      {"a forged TAGGED.LST record", "x.lst\r\nEVIL.ZIP  Friday 8 Mar 1996 - y",
       "x.lstEVIL.ZIP  Friday 8 Mar 1996 - y"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListNameCp437(c.in), c.want);
  }
}

TEST(ListName, TheFileNameAfterTheLastSeparatorOfAnyPathAsCp437) {
  const struct {
    const char* path;
    std::string want;
  } cases[] = {
      {"C:\\LISTS\\FILES.TXT", "FILES.TXT"},
      {"FILES.TXT", "FILES.TXT"},
      {"/home/me/lists/FILES.TXT", "FILES.TXT"},
      {"lists\\old/FILES.TXT", "FILES.TXT"},
      {"lists/old\\b.txt", "b.txt"},
      {"/lists/f\xC3\xBCr/\xC3\x9C\x01.LST", "\x9A.LST"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListName(c.path), c.want) << c.path;
}

}  // namespace
}  // namespace kestrol
