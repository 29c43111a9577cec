#pragma once
// Sits on the tutorial picture and, while it shows, turns the pause panel into the tutorial's
// own card: the panel is headed HOW TO PLAY, and the panel's round resume button steps back
// (smaller, muted) so that the tutorial's wide button reads as the way on.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace meander {

class TutorialLook : public Component {
 public:
  static constexpr const char* kPausedHeading = "PAUSED";
  static constexpr const char* kTutorialHeading = "HOW TO PLAY";
  /// The size of the panel's resume button beside the tutorial, against its own: its caption
  /// still reads at the smallest text size there.
  static constexpr float kResumeScale = 0.7f;

  Handle<Text> heading;
  /// The pause panel's resume button (btnResume).
  Handle<GameObject> resume;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(bool tutorial);
};

}  // namespace meander
