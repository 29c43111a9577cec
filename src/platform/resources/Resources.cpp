/*
 * Maps a resource path to a JSON file under the content directory and reads it whole. LoadText
 * checks the path's form, then that it names a regular file, then its size, and only then opens
 * it; a failed step logs and returns nothing.
 */
#include "platform/resources/Resources.h"

#include <filesystem>
#include <fstream>

#include "platform/system/Host.h"
#include "platform/system/Log.h"

namespace meander {

namespace fs = std::filesystem;

namespace {
// Compares whole path components, so "data/../x" is refused while "data/a..b" passes.
bool SafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  fs::path p(path);
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}
}  // namespace

std::string Resources::DefaultContentDir() {
  std::error_code ec;
  const std::string exeDir = Host::ExecutableDir();
  if (!exeDir.empty()) {
    fs::path installed = fs::path(exeDir).parent_path() / MEANDER_INSTALL_CONTENT_DIR;
    // Looking for "data" inside, not just the directory, decides whether an installed copy is
    // used.
    if (fs::is_directory(installed / "data", ec)) return installed.string();
  }
  return MEANDER_SOURCE_CONTENT_DIR;
}

std::string Resources::FilePath(std::string_view path) {
  // The suffix is appended as text, so a dot in the name survives: "data/v1.5" becomes
  // "data/v1.5.json".
  return (fs::path(contentDir_) / (std::string(path) + ".json")).string();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  if (!SafeRelative(path)) {
    Log::Error("refused text resource path \"" + std::string(path) + "\"");
    return std::nullopt;
  }
  std::string file = FilePath(path);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    Log::Warning("text resource " + std::string(path) + " not found (" + file + ")");
    return std::nullopt;
  }
  auto size = fs::file_size(file, ec);
  if (ec || size > kMaxTextBytes) {
    Log::Error("text resource " + std::string(path) + " is too large to be game data (" +
               std::to_string(size) + " bytes)");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("text resource " + std::string(path) + " cannot be read");
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  // Trims the buffer to the bytes really read, in case the file shrank after its size was taken.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace meander
