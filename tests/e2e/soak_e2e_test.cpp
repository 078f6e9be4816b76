// The soak: thousands of random keys, as a terminal sends them, to the real program in a
// pseudo-terminal. Whenever it ends (a quit among the keys, or the one at the end) it must end
// with 0 and the terminal as it was, and every file it wrote must be well formed.
//
// The program runs from a copy in a fresh directory (its KESTROL.CFG, TAGGED.LST and
// README.NOW live there) with another fresh directory as the current one, where the scripts go.
// KESTROL_SOAK_KEYS sets the keys for each list (2000 by default), KESTROL_SOAK_SEED the seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* v = std::getenv(name);
  return v == nullptr || *v == '\0' ? fallback : std::strtoul(v, nullptr, 10);
}

// The lines of a file whose every line ends with CR LF; a failure names the first that does
// not.
std::vector<std::string> CrLfLines(const std::string& bytes, const std::string& name) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos || lf == start || bytes[lf - 1] != '\r') {
      ADD_FAILURE() << name << ": line " << lines.size() + 1 << " does not end with CR LF";
      return lines;
    }
    std::string line = bytes.substr(start, lf - 1 - start);
    if (line.find('\r') != std::string::npos)
      ADD_FAILURE() << name << ": a bare CR in line " << lines.size() + 1;
    lines.push_back(std::move(line));
    start = lf + 1;
  }
  return lines;
}

struct Dialect {
  const char* program;  // as the banner names it
  const char* ext;
  const char* open;
  const char* close;
};
const Dialect kDialects[] = {
    {"ZOC-REXX", ".CMD", "send \"", "\""},
    {"TE/2", ".SCR", "transmit (\"", "\")"},
    {"LiveWire-REXX", ".CMD", "sendLW (\"", "\")"},
    {"Telix-SALT", ".SLT", "cputs (\"", "\");"},
    {"QMODEM", ".SCR", "send \"", "\""},
    {"COM-AND", ".CMD", "transmit \"", "\""},
};

// A download script: the banner names a dialect whose file name it has; every other line is
// blank, the Telix frame, or one sent string without a quote inside; the strings are the
// greeting, "f^M", add lines only, the greeting again and a download command.
void ExpectWellFormedScript(const fs::path& path) {
  const std::string name = path.filename().string();
  const auto lines = CrLfLines(ReadAll(path), name);
  ASSERT_GE(lines.size(), 3u) << name;
  const Dialect* d = nullptr;
  for (const auto& candidate : kDialects)
    if (lines[1].find(std::string("Script file for ") + candidate.program) != std::string::npos)
      d = &candidate;
  ASSERT_NE(d, nullptr) << name << ": no dialect in the banner: " << lines[1];
  EXPECT_EQ(path.extension().string(), d->ext) << name;
  std::vector<std::string> sent;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const bool banner = l.starts_with("/*") || l.starts_with(";//") || l.starts_with("//");
    if (l.empty() || banner || l == "main ( )" || l == "{" || l == "}") continue;
    ASSERT_TRUE(l.starts_with(d->open) && l.ends_with(d->close)) << name << ": " << l;
    const std::string s =
        l.substr(std::strlen(d->open), l.size() - std::strlen(d->open) - std::strlen(d->close));
    EXPECT_EQ(s.find('"'), std::string::npos) << name << ": " << l;
    sent.push_back(s);
  }
  ASSERT_GE(sent.size(), 9u) << name;
  EXPECT_EQ(sent[3], "f^M") << name;
  std::size_t i = 4;
  while (i < sent.size() && sent[i].starts_with("add ")) ++i;
  EXPECT_GT(i, 4u) << name << ": no add line";
  ASSERT_EQ(sent.size(), i + 5) << name;
  EXPECT_EQ(sent[i], sent[2]) << name;  // the terminator
  EXPECT_EQ(sent[i + 1], sent[0]) << name;
  EXPECT_TRUE(sent.back().ends_with("^M")) << name;
}

// SCRIPT.ion: one line per file, its name first.
void ExpectWellFormedScriptIon(const fs::path& path) {
  for (const auto& l : CrLfLines(ReadAll(path), "SCRIPT.ion")) {
    EXPECT_FALSE(l.empty() || l[0] == ' ') << "SCRIPT.ion: " << l;
    EXPECT_EQ(l.find('\n'), std::string::npos);
  }
}

// TAGGED.LST: the capitalised name padded to 41 columns (a longer one with one blank), the date
// of the save, " - " and the list's name.
void ExpectWellFormedTaggedLst(const fs::path& path, const std::string& listName) {
  static const std::regex line(
      "([^ a-z]+ +)(Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday) [1-9][0-9]? "
      "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} - (.*)");
  for (const auto& l : CrLfLines(ReadAll(path), "TAGGED.LST")) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l, m, line)) << "TAGGED.LST: " << l;
    const std::string padded = m[1];
    if (padded.size() != 41) {
      EXPECT_GT(padded.size(), 41u) << l;
      EXPECT_EQ(padded.find(' '), padded.size() - 1) << l;
    }
    EXPECT_EQ(m[4], listName) << l;
  }
}

// KESTROL.CFG: 9 bytes, every value in its range.
void ExpectWellFormedConfig(const fs::path& path) {
  const std::string c = ReadAll(path);
  ASSERT_EQ(c.size(), 9u);
  const auto b = [&](int i) { return static_cast<unsigned char>(c[static_cast<std::size_t>(i)]); };
  EXPECT_TRUE(b(0) >= 1 && b(0) <= 6) << int(b(0));
  for (int i = 1; i <= 5; ++i) EXPECT_LE(b(i), 1) << i;
  EXPECT_TRUE(b(6) >= 1 && b(6) <= 11) << int(b(6));
  EXPECT_NE(b(7) | b(8), 0);
}

// The end of what the program wrote, control bytes shown as \xNN.
std::string Tail(const std::string& out) {
  std::string t;
  for (unsigned char c : out.substr(out.size() > 300 ? out.size() - 300 : 0)) {
    if (c >= 32 && c < 127) {
      t += static_cast<char>(c);
    } else {
      static const char* digits = "0123456789abcdef";
      t += std::string("\\x") + digits[c >> 4] + digits[c & 15];
    }
  }
  return t;
}

// Keys as a terminal sends them, weighted like the in-process monkey: moving and tagging
// most, every dialog now and then, quitting rarely. Never Ctrl+C or Ctrl+Z.
struct TermKey {
  const char* bytes;
  double weight;
};
const TermKey kTermKeys[] = {
    {"\x1b[A", 10},
    {"\x1b[B", 14},
    {"\x1b[5~", 4},
    {"\x1b[6~", 5},
    {"\x1b[H", 2},
    {"\x1b[F", 2},
    {"\r", 10},
    {"\x1b[C", 6},
    {"\x1b[D", 3},
    {"\x1b", 2},
    {"\x7f", 1.5},
    {"\t", 3},
    {" ", 10},
    {"\x1b[2~", 1.5},
    {"*", 1.5},
    {"\x1bOP", 1},
    {"\x1bOQ", 1},
    {"\x1bOR", 0.3},
    {"\x1bx", 0.15},
    {"\x1bq", 0.15},
    {"\x1bOS", 0.8},
    {"\x1b[15~", 1.5},
    {"\x1b[17~", 1},
    {"\x1b"
     "f",
     0.6},
    {"\x1bn", 0.6},
    {"\x1bm", 0.6},
    {"\x1b[1~", 0.5},
    {"\x1b[4~", 0.5},
    {"\x1bOA", 0.5},
    {"\x1b[1;5B", 0.3},
    {"\x1b[99~", 0.2},
    {"\xc3\xa9", 0.2},
    {"\x1b[3~", 0.3},
};

class Soak {
 public:
  Soak(const std::string& listSource, unsigned long seed) : rng_(seed) {
    home_ = fs::path(dir_.path()) / "home";
    work_ = fs::path(dir_.path()) / "work";
    fs::create_directories(home_);
    fs::create_directories(work_);
    binary_ = home_ / "kestrol";
    fs::copy_file(KESTROL_BINARY, binary_);
    fs::copy_file(fs::path(KESTROL_BINARY).parent_path() / "README.NOW", home_ / "README.NOW");
    list_ = home_ / "FILES.LST";
    fs::copy_file(listSource, list_);
    // ZOC, every switch on, 14.4k: no first-start dialog.
    std::ofstream(home_ / "KESTROL.CFG", std::ios::binary)
        .write("\x01\x01\x01\x01\x01\x00\x05\x40\x38", 9);
    for (const auto& k : kTermKeys) weights_.push_back(k.weight);
    pick_ = std::discrete_distribution<int>(weights_.begin(), weights_.end());
  }

  // Sends `keys` random keys, starting the program again whenever it ends; then quits it.
  void Run(unsigned long keys) {
    Start();
    if (HasFatalFailure()) return;
    for (unsigned long sent = 0; sent < keys; ++sent) {
      const TermKey& k = kTermKeys[static_cast<std::size_t>(pick_(rng_))];
      run_->Send(k.bytes);
      // A lone ESC is Esc only after a pause; without one it would join the next key.
      const bool loneEsc = std::strcmp(k.bytes, "\x1b") == 0;
      if (loneEsc || sent % 16 == 15) run_->WaitQuiet(loneEsc ? 40 : 5, 5000);
      if (sent % 16 == 15 && Ended()) {
        Finish();
        if (HasFatalFailure()) return;
        Start();
        if (HasFatalFailure()) return;
      }
      ++keysSent_;
    }
    Quit();
    Finish();
  }

  unsigned long keysSent() const { return keysSent_; }
  int starts() const { return starts_; }
  int scriptsChecked() const { return scripts_; }

 private:
  static bool HasFatalFailure() { return ::testing::Test::HasFatalFailure(); }

  void Start() {
    PtyOptions o;
    o.args = {list_.string()};
    o.cwd = work_.string();
    run_ = Launch(binary_.string(), o);
    ++starts_;
    ASSERT_TRUE(run_->WaitForText("Kestrol")) << run_->ScreenText();
  }

  // The harness learns of the end only when asked.
  bool Ended() {
    run_->WaitQuiet(5, 1000);
    return run_->WaitExit(0);
  }

  // Esc closes whatever dialog is open; F3 asks to quit, Enter says yes to both questions and
  // any key closes the save dialog.
  void Quit() {
    for (int attempt = 0; attempt < 20 && !Ended(); ++attempt) {
      run_->Send("\x1b");
      run_->WaitQuiet(60, 2000);
      if (run_->ScreenText().find("Want to") == std::string::npos) {
        run_->Send("\x1bOR");
        run_->WaitQuiet(60, 2000);
      }
      for (int step = 0; step < 3 && !Ended(); ++step) {
        const std::string screen = run_->ScreenText();
        if (screen.find("Want to quit") != std::string::npos ||
            screen.find("Want to save") != std::string::npos ||
            screen.find(" Save ") != std::string::npos) {
          run_->Send("\r");
          run_->WaitQuiet(60, 5000);
        }
      }
    }
  }

  void Finish() {
    ASSERT_TRUE(run_->WaitExit(10000)) << "the program did not end:\n" << run_->ScreenText();
    EXPECT_EQ(run_->exit_code(), 0) << "signal " << run_->term_signal() << "\n"
                                    << run_->ScreenText();
    EXPECT_TRUE(run_->cursor_visible()) << Tail(run_->output());
    EXPECT_FALSE(run_->alt_screen());
    EXPECT_TRUE(SameModes(run_->modes_now(), run_->modes_at_start()));
    CheckFiles();
  }

  void CheckFiles() {
    for (const auto& e : fs::directory_iterator(work_)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("Script.")) {
        ExpectWellFormedScript(e.path());
        ++scripts_;
      } else if (name == "SCRIPT.ion") {
        ExpectWellFormedScriptIon(e.path());
      } else {
        ADD_FAILURE() << "an unexpected file in the current directory: " << name;
      }
    }
    for (const auto& e : fs::directory_iterator(home_)) {
      const std::string name = e.path().filename().string();
      if (name == "TAGGED.LST") {
        ExpectWellFormedTaggedLst(e.path(), "FILES.LST");
      } else if (name == "KESTROL.CFG") {
        ExpectWellFormedConfig(e.path());
      } else if (name != "kestrol" && name != "README.NOW" && name != "FILES.LST") {
        ADD_FAILURE() << "an unexpected file beside the program: " << name;
      }
    }
  }

  TempDir dir_;
  fs::path home_, work_, binary_, list_;
  std::mt19937 rng_;
  std::vector<double> weights_;
  std::discrete_distribution<int> pick_;
  std::unique_ptr<PtyRun> run_;
  unsigned long keysSent_ = 0;
  int starts_ = 0;
  int scripts_ = 0;
};

std::string GeneratedList(const TempDir& dir, const std::string& args = "-d 40 -f 15 -c 2 -l 4") {
  const fs::path genlist = fs::path(KESTROL_BINARY).parent_path() / "genlist";
  const std::string out = dir.path() + "/GEN.LST";
  const std::string cmd = "'" + genlist.string() + "' BBBS '" + out + "' " + args + " >/dev/null";
  if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
  return out;
}

class SoakRun : public ::testing::TestWithParam<const char*> {};

TEST_P(SoakRun, RandomKeysThenQuitEndWithZeroTheTerminalBackAndWellFormedFiles) {
  TempDir scratch;
  const std::string param = GetParam();
  const std::string list = param == "generated" ? GeneratedList(scratch)
                                                : std::string(KESTROL_SAMPLES_DIR) + "/" + param;
  // Each list its own keys.
  const unsigned long base = EnvNumber("KESTROL_SOAK_SEED", 1996);
  const unsigned long seed = base + param.size() * 7919 + static_cast<unsigned char>(param[0]);
  Soak soak(list, seed);
  soak.Run(EnvNumber("KESTROL_SOAK_KEYS", 2000));
  std::cout << "[ soak     ] " << param << ": " << soak.keysSent() << " keys, " << soak.starts()
            << " starts, " << soak.scriptsChecked() << " script checks, KESTROL_SOAK_SEED=" << base
            << "\n";
}

INSTANTIATE_TEST_SUITE_P(Lists, SoakRun, ::testing::Values("BBBS.LST", "MAXIMUS.LST", "generated"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

// Scrolling the list makes the terminal save and restore its cursor inside the alternate
// screen; leaving that screen restores the cursor saved last, hidden, on terminals that keep
// its visibility with it. The cursor must show all the same once the program has ended.
TEST(TerminalRestored, TheCursorShowsAfterTheListScrolled) {
  TempDir dir;
  const std::string list = GeneratedList(dir, "-d 1 -f 40 -c 0");
  dir.Write("KESTROL.CFG", std::string("\x01\x01\x01\x01\x01\x00\x05\x40\x38", 9));
  PtyOptions o;
  o.args = {list};
  o.cwd = dir.path();
  const fs::path binary = fs::path(dir.path()) / "kestrol";
  fs::copy_file(KESTROL_BINARY, binary);
  const auto launched = Launch(binary.string(), o);
  PtyRun& run = *launched;
  ASSERT_TRUE(run.WaitForText("<directory>")) << run.ScreenText();
  run.Send("\r");  // into the directory of 40 files
  run.WaitQuiet();
  for (int i = 0; i < 30; ++i) run.Send("\x1b[B");
  run.WaitQuiet();
  run.Send("\x1bOR");
  ASSERT_TRUE(run.WaitForText("Want to quit")) << run.ScreenText();
  run.Send("\r");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
  ASSERT_NE(run.output().find("\x1b"
                              "7"),
            std::string::npos)
      << "the list never scrolled";
  EXPECT_TRUE(run.cursor_visible());
  EXPECT_FALSE(run.alt_screen());
}

}  // namespace
}  // namespace kestrol::e2e
