#pragma once
// Runs the built meander executable as a child process without a shell, for the tests that
// watch it from outside: its stderr line by line as it comes, its resident memory while it
// runs, a SIGKILL at a moment of the test's choosing, and its peak memory and exit at the end.
// A child that outlives its deadline is killed and reported as hung.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace meander::test {

class ChildProcess {
 public:
  struct Exit {
    bool exited = false;  // by itself, with `code`
    int code = -1;
    int signal = 0;      // the signal that ended it, or 0
    bool hung = false;   // it was still running at the deadline and was killed
    long peakRssKb = 0;  // its largest resident set
    double wallSeconds = 0.0;
  };

  /// Starts `binary` (default: the built meander) with `args`; stdout goes to /dev/null.
  explicit ChildProcess(const std::vector<std::string>& args, std::string binary = "");
  ~ChildProcess();  // kills and reaps a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  /// The next whole line of stderr (without its newline), waiting at most `seconds`; nothing at
  /// the end of the output or when the time ran out.
  std::optional<std::string> ReadLine(double seconds);
  /// Everything read from stderr so far.
  const std::string& err() const { return err_; }
  /// The current resident set in KiB, or -1 once it has ended.
  long ResidentKb() const;
  /// Sends SIGKILL (the child is reaped by Wait).
  void Kill();
  /// Reads stderr until the child ends, for at most `seconds` (then kills it).
  Exit Wait(double seconds);

 private:
  /// Reads what stderr has within `seconds`; false at its end.
  bool Pump(double seconds);

  pid_t pid_ = -1;
  int errFd_ = -1;
  bool reaped_ = false;
  bool errEnded_ = false;
  std::string err_;
  std::size_t consumed_ = 0;  // of err_, handed out by ReadLine
  double started_ = 0.0;
  Exit exit_;
};

/// Splits `args` at spaces (arguments without spaces only).
std::vector<std::string> Args(const std::string& args);

}  // namespace meander::test
