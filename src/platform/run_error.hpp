// RunError: the one way a fatal error travels to main.
//
// Every failing file operation and an exhausted heap end the program with a DOS error number as
// its exit code. The code throws RunError; main restores the terminal, prints the message on
// standard error and returns the code. Tests catch it and check the code.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrol {

namespace dos {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int ReadError = 100;
inline constexpr int WriteError = 101;
inline constexpr int FileNotOpen = 103;
inline constexpr int OutOfMemory = 203;
}  // namespace dos

// The meaning of a DOS error number, such as "file not found".
const char* DosErrorText(int code);

// "Runtime error N (meaning): detail": how every fatal error reads on standard error. (Only
// running out of memory writes its message as a literal, which needs no memory to build.)
std::string RunErrorMessage(int code, std::string_view detail);

class RunError : public std::runtime_error {
 public:
  RunError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Exit request that is not an error: the start-up messages end with exit code 1 this way, so
// that the caller unwinds normally.
struct ExitRequest {
  int code;
};

}  // namespace kestrol
