/*
 * Checks loading and saving one setting against real files in a scratch folder. Both tests walk a
 * table of cases, each with a fresh folder, so no case sees the file of another. The save test
 * also loads the value back, which ties the two functions to one line format.
 */
#include "settings/preferences.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

TEST(Preferences, AValueIsReadFromItsLineWhateverTheBlanksAndComments) {
  const struct {
    const char* name;
    const char* file;  // null: no KESTROL.INI
    // Empty stands for no value: a missing file, a missing key and a commented line all give it.
    const char* theme;
  } cases[] = {
      {"no file", nullptr, ""},
      {"an empty file", "", ""},
      {"a plain line", "theme=contrast\n", "contrast"},
      {"blanks and CR LF", "  theme =\tcontrast \r\n", "contrast"},
      {"among others, the first one", "size=9\ntheme=classic\ntheme=contrast\n", "classic"},
      {"a comment is no value", "# theme=contrast\n; theme=contrast\n", ""},
      {"a key that only starts alike", "themes=contrast\n", ""},
      {"a line without =", "theme\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.file != nullptr) dir.Write("KESTROL.INI", c.file);
    const FileSystem fs;
    EXPECT_EQ(LoadPreference(fs, dir.path() + "/", "theme"), c.theme);
  }
}

TEST(Preferences, SavingAValueKeepsEveryOtherLine) {
  const struct {
    const char* name;
    const char* before;  // null: no file
    // Compared byte for byte: the first theme line is rewritten in place without its blanks, and
    // x=1 stays behind it.
    const char* after;
  } cases[] = {
      {"a new file", nullptr, "theme=contrast\n"},
      {"an added line", "# mine\nsize=9\n", "# mine\nsize=9\ntheme=contrast\n"},
      {"a replaced line, the second dropped", " theme = classic\nx=1\ntheme=loud\n",
       "theme=contrast\nx=1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.before != nullptr) dir.Write("kestrol.ini", c.before);  // found in any case
    const FileSystem fs;
    SavePreference(fs, dir.path() + "/", "theme", "contrast");
    // Reading under the lower-case name shows that the save went into the file found, not into a
    // second one beside it.
    EXPECT_EQ(ReadFileBytes(dir / (c.before != nullptr ? "kestrol.ini" : "KESTROL.INI")), c.after);
    EXPECT_EQ(LoadPreference(fs, dir.path() + "/", "theme"), "contrast");
  }
}

}  // namespace
}  // namespace kestrol
