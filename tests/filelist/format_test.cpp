/*
 * Tests how the format of a file list is recognised from its text, from single marker lines up to
 * whole files. Most tests are tables of cases: a case gives the text and the expected kind,
 * helpers build the bytes, and the result is compared with a non-fatal check so that one failure
 * does not hide the next. Marker predicates and FormatDetection are fed lines directly, while
 * ReadListFormat and ReadListFormatWithin get a ListFile that names a file on disk and points to a
 * FileSystem. That FileSystem must outlive the call, because the list holds only a pointer to it.
 */
#include "filelist/format.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kinds/registry.hpp"
#include "platform/run_error.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {

// GoogleTest finds this by argument-dependent lookup, so it stays outside the unnamed namespace.
// Failures then show a kind's name instead of raw bytes. None is spelled out here and is not
// looked up through KindOf.
void PrintTo(ListFormat f, std::ostream* os) {
  *os << (f == ListFormat::None ? "None" : KindOf(f).name);
}

namespace {

using testing::TempDir;

// The column lines as the lists write them.
constexpr std::string_view kBbbsColumns = " File name     Date    kB  Dlds File description";
// Starts with two blanks, yet a real line needs one more in front: the marker is not set when this
// text begins at column 1, only when it begins at column 2.
constexpr std::string_view kMbbsColumns = "  Filename        Date      Size Dl's File Description";
// Must match the whole line: one more blank or a CR at its end and the marker is not set.
constexpr std::string_view kAbbsColumns = "  File Name         Date    Size  Dls File description";

// The markers a line sets, as their digits in order: "13" for markers 1 and 3. Each kind
// names its header's marker first.
std::string MarkersOf(std::string_view line) {
  // Ties the marker numbers used in the tests to the kinds' predicates. ABBS is the pair whose
  // header has the higher number, 8, so its first predicate fills slot 8 and its second slot 7.
  const struct {
    ListFormat kind;
    int header, other;  // the numbers of its header marker and of its other one
  } pairs[] = {{ListFormat::BBBS, 1, 2},
               {ListFormat::MBBS, 3, 4},
               {ListFormat::Maximus, 5, 6},
               {ListFormat::ABBS, 8, 7}};
  // Indexed by marker number, 1 to 8; slot 0 stays unused.
  bool seen[9] = {};
  for (const auto& p : pairs) {
    const MarkerPair& m = KindOf(p.kind).markers;
    seen[p.header] = m.first(line);
    seen[p.other] = m.second(line);
    // A marker's first byte, where it names one, begins every line that holds the marker.
    for (const auto& [holds, begins] : {std::pair{seen[p.header], m.firstBegins},
                                        std::pair{seen[p.other], m.secondBegins}}) {
      // A zero byte means that the marker names no fixed first byte, so there is nothing to check.
      if (holds && begins != 0) {
        // Taking substr instead of line[0] keeps an empty line from being read past its end; the
        // comparison then simply fails.
        EXPECT_EQ(line.substr(0, 1), std::string(1, begins)) << line;
      }
    }
  }
  // Walking the numbers upwards gives the digits in ascending order whatever order the pairs
  // filled them in, so a line with markers 1 and 3 always reads "13". One digit per marker works
  // only while the numbers stay below 10.
  std::string s;
  for (int i = 1; i <= 8; ++i) {
    if (seen[i]) s += static_cast<char>('0' + i);
  }
  return s;
}

// `text` with "Access Level: 10" placed so that it begins at `column`.
std::string MaximusHeader(std::size_t column) {
  // The title takes 18 characters, and resize pads it with blanks to column - 1. For column 57
  // that makes 56 characters, so the 'A' lands at column 57. A column below 19 would cut the title
  // instead of padding it.
  std::string s = "\xB3 #UTIL  Utilities";
  s.resize(column - 1, ' ');
  return s + "Access Level: 10\r";
}

// Ends in CR because the predicates see a line of a CR LF file with only its LF removed.
const std::string kMbbsColumnLine = " " + std::string(kMbbsColumns) + "\r";

// Many cases come in near pairs that fix a boundary. Nine blanks put "Directory:" at column 10 and
// set nothing, ten put it at column 11 and set marker 3. The BBBS column line has 48 characters,
// and its first 47 are not enough. Maximus needs column 57 exactly, so 56 and 58 fail. Replacing
// the first six characters of that header by six others removes the "#" but keeps "Access Level:"
// at column 57, so only the "#" is tested.
TEST(DetectionMarkers, EachLineSetsExactlyItsMarkers) {
  const struct {
    std::string line, want;
  } cases[] = {
      {"Directory: /utils/ \r", "1"},
      {"Directory:whatever follows", "1"},
      {"directory: /utils/ \r", ""},
      {std::string(kBbbsColumns) + "\r", "2"},
      {std::string(kBbbsColumns).substr(0, 47), ""},
      {std::string(9, ' ') + "Directory: UTILS    Utilities\r", ""},    // column 10
      {std::string(10, ' ') + "Directory: UTILS    Utilities\r", "3"},  // column 11
      {std::string(30, ' ') + "Directory: UTILS\r", "3"},
      {"Directory: /a/" + std::string(15, ' ') + "Directory: x\r", "1"},  // again at 30
      {"Directory:X Directory: here\r", "13"},
      {kMbbsColumnLine, "4"},
      {std::string(kMbbsColumns) + "\r", ""},  // must start at column 2
      {MaximusHeader(56), ""},
      {MaximusHeader(57), "5"},
      {MaximusHeader(58), ""},
      {"\xB3 UTIL" + MaximusHeader(57).substr(6), ""},  // no "#" at column 3
      {"\xB3    1,234 KBytes in 12 Files\r", "6"},
      {"12 Files, 345 KBytes in all", "6"},
      {"345 KBytes in all", ""},
      {"KBytes in 12 Files", ""},  // no blank before
      {std::string(kAbbsColumns), "7"},
      {std::string(kAbbsColumns) + "\r", ""},
      {std::string(kAbbsColumns) + " ", ""},
      {"Listing of directory Games:\r", "8"},
      {"Listing of directory", "8"},
      {"Listing of director", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkersOf(c.line), c.want) << "line: \"" << c.line << "\"";
}

// Ends the last line too. A case that needs LF alone or an open last line therefore appends that
// line outside this call.
std::string CrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Each line is 45 bytes with its CR LF and sets no marker, so the count of lines places what
// follows at a known byte.
std::string Filler(std::size_t lines) {
  std::string s;
  for (std::size_t i = 0; i < lines; ++i) s += " ARCHIVE.ZIP  960312  123    4 Some archive\r\n";
  return s;
}

// Runs the whole path from bytes on disk to the format. The static directory serves all calls, and
// each call writes its bytes under the same name, so no case may rely on the file of an earlier
// one.
ListFormat Read(const std::string& bytes) {
  static TempDir dir;
  FileSystem fs;
  ListFile list;
  list.fs = &fs;
  list.name = dir.Write("list", bytes);
  return ReadListFormat(list);
}

// A kind needs both markers of its own pair, in either order and at any distance. Markers 1 and 4
// belong to different pairs and so decide nothing.
TEST(ReadListFormat, PairsDecideInTheirOrder) {
  const std::string bbbsHeader = "Directory: /utils/ ";
  const std::string bbbsColumns(kBbbsColumns);
  const std::string mbbsHeader = std::string(10, ' ') + "Directory: UTILS    Utilities";
  const std::string mbbsColumns = " " + std::string(kMbbsColumns);
  // The tie cases hold one marker of each of two kinds open, then complete both on one line: after
  // markers 2 and 4, "Directory:X Directory: here" sets 1 and 3 together, and BBBS wins. The
  // Maximus cases that go through CrLf with substr drop the header's own CR first, since CrLf adds
  // one.
  const struct {
    const char* name;
    std::string bytes;
    ListFormat want;
  } cases[] = {
      {"BBBS", CrLf({bbbsHeader, "", bbbsColumns}), ListFormat::BBBS},
      {"BBBS, the pair far apart and in reverse order",
       CrLf({bbbsColumns}) + Filler(3000) + CrLf({bbbsHeader}), ListFormat::BBBS},
      {"MBBS", CrLf({mbbsHeader, mbbsColumns}), ListFormat::MBBS},
      {"markers 1, 3 and 4 give MBBS", CrLf({bbbsHeader, mbbsHeader, mbbsColumns}),
       ListFormat::MBBS},
      {"markers 1 and 4 alone give no kind", CrLf({bbbsHeader, mbbsColumns}), ListFormat::None},
      {"ABBS with its column line ended by LF alone",
       CrLf({"Listing of directory Games:"}) + std::string(kAbbsColumns) + "\n", ListFormat::ABBS},
      {"ABBS column line ended by CR LF",
       CrLf({"Listing of directory Games:", std::string(kAbbsColumns)}), ListFormat::None},
      {"ABBS column line as the unterminated last line",
       CrLf({"Listing of directory Games:"}) + std::string(kAbbsColumns), ListFormat::ABBS},
      {"Maximus",
       CrLf({MaximusHeader(57).substr(0, MaximusHeader(57).size() - 1),
             "\xB3    1,234 KBytes in 12 Files"}),
       ListFormat::Maximus},
      {"a marker beyond column 79 is not seen",
       CrLf({MaximusHeader(57).substr(0, MaximusHeader(57).size() - 1),
             std::string(70, ' ') + "1,234 KBytes in 12 Files"}),
       ListFormat::None},
      {"BBBS before MBBS when one line completes both",
       CrLf({bbbsColumns, mbbsColumns, "Directory:X Directory: here"}), ListFormat::BBBS},
      {"MBBS before Maximus when one line completes both",
       CrLf({mbbsHeader, MaximusHeader(57), mbbsColumns + " 3 KBytes in Files"}), ListFormat::MBBS},
      {"ABBS before Maximus when one line completes both",
       std::string(kAbbsColumns) + "\n" +
           CrLf({MaximusHeader(57), "Listing of directory 12 Files, 3 KBytes in all"}),
       ListFormat::ABBS},
      {"a text of no kind", CrLf({"Just a letter.", "Nothing to see here."}), ListFormat::None},
      {"an empty file", "", ListFormat::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.bytes), c.want);
  }
}

TEST(ReadListFormat, StopsAtTheLineThatCompletesThePairAndClosesTheList) {
  TempDir dir;
  FileSystem fs;
  int reads = 0;
  // Used as a counter: it sees each file operation, counts the reads and returns 0 for all of
  // them, so no fault is injected.
  fs.SetFault([&](FileOp op, const std::string&) {
    if (op == FileOp::Read) ++reads;
    return 0;
  });
  ListFile list;
  list.fs = &fs;
  list.firstBlock = list.maxBlock = 10000;
  // The pair completes in the second of five blocks.
  list.name = dir.Write("list", CrLf({"Directory: /a/ "}) + Filler(300) +
                                    CrLf({std::string(kBbbsColumns)}) + Filler(700));
  EXPECT_EQ(ReadListFormat(list), ListFormat::BBBS);
  // Exactly two: reading on after the pair is complete would raise the count.
  EXPECT_EQ(reads, 2);
  // The early stop must close the file just as reading to the end does.
  EXPECT_FALSE(list.file.is_open());
}

TEST(ReadListFormat, EachSampleIsItsOwnKind) {
  const struct {
    const char* file;
    ListFormat want;
  } cases[] = {{"BBBS.LST", ListFormat::BBBS},
               {"MBBS.LST", ListFormat::MBBS},
               {"ABBS.LST", ListFormat::ABBS},
               {"MAXIMUS.LST", ListFormat::Maximus}};
  FileSystem fs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ListFile list;
    list.fs = &fs;
    list.name = std::string(KESTROL_SAMPLES_DIR) + "/" + c.file;
    EXPECT_EQ(ReadListFormat(list), c.want);
  }
}

// A kind whose evidence is complete at the first line that begins with its name: proven there
// when its label is "early", else only once the whole file was read.
class NameLineDetector final : public KindDetector {
 public:
  // Keeps a reference, so the ListKind must outlive the detector.
  explicit NameLineDetector(const ListKind& kind) : kind_(kind) {}
  void Line(std::string_view line) override {
    // Counted before the test below, so line numbers start at 1 and 0 is free to mean that no line
    // matched.
    ++lines_;
    // Only the first match is kept. The test is for a prefix, so a line "AB" is evidence for the
    // kind "A" as well as for "AB".
    if (at_ == 0 && line.starts_with(kind_.name)) at_ = lines_;
  }
  bool Proven() const override { return at_ > 0 && kind_.label == "early"; }
  // An "early" kind reports 0, no evidence, at the end: it can win only through Proven while lines
  // are still coming.
  std::int64_t ProvenAtEnd() const override { return kind_.label == "early" ? 0 : at_; }

 private:
  const ListKind& kind_;
  std::int64_t lines_ = 0;
  std::int64_t at_ = 0;
};

// Has the shape that ListKind's detector field takes, so that a FormatDetection can make a
// detector for each test kind.
std::unique_ptr<KindDetector> NameLine(const ListKind& kind) {
  return std::make_unique<NameLineDetector>(kind);
}

TEST(FormatDetection, AKindProvenOnTheWayWinsElseTheEarliestEvidenceAtTheEnd) {
  const ListKind ab{.name = "AB", .label = "end", .detector = NameLine};
  const ListKind a{.name = "A", .label = "end", .detector = NameLine};
  const ListKind early{.name = "E", .label = "early", .detector = NameLine};
  // The order matters: it settles ties between kinds whose evidence is complete on the same line.
  const ListKind* const kinds[] = {&ab, &a, &early};
  const struct {
    const char* name;
    std::vector<std::string> lines;
    const ListKind* onTheWay;
    const ListKind* atEnd;
  } cases[] = {
      {"no evidence", {"x", "y"}, nullptr, nullptr},
      {"the earliest complete evidence", {"x", "A", "AB"}, nullptr, &a},
      {"on the same line the kind listed first", {"x", "AB", "A"}, nullptr, &ab},
      {"a kind proven on the way is never overruled", {"AB", "A", "E"}, &early, &early},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FormatDetection detection(kinds);
    for (const std::string& line : c.lines) detection.Line(line);
    EXPECT_EQ(detection.Decided(), c.onTheWay);
    EXPECT_EQ(detection.DecidedAtEnd(), c.atEnd);
  }
}

// Binary mode keeps line ends and control bytes as they are in the file, which detection depends
// on. A file that cannot be opened gives an empty string, not an error.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Goes up from the samples directory into the test directory, so a name may carry a subdirectory
// such as "reallists/".
std::string Fixture(const std::string& name) {
  return FileBytes(std::string(KESTROL_SAMPLES_DIR) + "/../tests/filelist/" + name);
}

// Works on its own copy, so an excerpt can serve several cases. The search resumes behind the
// inserted text; otherwise a replacement that contains `from` would be found again without end.
// `from` must not be empty, for an empty text is found everywhere.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The families of real lists are decided after the four kinds, from markers of their own: each
// excerpt is its family; a file that only looks like a list is none (start-up then refuses it
// with "Error: Invalid data file").
TEST(ReadListFormat, FamiliesOfRealListsAndTheirNearMisses) {
  const std::string listem = Fixture("reallists/listem-totse.txt");
  const std::string fbutil = Fixture("reallists/fbutil-cyberspacehq.txt");
  const std::string febbs = Fixture("reallists/febbs-neverneverland-head.txt");
  const std::string avail = Fixture("reallists/avalist-psychotronic-head.txt");
  const std::string matrix = Fixture("reallists/pcboard-matrix-allfile1.txt");
  const std::string sample = std::string(KESTROL_SAMPLES_DIR) + "/";
  // A replacement of another length shifts the rest of its line: one blank more after the bar
  // moves LISTEM's "#" from column 9 to 10, one less to column 8. The joined texts check that a
  // later list does not change the answer, and the appended backspaces that control characters
  // alone turn a good PCBoard list into None.
  const struct {
    const char* name;
    std::string bytes;
    ListFormat format;
  } cases[] = {
      {"PCBoard", matrix, ListFormat::PCBoard},
      {"PCBoard, LF line ends", Fixture("reallists/pcboard-southexp.txt"), ListFormat::PCBoard},
      {"LISTEM", listem, ListFormat::LISTEM},
      {"FBUTIL, whose headers begin as the Maximus kind's", fbutil, ListFormat::FBUTIL},
      {"AvaiList, cut before its first totals line", avail, ListFormat::AvaiList},
      {"AvaiList, the end of a list", Fixture("reallists/avalist-psychotronic-tail.txt"),
       ListFormat::AvaiList},
      {"Febbs", febbs, ListFormat::Febbs},
      {"colour codes in the headers", Fixture("families/esc-in-list.txt"), ListFormat::PCBoard},
      {"prompt words inside descriptions", Fixture("families/more-in-desc.txt"),
       ListFormat::PCBoard},
      // The four kinds come first, whatever follows them.
      {"Maximus with a list of a family after it", FileBytes(sample + "MAXIMUS.LST") + fbutil,
       ListFormat::Maximus},
      {"BBBS with a list of a family after it", FileBytes(sample + "BBBS.LST") + matrix,
       ListFormat::BBBS},
      {"\"Access Level:\" at column 57 is the Maximus kind's",
       Replaced(febbs, "Access Level :", "Access Level:"), ListFormat::Maximus},
      {"the Maximus-style header of the Maximus kind", Fixture("families/maximus-exact.txt"),
       ListFormat::Maximus},
      // Near misses.
      {"a README quoting totals lines", Fixture("families/readme-totals.txt"), ListFormat::None},
      {"prose with \"Directory:\" and \"Listing of\"", Fixture("families/prose.txt"),
       ListFormat::None},
      {"a captured online session", Fixture("families/session.txt"), ListFormat::None},
      {"a captured session without colour codes", Fixture("families/session-plain.txt"),
       ListFormat::None},
      {"a backspace in a PCBoard list", matrix + "more\b\b\b\bless\r\n", ListFormat::None},
      {"the header lines of every family without files", Fixture("families/headers-only.txt"),
       ListFormat::None},
      {"two file lines under a header", Fixture("families/two-files.txt"), ListFormat::None},
      // Each marker one column off: no family, though still a list, whose layout is then
      // worked out from its lines.
      {"LISTEM's '#' at column 10", Replaced(listem, "\xB3 #", "\xB3  #"), ListFormat::Inferred},
      {"LISTEM's '#' at column 8", Replaced(listem, "\xB3 #", "\xB3#"), ListFormat::Inferred},
      {"FBUTIL's number not digits", Replaced(fbutil, "\xB3 #0", "\xB3 #x"),
       ListFormat::Inferred},
      {"Febbs's \"Area:\" without its blank", Replaced(febbs, "Area : ", "Area: "),
       ListFormat::Inferred},
      {"an AvaiList box without a title, as its banner",
       Replaced(avail, "Mail Programs & Utilities", "                         "),
       ListFormat::Inferred},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.bytes), c.format);
  }
}

// Start-up then ends with the usage text and "Error: Invalid data file" (Program tests).
TEST(ReadListFormat, NoKindIsNoneAndTheFileIsClosed) {
  TempDir dir;
  FileSystem fs;
  // Both texts are read to their end without a decision, the other way out of the reader besides
  // the early stop, and it must close the file too.
  for (const char* bytes : {"", "Just a letter.\r\nNothing to see.\r\n"}) {
    SCOPED_TRACE(bytes);
    ListFile list;
    list.fs = &fs;
    list.name = dir.Write("list", bytes);
    EXPECT_EQ(ReadListFormat(list), ListFormat::None);
    EXPECT_FALSE(list.file.is_open());
  }
}


// Start-up reads this much before the terminal is taken; the rest of the answer comes from the
// index's pass.
TEST(ReadListFormatWithin, DecidesWhatItsLinesSettleAndNothingElse) {
  TempDir dir;
  FileSystem fs;
  const std::string listem = dir.Write("listem", Fixture("reallists/listem-totse.txt"));
  const std::string bbbs = dir.Write(
      "bbbs", "Directory: /utils/\r\n File name     Date    kB  Dlds File description\r\n");
  const std::string prose = dir.Write("prose", "Just a letter.\r\nNothing to see.\r\n");
  // An empty optional means that the limits ended the reading before anything was settled, while
  // None is a definite answer that needs the end of the file. The first line of the BBBS text
  // takes 20 bytes, so a limit of 5 falls inside it. The limits of 1 << 30 are there to be out of
  // reach, so that the file ends first.
  const struct {
    const char* name;
    std::string path;
    std::int64_t lines, bytes;
    std::optional<ListFormat> format;
  } cases[] = {
      {"a pair within the lines", bbbs, 2, 1000, ListFormat::BBBS},
      {"a pair cut by the lines", bbbs, 1, 1000, std::nullopt},
      {"a pair cut by the bytes", bbbs, 9, 5, std::nullopt},
      {"a family read to its end", listem, 1 << 30, 1 << 30, ListFormat::LISTEM},
      {"a family cut short", listem, 20, 1 << 30, std::nullopt},
      {"no list read to its end", prose, 9, 1000, ListFormat::None},
      {"no list cut short", prose, 1, 1000, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListFile list;
    list.fs = &fs;
    list.name = c.path;
    EXPECT_EQ(ReadListFormatWithin(list, c.lines, c.bytes), c.format);
    // Holds for the undecided cases as well, so the file can be opened afresh for the full pass.
    EXPECT_FALSE(list.file.is_open());
  }
}


// A kind shows something of its own within the first kEvidenceWithin lines or is ruled out;
// the reading of a text that rules out every kind stops there.
TEST(ReadListFormat, AKindWithNothingOfItsOwnInTheFirstLinesIsRuledOut) {
  TempDir dir;
  FileSystem fs;
  std::string prose;
  // Ten lines more than the limit, so whatever follows this text lies beyond it even if the
  // constant changes.
  for (std::int64_t i = 0; i < kEvidenceWithin + 10; ++i) prose += "Nothing but words here.\r\n";
  const std::string header = "Directory: /utils/\r\n";
  const std::string columns = std::string(kBbbsColumns) + "\r\n";
  // One marker within the first lines is enough to keep a kind in play; its partner may then come
  // at any later line. With neither marker there, the complete pair that follows is no longer
  // looked at.
  const struct {
    const char* name;
    std::string text;
    ListFormat format;
  } cases[] = {
      {"the pair after the first lines", prose + header + columns, ListFormat::None},
      {"one marker within them, the other after", header + prose + columns, ListFormat::BBBS},
      {"the pair within them", header + columns + prose, ListFormat::BBBS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListFile list;
    list.fs = &fs;
    list.name = dir.Write("list", c.text);
    EXPECT_EQ(ReadListFormat(list), c.format);
  }
  FormatDetection detection;
  // Pins the exact line: the check before each call shows that detection is still open after
  // kEvidenceWithin - 1 lines, and the one after the loop that the next line closes it.
  for (std::int64_t i = 0; i < kEvidenceWithin; ++i) {
    EXPECT_FALSE(detection.Refused()) << i;
    detection.Line("Nothing but words here.\r");
  }
  EXPECT_TRUE(detection.Refused());
}

}  // namespace
}  // namespace kestrol
