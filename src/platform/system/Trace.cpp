#include "platform/system/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/system/Host.h"
#include "platform/system/Log.h"
#include "platform/time/Time.h"

namespace meander {

namespace {

std::FILE* g_file = nullptr;
bool g_page = false;  // lines go to the page instead of a file
// Lines may come from SDK worker threads through the log.
std::recursive_mutex g_traceMutex;

// Bytes from 0x80 up pass through unchanged, which leaves UTF-8 text intact.
void AppendEscaped(std::string& out, std::string_view s) {
  out.push_back('"');
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void AppendNumber(std::string& out, double d) {
  // JSON has no NaN or infinity; null keeps the line parseable.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  char buf[32];
  // Nine significant digits restore any float exactly but shorten a double: 12345.678901 is
  // written as 12345.6789.
  std::snprintf(buf, sizeof buf, "%.9g", d);
  out += buf;
}

void AppendValue(std::string& out, const TraceValue& value) {
  std::visit(
      [&out](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, double>) {
          AppendNumber(out, x);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          out += std::to_string(x);
        } else if constexpr (std::is_same_v<T, bool>) {
          out += x ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::string>) {
          AppendEscaped(out, x);
        } else {
          // The remaining alternative is Vec3, written as [x,y,z]. A type added to the variant
          // would land here too, so give it its own branch.
          out.push_back('[');
          AppendNumber(out, x.x);
          out.push_back(',');
          AppendNumber(out, x.y);
          out.push_back(',');
          AppendNumber(out, x.z);
          out.push_back(']');
        }
      },
      value.v);
}

// The trace file, emptied; or a pipe or device a reader holds open. Opened without blocking, so
// that a FIFO nobody reads is refused at once rather than hold the start for ever, and emptied
// only once it is known to be a plain file.
std::FILE* OpenForWriting(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    why = errno == ENXIO ? "a FIFO that nothing reads" : std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)) {
    why = std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  // The reader may be slow: lines wait for it rather than get lost.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "w");
  if (!file) {
    why = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

}  // namespace

bool Trace::Open(const std::string& path) {
  Close();
  std::string why;
  {
    std::lock_guard<std::recursive_mutex> lock(g_traceMutex);
    g_page = path == kPageSink && Host::HasPage();
    if (!g_page) g_file = OpenForWriting(path, why);
    open_ = g_page || g_file != nullptr;
  }
  // Logged outside the lock: the log takes its own lock first, then this one.
  if (!open_) Log::Error("cannot open trace file " + path + ": " + why);
  return open_;
}

void Trace::Close() {
  std::lock_guard<std::recursive_mutex> lock(g_traceMutex);
  if (g_file) {
    std::fclose(g_file);
    g_file = nullptr;
  }
  g_page = false;
  open_ = false;
}

void Trace::Flush() {
  std::lock_guard<std::recursive_mutex> lock(g_traceMutex);
  if (g_file) std::fflush(g_file);
}

void Trace::Emit(std::string_view event, std::initializer_list<TraceField> fields) {
  if (!open_) return;
  std::lock_guard<std::recursive_mutex> lock(g_traceMutex);
  // Tested again because another thread may have closed the trace before the lock was taken.
  if (!g_file && !g_page) return;
  std::string line;
  line.reserve(128);
  line += "{\"frame\":";
  line += std::to_string(Time::frameCount());
  line += ",\"real\":";
  AppendNumber(line, Time::realtimeSinceStartup());
  line += ",\"event\":";
  AppendEscaped(line, event);
  for (const TraceField& f : fields) {
    line.push_back(',');
    AppendEscaped(line, f.key);
    line.push_back(':');
    AppendValue(line, f.value);
  }
  line += "}";
  if (g_page) {
    Host::SendTraceLine(line);
    return;
  }
  // Only the file needs a newline; the page gets one line per call. Written text may stay in the
  // stream's buffer until Flush or Close.
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), g_file);
}

}  // namespace meander
