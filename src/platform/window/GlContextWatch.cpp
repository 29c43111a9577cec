#include "platform/window/GlContextWatch.h"

#include <algorithm>

namespace meander {

void GlContextWatch::Lose() {
  if (lost_ && restoredEvent_) {
    // Given back and taken away again between two frames: the same loss goes on, and what was
    // given back was never drawn with.
    restoredEvent_ = false;
    return;
  }
  if (!lost_) lostEvent_ = true;
  restoredEvent_ = false;
}

void GlContextWatch::Restore() {
  if (lost_ || lostEvent_) restoredEvent_ = true;
}

GlContextWatch::Changes GlContextWatch::Frame(double seconds) {
  Changes c;
  c.lost = lostEvent_;
  c.restored = restoredEvent_;
  lostEvent_ = restoredEvent_ = false;
  if (c.lost) {
    lost_ = true;
    lostFor_ = 0.0;
    gaveUp_ = false;
  }
  if (c.restored) {
    lost_ = false;
    lostFor_ = 0.0;
  }
  if (lost_) {
    lostFor_ += std::max(seconds, 0.0);
    if (!gaveUp_ && lostFor_ >= kGiveUpSeconds) {
      gaveUp_ = true;
      c.gaveUp = true;
    }
  }
  return c;
}

}  // namespace meander
