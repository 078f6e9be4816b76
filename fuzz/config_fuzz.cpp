// Any bytes as KESTROL.CFG: LoadConfig either ends the program with run-time error 100 (a
// record shorter than 9 bytes) or leaves every setting within its range, and never takes a file
// that is there for a missing one (which would open the settings dialog).
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/run_error.hpp"
#include "settings/config_file.hpp"

namespace {

// A directory of its own for the run, removed at exit.
char gDir[] = "/tmp/kestrol-config-fuzz-XXXXXX";

const std::string& Dir() {
  static const std::string dir = [] {
    if (!::mkdtemp(gDir)) __builtin_trap();
    std::atexit([] { std::filesystem::remove_all(gDir); });
    return std::string(gDir) + "/";
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrol;
  {
    std::ofstream out(Dir() + "KESTROL.CFG", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  FileSystem fs;
  Config config;
  config.ComProgram = 0;  // LoadConfig must set every field
  try {
    if (!LoadConfig(fs, Dir(), config)) __builtin_trap();
  } catch (const RunError& e) {
    if (e.code() != dos::ReadError || size >= kConfigRecordSize) __builtin_trap();
    return 0;
  }
  if (size < kConfigRecordSize) __builtin_trap();
  if (config.ComProgram < 1 || config.ComProgram > kComProgramCount) __builtin_trap();
  if (config.SpeedIndex < 1 || config.SpeedIndex > kSpeedCount) __builtin_trap();
  if (config.Baud == 0) __builtin_trap();
  // What is read and written again reads back the same.
  if (!(EncodeConfig(DecodeConfig(EncodeConfig(config))) == EncodeConfig(config))) __builtin_trap();
  return 0;
}
