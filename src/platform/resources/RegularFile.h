#pragma once
// Reading a file whose name comes from outside the game (the command line, the data directory,
// the content folder): only a regular file is read. A FIFO, a device or a directory is refused
// before a byte is read, and the file is opened so that even a FIFO swapped in at the last moment
// cannot block; no more than the caller's cap is ever read, whatever the file's size says.

#include <cstddef>
#include <string>

namespace meander {

class RegularFile {
 public:
  enum class Status { kRead, kMissing, kNotRegular, kTooLarge, kFailed };

  /// Reads `path` whole into `out` when it is a regular file of at most `maxBytes`; otherwise
  /// `why` says what it is or what failed ("is a FIFO, not a file", "is larger than ...",
  /// the system's message), and `out` is left empty.
  static Status Read(const std::string& path, std::size_t maxBytes, std::string& out,
                     std::string& why);

  /// What `path` names when that is there but no regular file ("a FIFO", "a directory",
  /// "a device", "a socket"), following links; nullptr for a regular file or nothing at all.
  static const char* SpecialKind(const std::string& path);

  /// The path `path` names after following its symbolic links, even when the last one points to
  /// nothing yet; `path` itself when it is no link.
  static std::string FollowLinks(const std::string& path);
};

}  // namespace meander
