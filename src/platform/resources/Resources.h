#pragma once
// Text resources of the game's content directory, loaded by path without extension:
// LoadText("data/level1") reads "<content>/data/level1.json". The content directory is set once
// at start-up (--content-dir, else next to the installed binary, else the source tree).

#include <optional>
#include <string>
#include <string_view>

namespace meander {

class Resources {
 public:
  /// Largest text resource accepted; anything bigger reads as absent.
  static constexpr std::size_t kMaxTextBytes = 8u << 20u;

  static void SetContentDir(std::string dir) { contentDir_ = std::move(dir); }
  static const std::string& contentDir() { return contentDir_; }
  /// The content directory to use when none was given: next to the installed binary, else the
  /// source tree of this build.
  static std::string DefaultContentDir();

  /// The text at `path` + ".json", or nothing when it is missing, unreadable, too large or the
  /// path leaves the content directory. Failures are logged once per call.
  static std::optional<std::string> LoadText(std::string_view path);
  /// The full file name LoadText reads for `path`.
  static std::string FilePath(std::string_view path);

 private:
  static inline std::string contentDir_;
};

}  // namespace meander
