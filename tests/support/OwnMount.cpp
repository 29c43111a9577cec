/*
 * Forks a child that moves into its own mount namespace, mounts a tmpfs over the directory and
 * runs the test body there. The body's text comes back through a pipe, while the exit status tells
 * whether the mount was possible. The parent reads the pipe to its end, reaps the child and turns
 * both into the result.
 */
#include "support/OwnMount.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace meander::test {

namespace {

// The child's exit status for "no mount possible here", which the parent turns into nullopt.
constexpr int kCannotMount = 77;

// A short write counts as failure, since an id map has to arrive in a single write.
bool WriteProc(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// A mount namespace of this process's own: directly when privileged, else inside a user
// namespace in which this user is root.
bool OwnNamespace() {
  if (::unshare(CLONE_NEWNS) == 0) return true;
  // Read before unshare: inside a new user namespace without a map, both calls would return the
  // overflow id.
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  // An unprivileged process may write gid_map only after setgroups is denied.
  WriteProc("/proc/self/setgroups", "deny");
  return WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

}  // namespace

std::optional<std::string> InOwnMount(const std::string& dir, const OwnMount& mount,
                                      const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return std::string("no pipe");
  // Empties the stdio buffers so that the child inherits no pending output it could print a second
  // time.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return std::string("no fork");
  if (pid == 0) {
    ::close(fds[0]);
    const std::string size = "size=" + std::to_string(mount.bytes);
    // Making the whole tree private first keeps the tmpfs from propagating back to the parent's
    // namespace.
    if (!OwnNamespace() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0) {
      ::_exit(kCannotMount);
    }
    if (mount.prepare) mount.prepare();
    if (mount.readOnly &&
        ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      ::_exit(kCannotMount);
    }
    const std::string result = body();
    if (::write(fds[1], result.data(), result.size()) < 0) ::_exit(1);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string result;
  char buf[4096];
  ssize_t n = 0;
  // Reading comes before waitpid: a result larger than the pipe's buffer would block the child's
  // write while the parent waited for its exit. The loop ends because the parent has closed its
  // own write end.
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
    result.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotMount) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "the child ended badly (status " + std::to_string(status) + "): " + result;
  }
  return result;
}

}  // namespace meander::test
