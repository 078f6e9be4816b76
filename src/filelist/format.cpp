#include "filelist/format.hpp"

namespace kestrol {

void FormatMarkers::Test(std::string_view line) {
  bool now[8] = {
      line.starts_with("Directory:"),
      line.starts_with(kBbbsColumns),
      // Only the first occurrence counts: a BBBS header that names "Directory: " again further
      // on is no MBBS header.
      [&] {
        const auto at = line.find("Directory: ");
        return at != std::string_view::npos && at >= 10;
      }(),
      line.size() > 1 && line.substr(1).starts_with(kMbbsColumns),
      line.starts_with("\xB3 #") && line.find("Access Level:") == 56,
      line.find(" KBytes in ") != std::string_view::npos &&
          line.find("Files") != std::string_view::npos,
      line == kAbbsColumns,
      line.starts_with("Listing of directory"),
  };
  for (std::size_t i = 0; i < seen_.size(); ++i) seen_[i] = seen_[i] || now[i];
}

ListFormat FormatMarkers::Decided() const {
  if (Seen(1) && Seen(2)) return ListFormat::BBBS;
  if (Seen(3) && Seen(4)) return ListFormat::MBBS;
  if (Seen(7) && Seen(8)) return ListFormat::ABBS;
  if (Seen(5) && Seen(6)) return ListFormat::Maximus;
  return ListFormat::None;
}

ListFormat ReadListFormat(ListFile& list) {
  FormatMarkers markers;
  ListFormat format = ListFormat::None;
  ReadListLines(list, 0, [&](std::string_view line, std::int64_t) {
    markers.Test(line);
    format = markers.Decided();
    return format != ListFormat::None;
  });
  list.file.Close();
  return format;
}

}  // namespace kestrol
