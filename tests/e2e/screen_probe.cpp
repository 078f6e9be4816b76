// kestrol_screen_probe: the real terminal console driven in ways the end-to-end tests need
// to see, without giving kestrol itself any options.
//
//   splash             the start-up screen with its empty progress bar, until a key
//   fatal              the splash, then at the first key a run-time error (code 5)
//   terminate          the splash, then at the first key std::terminate
//   text HEX           the bytes given in hex shown as one list line (row 5), until a key
//   bar                a full frame with the cursor bar; Down moves it one row, q ends
//   keys               every code ReadKey returns, in decimal, on row 2, with the cursor shown
//                      after them; b beeps, q ends
//
// Run-time errors end the probe the way kestrol's main does: the message on standard error
// after the terminal has been given back, and the error's code as the exit code.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/splash.hpp"
#include "browser/list_view.hpp"
#include "platform/run_error.hpp"
#include "screen/draw.hpp"
#include "screen/keys.hpp"
#include "screen/ncurses_console.hpp"

namespace kestrol {
namespace {

std::string FromHex(const char* hex) {
  std::string out;
  for (std::size_t i = 0; hex[i] && hex[i + 1]; i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return out;
}

void Frame(TextScreen& s) {
  HideCursor(s);
  s.TextBackground(color::Black);
  s.ClrScr();
  DrawBox(s, s.geometry().HeaderBox());
  DrawBox(s, s.geometry().BottomBox());
}

int Text(TextScreen& s, const std::string& bytes) {
  Frame(s);
  for (std::size_t i = 0; i < bytes.size() && i < kScreenCols; ++i)
    s.grid().Set(static_cast<int>(i) + 1, s.geometry().ScreenRow(2),
                 static_cast<std::uint8_t>(bytes[i]), color::Normal);
  s.ReadKey();
  return 0;
}

int Bar(TextScreen& s) {
  Frame(s);
  for (int p = 1; p <= s.geometry().ListRows(); ++p) {
    s.GotoXY(1, s.geometry().ScreenRow(p));
    s.TextColor(p % 3 == 0 ? color::Tagged : color::Normal);
    char line[81];
    std::snprintf(line, sizeof line, "FILE%04d.ZIP  12-01-95   123  45  A file line of the list %d",
                  p, p);
    s.Write(line);
  }
  int bar = 1;
  ToggleHighlight(s, bar);
  for (;;) {
    const Key k = s.ReadKeyPress();
    if (k == Key::Char('q')) return 0;
    if (k == key::Down && bar < s.geometry().ListRows()) {
      ToggleHighlight(s, bar);
      ++bar;
      ToggleHighlight(s, bar);
    }
  }
}

int Keys(TextScreen& s) {
  Frame(s);
  s.TextColor(color::Normal);
  s.GotoXY(1, s.geometry().ScreenRow(1));
  s.Write("ready");
  s.GotoXY(1, s.geometry().ScreenRow(2));
  ShowCursor(s);
  for (;;) {
    const int k = s.ReadKey();
    if (k == 'q') return 0;
    if (k == 'b') Beep(s);
    s.WriteNumber(k);
    s.Write(' ');
  }
}

// As start-up draws it, held until a key: with a real list the index fills it too fast to see.
int Splash(TextScreen& s) {
  HideCursor(s);
  s.TextBackground(color::Black);
  s.ClrScr();
  ShowSplash(s);
  s.ReadKey();
  s.ClrScr();
  return 0;
}

int Fatal(TextScreen& s) {
  Frame(s);
  ShowSplash(s);
  s.ReadKey();
  throw RunError(dos::AccessDenied, "Runtime error 5: access denied");
}

int Terminate(TextScreen& s) {
  Frame(s);
  ShowSplash(s);
  s.ReadKey();
  std::terminate();
}

int Probe(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "splash") return RunOnTerminal(Splash);
  if (mode == "text" && argc > 2) {
    const std::string bytes = FromHex(argv[2]);
    return RunOnTerminal([&](TextScreen& s) { return Text(s, bytes); });
  }
  if (mode == "bar") return RunOnTerminal(Bar);
  if (mode == "keys") return RunOnTerminal(Keys);
  if (mode == "fatal") return RunOnTerminal(Fatal);
  if (mode == "terminate") return RunOnTerminal(Terminate);
  std::fprintf(stderr, "usage: kestrol_screen_probe splash|fatal|terminate|text HEX|bar|keys\n");
  return 2;
}

}  // namespace
}  // namespace kestrol

int main(int argc, char** argv) {
  try {
    return kestrol::Probe(argc, argv);
  } catch (const kestrol::RunError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return e.code();
  }
}
