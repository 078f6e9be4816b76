#include "app/paths.hpp"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/run_error.hpp"

namespace kestrol {

std::string ProgramDirectory(const std::string& program) {
  std::unique_ptr<char, decltype(&::free)> real(::realpath(program.c_str(), nullptr), &::free);
  if (!real) ThrowFileError(errno, FileOp::Open, program);
  std::string path(real.get());
  path.erase(path.rfind('/') + 1);  // realpath gives an absolute path: a "/" is always there
  return path;
}

std::string UserHomeDirectory() {
  const uid_t uid = ::getuid();
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  int err;
  while ((err = ::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found)) == ERANGE) {
    buf.resize(buf.size() * 2);
  }
  if (err != 0 || found == nullptr || pw.pw_dir == nullptr || pw.pw_dir[0] == '\0') {
    const int code = dos::PathNotFound;
    throw RunError(code, RunErrorMessage(code, "no home directory for user " + std::to_string(uid) +
                                                   " in the password database"));
  }
  std::string home(pw.pw_dir);
  if (home.back() != '/') home += '/';
  return home;
}

std::string UserConfigDirectory(const EnvLookup& env) {
  auto withSlash = [](std::string dir) {
    if (dir.back() != '/') dir += '/';
    return dir;
  };
  const char* xdg = env("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return withSlash(xdg) + "kestrol/";
  const char* home = env("HOME");
  if (home != nullptr && home[0] != '\0') return withSlash(home) + ".config/kestrol/";
  return UserHomeDirectory() + ".config/kestrol/";
}

std::string ChooseDataDir(const FileSystem& fs, const std::string& homeDir, const EnvLookup& env) {
  const bool installed = fs.FileExists(fs.ResolveName(homeDir, kInstalledMarker));
  if (!installed && fs.DirectoryWritable(homeDir)) return homeDir;
  return UserConfigDirectory(env);
}

}  // namespace kestrol
