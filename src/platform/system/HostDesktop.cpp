#include "platform/system/Host.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/window/SdlWindow.h"

extern char** environ;

namespace meander::Host {

namespace fs = std::filesystem;

namespace {
const auto kProgramStart = std::chrono::steady_clock::now();
}  // namespace

double SecondsSinceProcessStart() {
  // Field 22 of /proc/self/stat: the start time in clock ticks after boot. It counts the
  // dynamic loader and static constructors, which the program's own clock cannot see.
  std::ifstream stat("/proc/self/stat");
  std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = content.rfind(')');
  timespec now{};
  const long ticks = sysconf(_SC_CLK_TCK);
  if (close != std::string::npos && ticks > 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    std::istringstream rest(content.substr(close + 2));
    std::string field;
    // After the name come the state (field 3) and on to the start time (field 22).
    for (int i = 3; i <= 22 && rest >> field; ++i) {
      if (i != 22) continue;
      const double started = std::stod(field) / static_cast<double>(ticks);
      const double uptime =
          static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
      if (uptime >= started) return uptime - started;
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
}

double PeakResidentMegabytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "meander").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".local" / "share" / "meander").string();
  return (fs::current_path() / ".meander").string();
}

std::string ExecutableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

bool LaunchLink(const std::string& url, const std::string& opener, std::string& error) {
  std::string program = opener;
  std::string arg = url;
  std::vector<char*> argv = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    error = std::strerror(rc);
    return false;
  }
  // Reap the opener when it ends so no zombie is left behind.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

void DataSaved() {}

bool Restart() {
  return false;
}

bool HasPage() {
  return false;
}

void SendTraceLine(std::string_view) {}

void FirstFrameShown() {}

bool PageSafeArea(ScreenInsets&) {
  return false;
}

void OfferScreenDescription(ScreenDescriber, void*) {}

void StartFailed(StartFailure, std::string_view) {}

bool FullscreenOffered() {
  return false;
}

bool IsFullscreen() {
  return false;
}

void ToggleFullscreen() {}

// SdlWindow::Open turns the screensaver off for as long as the window is open.
void KeepScreenOn(bool) {}

void Vibrate(int milliseconds) {
  SdlWindow::RumbleGamepads(milliseconds);
}

void ProgressWorthKeeping() {}

}  // namespace meander::Host
