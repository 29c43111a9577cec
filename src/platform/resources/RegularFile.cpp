#include "platform/resources/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace meander {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

}  // namespace

std::string RegularFile::FollowLinks(const std::string& path) {
  namespace fs = std::filesystem;
  // The system's own limit on links in a row.
  constexpr int kMaxLinks = 40;
  fs::path p = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(p, ec)) break;
    fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p.lexically_normal().string();
}

const char* RegularFile::SpecialKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  return KindOf(st.st_mode);
}

RegularFile::Status RegularFile::Read(const std::string& path, std::size_t maxBytes,
                                      std::string& out, std::string& why) {
  out.clear();
  why.clear();
  // A look before opening: opening a device may already do something.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = std::strerror(errno);
    return errno == ENOENT || errno == ENOTDIR ? Status::kMissing : Status::kFailed;
  }
  if (const char* kind = KindOf(st.st_mode)) {
    why = std::string("is ") + kind + ", not a file";
    return Status::kNotRegular;
  }
  // Non-blocking, so that a FIFO put in its place since the look cannot hold the open; the look
  // at what was opened then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = std::strerror(errno);
    return errno == ENOENT ? Status::kMissing : Status::kFailed;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || KindOf(opened.st_mode)) {
    const char* kind = KindOf(opened.st_mode);
    ::close(fd);
    why = std::string("is ") + (kind ? kind : "no regular file") + ", not a file";
    return Status::kNotRegular;
  }
  if (static_cast<std::size_t>(opened.st_size) > maxBytes) {
    ::close(fd);
    why = "is larger than " + std::to_string(maxBytes) + " bytes";
    return Status::kTooLarge;
  }
  // The size said may be wrong (a file still growing, /proc): the cap holds on what is read.
  out.reserve(static_cast<std::size_t>(opened.st_size));
  char buf[16384];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      out.clear();
      return Status::kFailed;
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      out.clear();
      why = "is larger than " + std::to_string(maxBytes) + " bytes";
      return Status::kTooLarge;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return Status::kRead;
}

}  // namespace meander
