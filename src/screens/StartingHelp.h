#pragma once
// The first-start help panel: it stays up for 10 real seconds the first time it is shown and,
// once it has, never comes up by itself again. Left earlier (the scene replaced), nothing is
// stored and it comes up again on the next visit.

#include "platform/core/Component.h"

namespace meander {

class StartingHelp : public Component {
 public:
  /// Hides its own object at once when the help has been seen, else starts disableHelp().
  void Start() override;

  /// After 10 real seconds: stores "FirstHelp" = 3 and hides its own object.
  Routine disableHelp();
};

}  // namespace meander
