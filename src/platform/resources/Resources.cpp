/*
 * Turns an extensionless resource path into a JSON file under the content directory and returns
 * its text. LoadText vets the path, builds the name with FilePath and leaves the reading to
 * RegularFile; whatever goes wrong is logged and comes back as nullopt.
 */
#include "platform/resources/Resources.h"

#include <filesystem>

#include "platform/resources/RegularFile.h"
#include "platform/system/Host.h"
#include "platform/system/Log.h"

namespace meander {

namespace fs = std::filesystem;

namespace {
bool SafeRelative(std::string_view path) {
  // A leading slash must go, since joining an absolute path with operator/ would discard
  // contentDir_.
  if (path.empty() || path.front() == '/') return false;
  fs::path p(path);
  // Compares whole components, so "data/../x" is refused while "data/a..b" passes.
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
    // Probes for "data" inside, not just the directory; with ec, a failed check counts as absent
    // instead of throwing.
    if (fs::is_directory(installed / "data", ec)) return installed.string();
  }
  return MEANDER_SOURCE_CONTENT_DIR;
}

std::string Resources::FilePath(std::string_view path) {
  // Appended as text, so a dot in the name survives: "data/v1.5" gives "data/v1.5.json".
  return (fs::path(contentDir_) / (std::string(path) + ".json")).string();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  if (!SafeRelative(path)) {
    Log::Error("refused text resource path \"" + std::string(path) + "\"");
    return std::nullopt;
  }
  std::string file = FilePath(path);
  std::string text;
  std::string why;
  switch (RegularFile::Read(file, kMaxTextBytes, text, why)) {
    case RegularFile::Status::kRead:
      return text;
    case RegularFile::Status::kMissing:
      Log::Warning("text resource " + std::string(path) + " not found (" + file + ")");
      break;
    case RegularFile::Status::kTooLarge:
      Log::Error("text resource " + std::string(path) + " is too large to be game data (over " +
                 std::to_string(kMaxTextBytes) + " bytes)");
      break;
    case RegularFile::Status::kNotRegular:
      // A FIFO or a device in the content folder is never read: it could hold the game.
      Log::Error("text resource " + std::string(path) + " " + why + " (" + file + ")");
      break;
    case RegularFile::Status::kFailed:
      Log::Error("text resource " + std::string(path) + " cannot be read: " + why);
      break;
  }
  return std::nullopt;
}

}  // namespace meander
