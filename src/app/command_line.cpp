#include "app/command_line.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "model/search_query.hpp"
#include "model/version.hpp"
#include "platform/run_error.hpp"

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
    "NO_COLOR set (to any value) draws without colours. A list that is valid UTF-8\n"
    "is read as UTF-8, any other as CP437. KESTROL.INI beside KESTROL.CFG keeps\n"
    "theme=classic or theme=contrast (T and Enter in the settings box write it).\n"
    "\n"
    "The list is a board's offline file list (BBBS, MBBS, ABBS or Maximus), or a\n"
    "real list of the PCBoard, LISTEM, FBUTIL, AvaiList or Febbs layout; any other\n"
    "list is read by the layout its own lines show (Inferred-list).\n"
    "Sample lists of each kind: /usr/share/kestrol/samples/ (the Debian package).\n"
    "Keys: Up, Down, PgUp, PgDn, Home and End move; Enter goes into a directory,\n"
    "Esc back; Space tags a file, Ins or * every file of the view; Tab shows the\n"
    "tagged files; F1 help; F2 writes the download script (for a real list, a\n"
    "request list of the tagged names); F3 quits; F4 settings; y or n answers a\n"
    "question;\n"
    "F5 the tree; F6 README.NOW; Alt+F filters by name; Alt+M shows or hides the\n"
    "description lines; Alt+N untags all; / or Alt+S searches every area (the bar\n"
    "moves as you type; Tab: text, wildcard or regular expression; Alt+C: case;\n"
    "Up: earlier searches); n or F7 goes to the next hit, N or Shift+F7 back.\n"
    "Esc, Left or Backspace also leave the tagged files; a key that does nothing\n"
    "says why on the bottom row. A step that runs past 100 ms shows a bar; Esc\n"
    "there stops Ins or * at a file line, and a move or F5 before it happens. v\n"
    "opens the list at the bar's line in $VISUAL, else $EDITOR, $PAGER or less\n"
    "(run without a shell, its words split on blanks); y copies the file name\n"
    "under the bar (in the tagged view every tagged name) to the clipboard\n"
    "through the terminal (OSC 52: xterm, tmux, screen or Ms in terminfo). From\n"
    "100 columns the screen and its lines take the terminal's whole width; a\n"
    "resize redraws it, dialogs included.\n"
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
  if (!fs.FileExists(cl.ListFileName)) ListError(fs, cl.ListFileName, out, err);
  return cl;
}

}  // namespace kestrol
