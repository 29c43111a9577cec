#pragma once
// Opening a link with the system: only http, https and the app-store scheme ("market"), started
// as a plain program with the link as its one argument (never through a shell), or in a new tab
// where the game is a page. Headless runs only log the link.

#include <string>
#include <string_view>

namespace meander {

class Links {
 public:
  /// True when `url` may be opened: an allowed scheme and no blanks or control characters.
  static bool IsAllowed(std::string_view url);
  /// Opens `url` with the system; false (and a log line) when it is refused or cannot be opened.
  static bool Open(std::string_view url);
  /// Off headless: links are logged, nothing is started.
  static void SetLaunchEnabled(bool enabled) { launchEnabled_ = enabled; }
  /// The program links are handed to on the desktop (default "xdg-open").
  static void SetOpener(std::string program) { opener_ = std::move(program); }

 private:
  static inline bool launchEnabled_ = false;
  static inline std::string opener_ = "xdg-open";
};

}  // namespace meander
