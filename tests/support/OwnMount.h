#pragma once
// A disk of the test's own making: a tiny tmpfs (a disk that fills up) or a read-only one, mounted
// over a directory in a child process with a mount namespace of its own, so that nothing outside
// the child ever sees it and nothing is left mounted when the child ends, however it ends.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace meander::test {

struct OwnMount {
  std::size_t bytes = 64 << 10;  // the tmpfs's size
  /// Runs on the fresh, writable tmpfs before it is made read-only (when `readOnly`).
  std::function<void()> prepare;
  bool readOnly = false;
};

/// Mounts `mount` over `dir` in a child process and runs `body` there; returns what `body`
/// returned (empty for a pass, else what went wrong), or nothing when this machine lets no
/// process mount one (neither privileged nor with user namespaces).
std::optional<std::string> InOwnMount(const std::string& dir, const OwnMount& mount,
                                      const std::function<std::string()>& body);

}  // namespace meander::test
