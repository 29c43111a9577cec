#include "support/DriverLeaks.h"

#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define MEANDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEANDER_ASAN 1
#endif
#endif

#ifdef MEANDER_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace meander::test {

void IgnoreGlDriverLeaks() {
#ifdef MEANDER_ASAN
  static bool done = false;
  if (done) return;
  done = true;
  __lsan_disable();
  // Later options win: the rest of the sanitizer settings stay as they were.
  const char* before = std::getenv("ASAN_OPTIONS");
  std::string options = before ? std::string(before) + ":" : std::string();
  setenv("ASAN_OPTIONS", (options + "detect_leaks=0").c_str(), 1);
#endif
}

}  // namespace meander::test
