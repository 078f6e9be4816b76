#include "app/startup.hpp"

#include <algorithm>
#include <iostream>
#include <new>
#include <string>

#include <unistd.h>

#include "app/command_line.hpp"
#include "app/fatal.hpp"
#include "app/paths.hpp"
#include "filelist/block_reader.hpp"
#include "filelist/format.hpp"
#include "platform/run_error.hpp"
#include "settings/config_file.hpp"

namespace kestrol {

// The list's character set when none was chosen, from its first and last 64 KiB: two reads,
// whatever the list's size, and before the index is built, which then needs no part in it. A
// CP437 list's box and accented bytes are almost never valid UTF-8, and a UTF-8 list shows its
// non-ASCII text in its headers or in its last area as well as anywhere else.
TextEncoding ListEncoding(const ByteFile& list, TextEncoding chosen) {
  if (chosen != TextEncoding::Detect) return chosen;
  constexpr std::size_t kSample = 64 * 1024;
  std::string head(kSample, '\0');
  head.resize(list.ReadAt(head.data(), kSample, 0));
  if (head.size() < kSample) return DetectEncoding(head, {}, false);
  ByteFile again = list.Duplicate();
  const std::int64_t size = again.Size();
  std::string tail;
  if (size > static_cast<std::int64_t>(kSample)) {
    const std::int64_t from = std::max<std::int64_t>(size - kSample, kSample);
    tail.resize(static_cast<std::size_t>(size - from));
    tail.resize(list.ReadAt(tail.data(), tail.size(), from));
  }
  return DetectEncoding(head, tail, true);
}

namespace {

// How much of a list is read for its kind before the terminal is taken: a few milliseconds of
// reading, so that the box is up at once after it.
constexpr std::int64_t kLinesBeforeBox = 64 * 1024;
constexpr std::int64_t kBytesBeforeBox = std::int64_t{32} << 20;

StartupInfo WithDataDir(StartupInfo info, const FileSystem& fs) {
  info.DataDir = ChooseDataDir(fs, info.HomeDir);
  if (info.DataDir != info.HomeDir) fs.CreateDirectories(info.DataDir, 0700);
  return info;
}

StartupInfo Prepare(int argc, const char* const* argv, const FileSystem& fs, std::ostream& out,
                    std::ostream& err) {
  StartupInfo info;
  info.HomeDir = ProgramDirectory();
  CommandLine cl = CheckCommandLine(argc, argv, fs, out, err);
  info.ListFileName = std::move(cl.ListFileName);
  info.ChosenTheme = cl.ChosenTheme;
  info.WorkDir = std::move(cl.WorkDir);
  info.SearchText = std::move(cl.SearchText);
  info.Area = std::move(cl.Area);
  info.ShelfFiles = std::move(cl.ShelfFiles);
  info.ShelfTitle = std::move(cl.ShelfTitle);
  if (!info.ShelfTitle.empty()) return WithDataDir(std::move(info), fs);
  // Opened once, here: every later reading goes through this open file, so whatever is done
  // to the name while the program runs (a rename, a deletion, a FIFO in its place) cannot
  // make a reading fail or wait.
  info.List = std::make_shared<const ByteFile>(fs.OpenRead(info.ListFileName));
  info.Encoding = ListEncoding(*info.List, cl.Encoding);
  // Choosing the data directory changes nothing yet. A list whose kind its first lines do not
  // settle has it worked out under the start-up box, in the index's pass, when the settings
  // are there (no settings dialog comes first) and there is a terminal to run on.
  const std::string dataDir = ChooseDataDir(fs, info.HomeDir);
  const bool onSplash =
      ::isatty(STDOUT_FILENO) == 1 && fs.FileExists(ConfigFilePath(fs, dataDir));
  {
    // Detection needs its own buffer only for as long as it reads.
    ListFile list;
    list.fs = &fs;
    list.name = info.ListFileName;
    list.opened = info.List;
    const std::optional<ListFormat> format =
        onSplash ? ReadListFormatWithin(list, kLinesBeforeBox, kBytesBeforeBox)
                 : ReadListFormat(list);
    info.DetectOnSplash = !format;
    info.Format = format.value_or(ListFormat::None);
    if (format == ListFormat::None) UsageError(out, "Error: Invalid data file");
  }
  // Only after both usage errors are ruled out: until then nothing may have been changed.
  return WithDataDir(std::move(info), fs);
}

}  // namespace

int StartProgram(int argc, const char* const* argv, const FileSystem& fs, const InteractiveRun& run,
                 std::ostream& out, std::ostream& err) {
  try {
    const StartupInfo info = Prepare(argc, argv, fs, out, err);
    const int code = run(info, fs);
    RestoreTerminal();
    return code;
  } catch (const ListOfNoKind&) {
    RestoreTerminal();
    PrintUsage(out);
    out << "Error: Invalid data file\n";
    out.flush();
    return 1;
  } catch (const ExitRequest& e) {
    RestoreTerminal();
    return e.code;
  } catch (const RunError& e) {
    return ReportFatal(e.code(), e.what(), err);
  } catch (const std::bad_alloc&) {
    // A literal: building a message could itself run out of memory.
    static_assert(dos::OutOfMemory == 203);
    return ReportFatal(dos::OutOfMemory, "Runtime error 203 (out of memory)", err);
  }
}

int Main(int argc, char** argv) {
  FileSystem fs;
  return StartProgram(argc, argv, fs, RunInteractive, std::cout, std::cerr);
}

}  // namespace kestrol
