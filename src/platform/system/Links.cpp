#include "platform/system/Links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/system/Log.h"

extern char** environ;

namespace meander {

bool Links::IsAllowed(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '.' && c != '-') return false;
    scheme.push_back(static_cast<char>(std::tolower(u)));
  }
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
  if (scheme == "market") return !rest.empty();
  return false;
}

bool Links::Open(std::string_view url) {
  if (!IsAllowed(url)) {
    Log::Error("refused to open link: " + std::string(url));
    return false;
  }
  if (!launchEnabled_) {
    Log::Info("open link " + std::string(url));
    return true;
  }
  std::string program = opener_;
  std::string arg(url);
  std::vector<char*> argv = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Error("cannot open link " + arg + ": " + std::strerror(rc));
    return false;
  }
  // Reap the opener when it ends so no zombie is left behind.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  Log::Info("open link " + arg);
  return true;
}

}  // namespace meander
