#pragma once
// Remembers which road segment template was used last, so that the segments of a scene follow
// each other in a fixed cycle. One per scene; every NextTrigger shares it.

#include "platform/core/Component.h"

namespace meander {

class RoadManager : public Component {
 public:
  /// Index into NextTrigger::roadPrefabs of the template used last; 0 at every scene load.
  int roadIndex = 0;
};

}  // namespace meander
