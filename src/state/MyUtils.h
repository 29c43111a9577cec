#pragma once
// Waits measured in real seconds, for menus and sequences that must keep their pace whatever
// the time scale (0 while paused, 2 while playing).

#include "platform/time/Routine.h"

namespace meander {

class MyUtils {
 public:
  /// The singleton, created on the first call.
  static MyUtils* GetInstance();

  /// A routine to await from another routine: ends on the first frame at which `time` real
  /// seconds have passed since it began; `time` <= 0 ends without suspending.
  Routine WaitForRealSeconds(float time);

 private:
  MyUtils() = default;
  static inline MyUtils* instance = nullptr;
};

}  // namespace meander
