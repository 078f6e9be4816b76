#include "scripts/script_writer.hpp"

#include <array>
#include <vector>

#include "kinds/registry.hpp"
#include "model/text.hpp"
#include "model/version.hpp"
#include "scripts/request_list.hpp"

namespace kestrol {

namespace {

constexpr std::string_view kCredit = "Written for you by Kestrol - happy downloading!";

// The credit notice centred in the 59 columns between a banner line's frames.
std::string CreditBox(std::string_view open, std::string_view close) {
  constexpr std::size_t kInner = 59;
  const std::size_t left = (kInner - kCredit.size()) / 2;
  std::string s(open);
  s.append(left, ' ');
  s.append(kCredit);
  s.append(kInner - left - kCredit.size(), ' ');
  s.append(close);
  return s;
}

struct Dialect {
  std::string_view extension;
  std::string_view sendPrefix;
  std::string_view sendSuffix;
  std::string_view opening1;
  std::string_view opening2;
  std::string_view closing;
};

constexpr std::array<Dialect, 6> kDialects{{
    {"CMD", "send ", "", "", "", ""},
    {"SCR", "transmit (", ")", "", "", ""},
    {"CMD", "sendLW (", ")", "", "", ""},
    {"SLT", "cputs (", ");", "main ( )", "{", "}"},
    {"SCR", "send ", "", "", "", ""},
    {"CMD", "transmit ", "", "", "", ""},
}};

int DialectIndex(int comProgram) {
  return comProgram >= 1 && comProgram <= 6 ? comProgram - 1 : 0;
}

std::vector<std::string> Banner(int index) {
  const std::string stars63 = "/" + std::string(61, '*') + "/";
  const std::string slashes63(63, '/');
  const std::string slashes64 = ";" + std::string(63, '/');
  const std::string cEmpty = "/*" + std::string(59, ' ') + "*/";
  const std::string semiEmpty = ";//" + std::string(59, ' ') + "//";
  switch (index) {
    case 0:
      return {stars63, "/*    BBS- Offline Kestroller - Script file for ZOC-REXX     */", cEmpty,
              CreditBox("/*", "*/"), stars63};
    case 1:
      return {slashes64, ";//      BBS- Offline Kestroller  - Script file for TE/2      //",
              semiEmpty, CreditBox(";//", "//"), slashes64};
    case 2:
      return {stars63, "/* BBS- Offline Kestroller  - Script file for LiveWire-REXX  */", cEmpty,
              CreditBox("/*", "*/"), stars63};
    case 3:
      return {slashes63,
              "//   BBS- Offline Kestroller  - Script file for Telix-SALT   //",
              CreditBox("//", "//"),
              "//" + std::string(59, ' ') + "//",
              "//              Remember to type \"SC [script.slt]\"           //",
              slashes63};
    case 4:
      return {slashes64, ";//     BBS- Offline Kestroller  - Script file for QMODEM     //",
              semiEmpty, CreditBox(";//", "//"), slashes64};
    default:
      return {slashes64, ";//   BBS- Offline Kestroller  - Script file for COM-AND      //",
              semiEmpty, CreditBox(";//", "//"), slashes64};
  }
}

// Which characters a name or BBBS path may carry into an add line, by dialect. Each add line is
// read three times: as the dialect's quoted string, as the board's command ("add /dir/NAME"),
// and, in the two REXX dialects, as a host command line. REXX hands every clause that is not an
// instruction to its host environment: inside the terminal program that is the terminal, but a
// script started from a shell or the OS/2 prompt has each line run by sh or CMD.EXE. So a
// character is written only where it is plain text in all three.
//
// Letters, digits and bytes 128-254 are written in every dialect. The shell operators are left
// out of the four other dialects as well: their scripts go to no shell, but one rule for the
// names keeps what a script may carry the same for every terminal; only $ and ' differ, as
// names such as $BANK$.EXE are real and only a shell reads them.
constexpr bool Y = true;
constexpr bool N = false;

struct CharRule {
  char c;
  std::array<bool, 6> written;  // ZOC, TE/2, LiveWire, Telix, Qmodem, Com-And
  std::string_view why;         // where it is left out, why
};

// clang-format off
constexpr CharRule kCharRules[] = {
    //        ZOC TE/2 LW Telix Qm ComAnd
    {' ',  {N, N, N, N, N, N}, "ends the name in the board's command, and a word in sh and CMD.EXE"},
    {'!',  {Y, Y, Y, Y, Y, Y}, ""},
    {'"',  {N, N, N, N, N, N}, "ends the sent string in every dialect"},
    {'#',  {Y, Y, Y, Y, Y, Y}, ""},
    {'$',  {N, Y, N, Y, Y, Y}, "sh substitutes $NAME, $$ or $1; the others write it, but not before"
                               " ( or {, sh's command and parameter substitution"},
    {'%',  {N, N, N, N, N, N}, "CMD.EXE puts %NAME% in its place, quoted or not"},
    {'&',  {N, N, N, N, N, N}, "starts a second command in sh and CMD.EXE"},
    {'\'', {N, Y, N, Y, Y, Y}, "opens a quoted word in sh"},
    {'(',  {Y, Y, Y, Y, Y, Y}, ""},
    {')',  {Y, Y, Y, Y, Y, Y}, ""},
    {'*',  {N, N, N, N, N, N}, "a wildcard: the board would add every file it matches"},
    {'+',  {Y, Y, Y, Y, Y, Y}, ""},
    {',',  {Y, Y, Y, Y, Y, Y}, ""},
    {'-',  {Y, Y, Y, Y, Y, Y}, ""},
    {'.',  {Y, Y, Y, Y, Y, Y}, ""},
    {'/',  {N, N, N, N, N, N}, "divides directories in the board's command (a path's own dividers"
                               " excepted)"},
    {':',  {N, N, N, N, N, N}, "names a drive or device in a DOS path"},
    {';',  {N, N, N, N, N, N}, "ends a command in sh, and stacks commands at the board's prompt"},
    {'<',  {N, N, N, N, N, N}, "redirects input in sh and CMD.EXE"},
    {'=',  {Y, Y, Y, Y, Y, Y}, ""},
    {'>',  {N, N, N, N, N, N}, "redirects output into a file in sh and CMD.EXE"},
    {'?',  {N, N, N, N, N, N}, "a wildcard: the board would add every file it matches"},
    {'@',  {Y, Y, Y, Y, Y, Y}, ""},
    {'[',  {Y, Y, Y, Y, Y, Y}, ""},
    {'\\', {N, N, N, N, N, N}, "escapes the next character in sh and in C-style strings"},
    {']',  {Y, Y, Y, Y, Y, Y}, ""},
    {'^',  {N, N, N, N, N, N}, "the control notation of every dialect (^M is a carriage return),"
                               " and CMD.EXE's escape"},
    {'_',  {Y, Y, Y, Y, Y, Y}, ""},
    {'`',  {N, N, N, N, N, N}, "runs the command it encloses in sh"},
    {'{',  {Y, Y, Y, Y, Y, Y}, ""},
    {'|',  {N, N, N, N, N, N}, "pipes into a second command in sh and CMD.EXE"},
    {'}',  {Y, Y, Y, Y, Y, Y}, ""},
    {'~',  {Y, Y, Y, Y, Y, Y}, ""},
};
// clang-format on

// Bytes below 32 and 127 are control bytes: sent as they are, or ending the script's line (CR,
// LF, and Ctrl+Z, the end of a DOS text file). 255 is Telnet's command byte (IAC): a board
// reached by telnet would take what follows for a command.
bool Written(unsigned char c, int dialect) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c >= 128 && c <= 254) return true;
  for (const CharRule& r : kCharRules) {
    if (static_cast<unsigned char>(r.c) == c) return r.written[static_cast<std::size_t>(dialect)];
  }
  return false;
}

// Every byte written in the dialect, '/' too when `slashes`, and no "$(" or "${".
bool CharsWritten(std::string_view text, int dialect, bool slashes) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '/' && slashes) continue;
    if (!Written(c, dialect)) return false;
    if (c == '$' && i + 1 < text.size() && (text[i + 1] == '(' || text[i + 1] == '{')) return false;
  }
  return true;
}

// ".", ".." and the like name the directory itself or the one above it on the board.
bool OnlyDots(std::string_view s) {
  return !s.empty() && s.find_first_not_of('.') == std::string_view::npos;
}

// The name of a file line: its first word without the blank that ends it.
std::string_view NameOf(const std::string& firstWord) {
  std::string_view n = firstWord;
  if (!n.empty() && n.back() == ' ') n.remove_suffix(1);
  return n;
}

}  // namespace

bool IsScriptSafeName(std::string_view name, int comProgram) {
  // A leading '-' is read as an option, by the board's command and by a shell's.
  return !name.empty() && name[0] != '-' && !OnlyDots(name) &&
         CharsWritten(name, DialectIndex(comProgram), false);
}

bool IsScriptSafePath(std::string_view path, int comProgram) {
  if (path.empty() || path.front() != '/' || path.back() != '/') return false;
  for (std::size_t start = 1; start < path.size();) {
    const std::size_t end = path.find('/', start);
    if (OnlyDots(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return CharsWritten(path, DialectIndex(comProgram), true);
}

bool AddLineAllowed(const TagRecord& record, ListFormat format, int comProgram) {
  // A kind without board commands fetches through the request list, by its own rule.
  if (KindOf(format).requestList) return IsRequestName(NameOf(FirstWord(record.Line.view())));
  if (!IsScriptSafeName(NameOf(FirstWord(record.Line.view())), comProgram)) return false;
  return !KindOf(format).board.addNamesDirectory ||
         IsScriptSafePath(record.DirPath.view(), comProgram);
}

std::string ScriptFileName(int comProgram) {
  return "Script." + std::string(kDialects[DialectIndex(comProgram)].extension);
}

namespace {

// The script into `text`; returns how many files were left out.
int MakeScript(const TagList& tags, int comProgram, ListFormat format, const ProgressFn& progress,
               TextOut& text) {
  const int index = DialectIndex(comProgram);
  const Dialect& d = kDialects[index];
  const BoardCommands& board = KindOf(format).board;
  const std::string_view terminator = board.terminator;

  int leftOut = 0;
  auto line = [&](std::string_view s) {
    text.append(s);
    text.append("\r\n");
  };
  auto send = [&](std::string_view s) {
    std::string l(d.sendPrefix);
    l += '"';
    l.append(s);
    l += '"';
    l.append(d.sendSuffix);
    line(l);
  };
  const std::string greeting = "Using: Kestrol " + std::string(kVersion) +
                               "  BBS Offline Kestroller" + std::string(terminator);
  const std::string credit = std::string(kCredit) + std::string(terminator);

  for (const std::string& b : Banner(index)) line(b);
  line("");
  line(d.opening1);
  line(d.opening2);
  send(greeting);
  send(credit);
  send(terminator);
  send("f^M");
  int files = 0;
  if (progress) {
    for (const TagRecord& r : tags) files += r.Kind != EntryKind::Description;
  }
  int done = 0;
  for (const TagRecord& r : tags) {
    if (r.Kind == EntryKind::Description) continue;
    if (AddLineAllowed(r, format, comProgram)) {
      std::string add = "add ";
      if (board.addNamesDirectory) add.append(r.DirPath.view());
      add += FirstWord(r.Line.view());
      add += "^M";
      send(add);
    } else {
      ++leftOut;
    }
    ++done;
    if (progress) progress(done, files);
  }
  send(terminator);
  send(greeting);
  send(credit);
  send(terminator);
  send(std::string(board.download) + "^M");
  line(d.closing);
  return leftOut;
}

}  // namespace

ScriptOutput BuildScript(const TagList& tags, int comProgram, ListFormat format,
                         const ProgressFn& progress) {
  ScriptOutput out;
  out.text = MadeText(
      [&](TextOut& text) { out.leftOut = MakeScript(tags, comProgram, format, progress, text); });
  return out;
}

int WriteScript(const TagList& tags, int comProgram, ListFormat format, const FileSystem& fs,
                const std::string& dir, const ProgressFn& progress) {
  int leftOut = 0;
  fs.ReplaceFile(fs.ResolveName(dir, ScriptFileName(comProgram)), [&](TextOut& text) {
    leftOut = MakeScript(tags, comProgram, format, progress, text);
  });
  return leftOut;
}

}  // namespace kestrol
