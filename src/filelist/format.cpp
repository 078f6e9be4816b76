#include "filelist/format.hpp"

namespace kestrol {

namespace {

bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

}  // namespace

void FormatMarkers::Test(std::string_view line) {
  bool now[8] = {
      StartsWith(line, "Directory:"),
      StartsWith(line, kBbbsColumns),
      // Only the first occurrence counts: a BBBS header that names "Directory: " again further
      // on is no MBBS header.
      [&] {
        const auto at = line.find("Directory: ");
        return at != std::string_view::npos && at >= 10;
      }(),
      line.size() > 1 && StartsWith(line.substr(1), kMbbsColumns),
      StartsWith(line, "\xB3 #") && line.find("Access Level:") == 56,
      line.find(" KBytes in ") != std::string_view::npos &&
          line.find("Files") != std::string_view::npos,
      line == kAbbsColumns,
      StartsWith(line, "Listing of directory"),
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
