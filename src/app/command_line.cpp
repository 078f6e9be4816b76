#include "app/command_line.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "model/version.hpp"
#include "platform/run_error.hpp"

namespace kestrol {

namespace {

constexpr char kHelp[] =
    "Options:\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n"
    "\n"
    "The list is a board's offline file list (BBBS, MBBS, ABBS or Maximus), or a\n"
    "real list of the PCBoard, LISTEM, FBUTIL, AvaiList or Febbs layout; any other\n"
    "list is read by the layout its own lines show (Inferred-list).\n"
    "Keys: Up, Down, PgUp, PgDn, Home and End move; Enter goes into a directory,\n"
    "Esc back; Space tags a file, Ins or * every file of the view; Tab shows the\n"
    "tagged files; F1 help; F2 writes the download script (for a real list, a\n"
    "request list of the tagged names); F3 quits; F4 settings;\n"
    "F5 the tree; F6 README.NOW; Alt+F filters by name; Alt+M shows or hides the\n"
    "description lines; Alt+N untags all; / or Alt+S searches every area, n or F7\n"
    "searches again. See kestrol(1) and README.NOW (F6).\n";

constexpr char kMustBeAFile[] = "the list must be a file, which is read by seeking";

}  // namespace

void PrintUsage(std::ostream& out) {
  out << '\n'
      << "BBS- Offline Kestroller"
      << "   " << kUsageCredit << "   " << kVersion << '\n'
      << '\n'
      << "Usage: KESTROL [c:\\path\\filename.ext]" << '\n'
      << '\n';
}

void PrintHelp(std::ostream& out) {
  PrintUsage(out);
  out << kHelp;
}

void UsageError(std::ostream& out, const char* error) {
  PrintUsage(out);
  out << error << '\n';
  out.flush();
  throw ExitRequest{1};
}

std::string WhyNotAList(const FileSystem& fs, const std::string& path) {
  if (path == "-") return std::string(kMustBeAFile) + ", not standard input";
  if (const int err = fs.Fault(FileOp::Open, path)) return std::strerror(err);
  // Non-blocking, so that a FIFO without a writer does not hang the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  const int statErr = ::fstat(fd, &st) == 0 ? 0 : errno;
  ::close(fd);
  if (statErr != 0) return std::strerror(statErr);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return std::string("not a regular file: ") + kMustBeAFile;
  return "cannot be opened";  // it opens now: the file changed between the two looks
}

std::string CheckCommandLine(int argc, const char* const* argv, const FileSystem& fs,
                             std::ostream& out, std::ostream& err) {
  std::string name = argc > 1 && argv[1] != nullptr ? argv[1] : "";
  if (name == "--help" || name == "-h" || name == "--version") {
    if (name == "--version") {
      out << "kestrol " << kVersion << '\n';
    } else {
      PrintHelp(out);
    }
    out.flush();
    throw ExitRequest{0};
  }
  if (!fs.FileExists(name)) {
    PrintUsage(out);
    out << "Error: File not found\n";
    out.flush();
    // Last, so that on a terminal the cause is the line next to the prompt.
    if (!name.empty()) err << "kestrol: " << name << ": " << WhyNotAList(fs, name) << '\n';
    err.flush();
    throw ExitRequest{1};
  }
  return name;
}

}  // namespace kestrol
