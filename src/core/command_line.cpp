#include "core/command_line.hpp"

#include "core/run_error.hpp"
#include "core/session.hpp"

namespace kestrol {

void PrintUsage(std::ostream& out) {
  out << '\n'
      << "BBS- Offline Kestroller"
      << "   " << kUsageCredit << "   " << kVersion << '\n'
      << '\n'
      << "Usage: KESTROL [c:\\path\\filename.ext]" << '\n'
      << '\n';
}

void UsageError(std::ostream& out, const char* error) {
  PrintUsage(out);
  out << error << '\n';
  out.flush();
  throw ExitRequest{1};
}

std::string CheckCommandLine(int argc, const char* const* argv, const FileSystem& fs,
                             std::ostream& out) {
  std::string name = argc > 1 && argv[1] != nullptr ? argv[1] : "";
  if (!fs.FileExists(name)) UsageError(out, "Error: File not found");
  return name;
}

}  // namespace kestrol
