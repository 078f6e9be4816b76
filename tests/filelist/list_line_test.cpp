#include "filelist/list_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

// Every line the reader delivers is found again from its LineOffset: its first byte, its
// number, and the whole line from where the entry's text begins in it. Lines kept whole, cut
// to 81 characters, longer than what is shown, the last one without its line end; LF, CR LF
// and CR alone.
TEST(ListLine, EachLineIsFoundAgainFromItsOffsetWhateverItsLengthAndEnd) {
  const std::string longer(1500, 'z');
  const std::string huge(9000, 'h');
  const std::vector<std::string> lines = {
      " FILE001.ZIP short",
      std::string(" FILE002.ZIP ") + std::string(67, 'a') + "END80",
      std::string(" FILE003.ZIP ") + std::string(90, 'b') + "ENDMARK",
      " " + longer,
      " " + huge,
      " last",
  };
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    for (const bool endsLast : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (end == "\n"   ? "LF"
                                            : end == "\r" ? "CR"
                                                          : "CRLF")
                                        << (endsLast ? "" : ", last line open"));
      std::string content;
      std::vector<std::int64_t> starts;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        starts.push_back(static_cast<std::int64_t>(content.size()));
        content += lines[i];
        if (endsLast || i + 1 < lines.size()) content += end;
      }
      testing::TempDir dir;
      FileSystem fs;
      ListFile list;
      list.fs = &fs;
      list.name = dir.Write("LIST.TXT", content);
      std::vector<std::pair<std::string, std::int64_t>> read;
      ReadListLines(list, 0, [&](std::string_view l, std::int64_t offset) {
        read.emplace_back(std::string(l), offset);
      });
      ASSERT_EQ(read.size(), lines.size());
      for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [text, offset] = read[i];
        EXPECT_EQ(LineStart(list, offset), starts[i]);
        EXPECT_EQ(LineNumber(list, starts[i]), static_cast<std::int64_t>(i) + 1);
        // As BBBS shows it: its first column removed, cut to 80, CR dropped.
        std::string shown = text.substr(1, 80);
        if (!shown.empty() && shown.back() == '\r') shown.pop_back();
        // A line whose start lies much further back than is shown keeps the entry's text.
        const std::string want = i == 4 ? shown : lines[i].substr(1, kShownLineMax);
        EXPECT_EQ(WholeLine(list, offset, shown), want) << "line of " << lines[i].size();
      }
    }
  }
}

TEST(ListLine, ATextTheLineDoesNotHoldComesBackAsItIs) {
  testing::TempDir dir;
  FileSystem fs;
  ListFile list;
  list.fs = &fs;
  list.name = dir.Write("LIST.TXT", "first line\nsecond line\n");
  EXPECT_EQ(WholeLine(list, 12, "other"), "other");
  EXPECT_EQ(WholeLine(list, 12, "second"), "second line");
}

}  // namespace
}  // namespace kestrol
