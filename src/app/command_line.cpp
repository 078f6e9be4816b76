#include "app/command_line.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "model/search_query.hpp"
#include "model/text.hpp"
#include "model/version.hpp"
#include "platform/run_error.hpp"
#include "shelf/shelf.hpp"

namespace kestrol {

namespace {

constexpr char kHelp[] =
    "Options (before the list; -- ends them):\n"
    "  -h, --help           show this text\n"
    "  --version            show the version\n"
    "  --theme NAME         colours: classic (the default) or contrast\n"
    "  --encoding NAME      the list's characters: cp437, utf-8 or latin1 (found\n"
    "                       from the list when not given)\n"
    "  --workdir DIR        where F2 writes the script (the current directory when\n"
    "                       not given); F2 offers another where it cannot write\n"
    "  --search TEXT, +/TEXT  opens on the results of a search of every area\n"
    "  --area PATH          opens in that area (/utils/ or utils)\n"
    "NO_COLOR set (to any value) draws without colours. A list that is valid UTF-8 is\n"
    "read as UTF-8, any other as CP437. KESTROL.INI beside KESTROL.CFG keeps\n"
    "theme=classic or theme=contrast (T and Enter in the settings box write it).\n"
    "\n"
    "The list is a board's offline file list (BBBS, MBBS, ABBS or Maximus), or a real\n"
    "list of the PCBoard, LISTEM, FBUTIL, AvaiList or Febbs layout; any other list is\n"
    "read by the layout its own lines show (Inferred-list).\n"
    "Sample lists of each kind: /usr/share/kestrol/samples/ (the Debian package).\n"
    "Keys: Up, Down, PgUp, PgDn, Home and End move; Enter goes into a directory, Esc\n"
    "back; Space tags a file, Ins or * every file of the view; Tab shows the tagged\n"
    "files; F1 help; F2 writes the download script (for a real list, a request list\n"
    "of the tagged names); F3 quits; F4 settings; y or n answers a question; F5 the\n"
    "tree; F6 README.NOW; Alt+F filters by name; Alt+M shows or hides the description\n"
    "lines; Alt+N untags all; / or Alt+S searches every area (the bar moves as you\n"
    "type; Tab: text, wildcard or regular expression; Alt+C: case; Up: earlier\n"
    "searches); n or F7 goes to the next hit, N or Shift+F7 back. Esc, Left or\n"
    "Backspace also leave the tagged files; a key that does nothing says why on the\n"
    "bottom row. A step that runs past 100 ms shows a bar; Esc there stops Ins or *\n"
    "at a file line, and a move or F5 before it happens. v opens the list at the\n"
    "bar's line (in Old.Tagged.Files and README.NOW, that file) in $VISUAL, else\n"
    "$EDITOR, $PAGER or less (run without a shell, its words split on blanks); y\n"
    "copies the file name under the bar (in the tagged view every tagged name) to the\n"
    "clipboard through the terminal (OSC 52: xterm, tmux, screen or Ms in terminfo).\n"
    "From 100 columns the screen and its lines take the terminal's whole width; a\n"
    "resize redraws it, dialogs included.\n"
    "A folder for LIST, or several lists, opens a shelf of boards: one line per list\n"
    "with its kind, areas and files; Enter opens a board, Esc at its root comes back;\n"
    "/ searches every board; F2 writes each board's own script (in a folder named\n"
    "after it) or request list (NAME.REQ).\n"
    "See kestrol(1) and README.NOW (F6).\n";

constexpr char kMustBeAFile[] = "the list must be a file, which is read by seeking";

// A mistake in the command line: the usage text, what is wrong, exit code 2.
[[noreturn]] void CommandLineError(std::ostream& err, const std::string& what) {
  PrintUsage(err);
  err << "kestrol: " << what << '\n';
  err.flush();
  throw ExitRequest{2};
}

// An option that takes a value: sets it in `cl`, or says why the value is not one it takes.
using ValueSetter = bool (*)(CommandLine& cl, std::string_view value);

struct ValueOption {
  std::string_view name;     // "--theme"
  std::string_view values;   // for the error line: "classic or contrast"; empty: any
  ValueSetter set;
};

// A new option with a value is one line here.
constexpr ValueOption kValueOptions[] = {
    {"--theme", "classic or contrast",
     [](CommandLine& cl, std::string_view v) {
       cl.ChosenTheme = ThemeNamed(v);
       return cl.ChosenTheme.has_value();
     }},
    {"--encoding", "cp437, utf-8 or latin1",
     [](CommandLine& cl, std::string_view v) {
       const auto e = EncodingNamed(v);
       if (e) cl.Encoding = *e;
       return e.has_value();
     }},
    {"--workdir", "",
     [](CommandLine& cl, std::string_view v) {
       cl.WorkDir = v;
       return !v.empty();
     }},
    {"--search", "1 to 40 characters",
     [](CommandLine& cl, std::string_view v) {
       cl.SearchText = v;
       return !v.empty() && v.size() <= kSearchTextMax;
     }},
    {"--area", "",
     [](CommandLine& cl, std::string_view v) {
       cl.Area = v;
       return !v.empty();
     }},
};

const ValueOption* FindValueOption(std::string_view name) {
  for (const auto& o : kValueOptions)
    if (o.name == name) return &o;
  return nullptr;
}

[[noreturn]] void PrintAndLeave(std::ostream& out, bool version) {
  if (version) {
    out << "kestrol " << kVersion << '\n';
  } else {
    PrintHelp(out);
  }
  out.flush();
  throw ExitRequest{0};
}

// Reads the option at argv[i], taking its value from argv[i + 1] where it needs one; returns
// the index of the last argument it used.
int ReadOption(int argc, const char* const* argv, int i, CommandLine& cl, std::ostream& out,
               std::ostream& err) {
  const std::string_view arg = argv[i];
  if (arg == "--help" || arg == "-h") PrintAndLeave(out, false);
  if (arg == "--version") PrintAndLeave(out, true);
  const std::size_t eq = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
  const std::string_view name = arg.substr(0, eq);
  const ValueOption* o = FindValueOption(name);
  if (o == nullptr) CommandLineError(err, "unknown option '" + std::string(name) + "'");
  std::string_view value;
  if (eq != std::string_view::npos) {
    value = arg.substr(eq + 1);
  } else if (i + 1 < argc && argv[i + 1] != nullptr) {
    value = argv[++i];
  } else {
    CommandLineError(err, "option '" + std::string(name) + "' needs a value");
  }
  if (!o->set(cl, value)) {
    std::string why = "invalid value '" + std::string(value) + "' for '" + std::string(name) + "'";
    if (!o->values.empty()) why += " (" + std::string(o->values) + ")";
    CommandLineError(err, why);
  }
  return i;
}

// The list that cannot be opened: the usage text and the error on `out`, the cause on `err`.
[[noreturn]] void ListError(const FileSystem& fs, const std::string& name, std::ostream& out,
                            std::ostream& err) {
  struct stat st {};
  const bool exists = ::stat(name.c_str(), &st) == 0;
  PrintUsage(out);
  out << (exists ? "Error: Cannot read file\n" : "Error: File not found\n");
  out.flush();
  // Last, so that on a terminal the cause is the line next to the prompt.
  err << "kestrol: " << name << ": " << WhyNotAList(fs, name) << '\n';
  err.flush();
  throw ExitRequest{1};
}

// A folder that cannot be read: as a list that cannot be read.
[[noreturn]] void FolderError(const std::string& name, const std::error_code& why,
                              std::ostream& out, std::ostream& err) {
  PrintUsage(out);
  out << "Error: Cannot read file\n";
  out.flush();
  err << "kestrol: " << name << ": " << std::strerror(why.value()) << '\n';
  err.flush();
  throw ExitRequest{1};
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The lists from argv[first] on make a shelf; each must be a list file that exists.
CommandLine ShelfOfLists(int argc, const char* const* argv, int first, const FileSystem& fs,
                         CommandLine& cl, std::ostream& out, std::ostream& err) {
  for (int i = first; i < argc && argv[i] != nullptr; ++i) {
    const std::string path = argv[i];
    if (path.empty()) continue;
    if (!fs.FileExists(path)) ListError(fs, path, out, err);
    cl.ShelfFiles.push_back(path);
  }
  cl.ShelfTitle = "Lists";
  return cl;
}

}  // namespace

void PrintUsage(std::ostream& out) {
  out << '\n'
      << "BBS- Offline Kestroller"
      << "   " << kUsageCredit << "   " << kVersion << '\n'
      << '\n'
      << "Usage: kestrol [OPTIONS] LIST" << '\n'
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

CommandLine CheckCommandLine(int argc, const char* const* argv, const FileSystem& fs,
                             std::ostream& out, std::ostream& err) {
  CommandLine cl;
  int i = 1;
  for (; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    // +/TEXT searches at the start, as a pager takes it.
    if (arg.starts_with("+/")) {
      if (!FindValueOption("--search")->set(cl, arg.substr(2)))
        CommandLineError(err, "invalid value '" + std::string(arg) + "'");
      continue;
    }
    // "-" alone is a name (standard input, refused below), not an option.
    if (arg.size() < 2 || arg[0] != '-') break;
    i = ReadOption(argc, argv, i, cl, out, err);
  }
  if (i >= argc || argv[i] == nullptr || argv[i][0] == '\0')
    CommandLineError(err, "a list file is needed");
  cl.ListFileName = argv[i];
  if (i + 1 < argc && argv[i + 1] != nullptr) return ShelfOfLists(argc, argv, i, fs, cl, out, err);
  if (IsFolder(cl.ListFileName)) {
    std::error_code why;
    cl.ShelfFiles = FilesInFolder(cl.ListFileName, why);
    if (why) FolderError(cl.ListFileName, why, out, err);
    std::string folder = cl.ListFileName;
    while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
    cl.ShelfTitle = BaseName(folder);
    if (cl.ShelfTitle.empty()) cl.ShelfTitle = folder;
    return cl;
  }
  if (!fs.FileExists(cl.ListFileName)) ListError(fs, cl.ListFileName, out, err);
  return cl;
}

}  // namespace kestrol
