#include "app/startup.hpp"

#include <iostream>
#include <new>
#include <string>

#include "app/command_line.hpp"
#include "app/fatal.hpp"
#include "app/paths.hpp"
#include "filelist/block_reader.hpp"
#include "filelist/format.hpp"
#include "platform/run_error.hpp"

namespace kestrol {

namespace {

StartupInfo Prepare(int argc, const char* const* argv, const FileSystem& fs, std::ostream& out,
                    std::ostream& err) {
  StartupInfo info;
  info.HomeDir = ProgramDirectory();
  CommandLine cl = CheckCommandLine(argc, argv, fs, out, err);
  info.ListFileName = std::move(cl.ListFileName);
  info.ChosenTheme = cl.ChosenTheme;
  info.Encoding = cl.Encoding;
  info.WorkDir = std::move(cl.WorkDir);
  // Opened once, here: every later reading goes through this open file, so whatever is done
  // to the name while the program runs (a rename, a deletion, a FIFO in its place) cannot
  // make a reading fail or wait.
  info.List = std::make_shared<const ByteFile>(fs.OpenRead(info.ListFileName));
  {
    // Detection needs its own buffer only for as long as it reads.
    ListFile list;
    list.fs = &fs;
    list.name = info.ListFileName;
    list.opened = info.List;
    info.Format = ReadListFormat(list);
    if (info.Format == ListFormat::None) UsageError(out, "Error: Invalid data file");
  }
  // Only after both usage errors are ruled out: until then nothing may have been changed.
  info.DataDir = ChooseDataDir(fs, info.HomeDir);
  if (info.DataDir != info.HomeDir) fs.CreateDirectories(info.DataDir, 0700);
  return info;
}

}  // namespace

int StartProgram(int argc, const char* const* argv, const FileSystem& fs, const InteractiveRun& run,
                 std::ostream& out, std::ostream& err) {
  try {
    const StartupInfo info = Prepare(argc, argv, fs, out, err);
    const int code = run(info, fs);
    RestoreTerminal();
    return code;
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
