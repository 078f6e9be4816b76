// Arbitrary bytes through ReadListLines and detection. The reader must give exactly the lines a
// block-free reading of the same bytes gives, from any start, with any stop; detection must
// decide what the kinds decide of those lines.
//
// Input: two bytes of filler length, one of filler line length, one of stop line, two of start,
// one of block sizes, then the list's own bytes. The filler moves the list's bytes across the
// boundaries of the reader's own blocks, which small inputs would never reach; the block byte,
// when not 0, makes the blocks small (growing or not), so that boundaries fall everywhere; an
// odd one reads a whole pass on two threads in blocks of the largest size.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filelist/block_reader.hpp"
#include "filelist/format.hpp"
#include "model/records.hpp"
#include "support/whole_file_lines.hpp"

namespace {

using kestrol::ListFile;

using kestrol::testing::Line;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  static const int fd = ::memfd_create("kestrol-reader-fuzz", 0);
  Check(fd >= 0);
  const std::size_t fillerLen = (data[0] | data[1] << 8) % 20001;
  const std::size_t fillerLine = data[2] + 1u;
  const int stopAt = data[3];  // 0: read to the end
  std::string bytes;
  for (std::size_t i = 0; i < fillerLen; ++i) bytes += (i + 1) % fillerLine == 0 ? '\n' : 'f';
  bytes.append(reinterpret_cast<const char*>(data) + 7, size - 7);
  const std::int64_t start =
      static_cast<std::int64_t>((data[4] | data[5] << 8) % (bytes.size() + 2)) - 1;

  Check(::ftruncate(fd, 0) == 0);
  Check(::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));

  kestrol::FileSystem fs;
  ListFile list;
  list.fs = &fs;
  list.name = "/proc/self/fd/" + std::to_string(fd);
  if (data[6] != 0) {
    list.firstBlock = 1 + data[6] % 64u;
    list.maxBlock = list.firstBlock << (data[6] / 64u * 2);
  }
  // An odd block byte reads the lines as a whole pass on two threads, in its blocks.
  const bool whole = data[6] % 2 == 1;
  if (whole) {
    list.threadFrom = 0;
    list.threadBlock = list.maxBlock;
  }

  const std::vector<Line> want = kestrol::testing::WholeFileLines(bytes, start);
  std::size_t got = 0;
  kestrol::ReadListLines(
      list, start,
      [&](std::string_view text, std::int64_t offset) {
        Check(got < want.size());
        Check(text == want[got].text && offset == want[got].offset);
        ++got;
        return stopAt != 0 && got == static_cast<std::size_t>(stopAt);
      },
      whole ? kestrol::Reading::Whole : kestrol::Reading::Part);
  Check(got == (stopAt != 0 && want.size() > static_cast<std::size_t>(stopAt)
                    ? static_cast<std::size_t>(stopAt)
                    : want.size()));

  kestrol::FormatDetection detection;
  const kestrol::ListKind* decided = nullptr;
  for (const Line& l : kestrol::testing::WholeFileLines(bytes, 0)) {
    detection.Line(l.text);
    decided = detection.Decided();
    if (decided != nullptr) break;
  }
  if (decided == nullptr) decided = detection.DecidedAtEnd();
  Check(kestrol::ReadListFormat(list) ==
        (decided != nullptr ? kestrol::FormatOf(*decided) : kestrol::ListFormat::None));
  Check(!list.file.is_open());
  return 0;
}
