#pragma once
// Keeps its object a fixed distance behind a target along the road (z only; x and y stay), and
// stays put once the run has ended.

#include "platform/core/Component.h"

namespace meander {

class GameObject;

class CameraFollow : public Component {
 public:
  Handle<GameObject> target;
  /// Distance along z from the target; negative is behind it.
  float zOffset = -50.0f;
  bool isFinished = false;

  void Start() override;
  void Update() override;

 private:
  Routine WaitFirstFrame();
};

}  // namespace meander
