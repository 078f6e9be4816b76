#include "platform/run_error.hpp"

namespace kestrol {

const char* DosErrorText(int code) {
  switch (code) {
    case dos::FileNotFound:
      return "file not found";
    case dos::PathNotFound:
      return "path not found";
    case dos::TooManyOpenFiles:
      return "too many open files";
    case dos::AccessDenied:
      return "access denied";
    case dos::ReadError:
      return "disk read error";
    case dos::WriteError:
      return "disk write error";
    case dos::FileNotOpen:
      return "file not open";
    case dos::OutOfMemory:
      return "out of memory";
    default:
      return "run-time error";
  }
}

std::string RunErrorMessage(int code, std::string_view detail) {
  return "Runtime error " + std::to_string(code) + " (" + DosErrorText(code) +
         "): " + std::string(detail);
}

}  // namespace kestrol
