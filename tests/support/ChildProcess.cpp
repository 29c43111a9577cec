/*
 * Starts a binary with its stderr on a pipe, then reads that pipe and collects the exit status
 * from the parent side. Pump does the reading: ReadLine calls it to fill err_ and cuts lines from
 * there, and Wait calls it between its checks for the child's end. Once Wait has reaped the child,
 * reaped_ keeps later calls from signalling or waiting on a pid that the system may have reused.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace meander::test {

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::vector<std::string> Args(const std::string& args) {
  std::vector<std::string> out;
  std::istringstream in(args);
  std::string word;
  while (in >> word)
    out.push_back(word);
  return out;
}

ChildProcess::ChildProcess(const std::vector<std::string>& args, std::string binary) {
  if (binary.empty()) binary = MEANDER_BINARY;
  int fds[2];
  // Close-on-exec keeps both original ends out of the new program. The copy that dup2 puts on
  // stderr does not inherit the flag, so it stays open.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<char*> argv;
  argv.push_back(binary.data());
  // execv takes mutable pointers, so argv points into this copy and into binary.
  std::vector<std::string> copy = args;
  for (std::string& a : copy)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  started_ = Now();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // A failed execv ends the child with 127 through _exit, which skips the exit handlers and
  // buffers inherited from the parent.
  if (pid_ == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  errFd_ = fds[0];
}

ChildProcess::~ChildProcess() {
  if (!reaped_) {
    Kill();
    Wait(10.0);
  }
  if (errFd_ >= 0) ::close(errFd_);
}

bool ChildProcess::Pump(double seconds) {
  if (errEnded_) return false;
  pollfd p{errFd_, POLLIN, 0};
  // The extra millisecond keeps a short wait from being cut to zero: 0.0004 s gives 0 + 1 = 1.
  int ms = seconds <= 0.0 ? 0 : static_cast<int>(seconds * 1000.0) + 1;
  // A timeout is not the end of the stream, so it answers true.
  if (::poll(&p, 1, ms) <= 0) return true;
  char buf[4096];
  ssize_t n = ::read(errFd_, buf, sizeof buf);
  if (n <= 0) {
    errEnded_ = true;
    return false;
  }
  err_.append(buf, static_cast<std::size_t>(n));
  return true;
}

std::optional<std::string> ChildProcess::ReadLine(double seconds) {
  const double deadline = Now() + seconds;
  for (;;) {
    std::size_t nl = err_.find('\n', consumed_);
    if (nl != std::string::npos) {
      std::string line = err_.substr(consumed_, nl - consumed_);
      consumed_ = nl + 1;
      return line;
    }
    // Computed anew each round, since a Pump may bring only part of a line. An unfinished last
    // line stays in err_ and is not handed out.
    const double left = deadline - Now();
    if (left <= 0.0 || !Pump(left)) return std::nullopt;
  }
}

long ChildProcess::ResidentKb() const {
  if (reaped_) return -1;
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

void ChildProcess::Kill() {
  if (!reaped_ && pid_ > 0) ::kill(pid_, SIGKILL);
}

ChildProcess::Exit ChildProcess::Wait(double seconds) {
  if (reaped_) return exit_;
  const double deadline = Now() + seconds;
  bool killed = false;
  for (;;) {
    int status = 0;
    rusage usage{};
    pid_t r = ::wait4(pid_, &status, WNOHANG, &usage);
    if (r == pid_) {
      reaped_ = true;
      exit_.wallSeconds = Now() - started_;
      exit_.exited = WIFEXITED(status);
      exit_.code = exit_.exited ? WEXITSTATUS(status) : -1;
      exit_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      exit_.peakRssKb = usage.ru_maxrss;
      // What it wrote last; a grandchild holding the pipe open must not keep the test here.
      for (int i = 0; i < 200 && Pump(0.01); ++i) {
      }
      return exit_;
    }
    if (!killed && Now() > deadline) {
      exit_.hung = true;
      ::kill(pid_, SIGKILL);
      killed = true;
    }
    // Drains stderr so that the child never blocks on a full pipe.
    if (!Pump(0.005)) ::usleep(2000);
  }
}

}  // namespace meander::test
