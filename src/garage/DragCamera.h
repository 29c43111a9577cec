#pragma once
// Switches the orbit camera's dragging on and off (bound to the press and release of the
// garage's drag area). Without a camera set in the scene it takes the CameraMove of the object
// named "Camera-4-Orbit" at the end of its first frame, and switches itself off when there is
// none.

#include "platform/core/Component.h"

namespace meander {

class CameraMove;

class DragCamera : public Component {
 public:
  Handle<CameraMove> cm;

  /// Sets the orbit camera's `canDrag`; nothing without a camera.
  void EnableDrag(bool state);

  void Start() override;

 private:
  Routine FindCamera();
};

}  // namespace meander
