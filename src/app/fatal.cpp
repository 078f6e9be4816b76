#include "app/fatal.hpp"

#include <string>
#include <utility>

namespace kestrol {

namespace {
std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void SetTerminalRestore(std::function<void()> restore) {
  Hook() = std::move(restore);
}

void RestoreTerminal() {
  // Taken out before it runs: a restore routine that fails fatally itself must not loop.
  std::function<void()> restore = std::exchange(Hook(), nullptr);
  if (restore) restore();
}

int ReportFatal(int code, std::string_view message, std::ostream& err) {
  RestoreTerminal();
  err << message << '\n';
  err.flush();
  return code;
}

}  // namespace kestrol
