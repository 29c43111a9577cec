#pragma once
// Starts the analytics SDK when its scene starts, then makes sure the ad manager exists. The
// dependency check completes on the SDK's worker thread; what follows it touches only the
// analytics SDK and the log.

#include "platform/core/Component.h"

namespace meander {

class AnalyticsManager : public Component {
 public:
  void Start() override;
};

}  // namespace meander
