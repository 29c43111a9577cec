/*
 * Start waits for the end of the frame before filling cm, so a camera created during that frame is
 * still found by name.
 */
#include "garage/DragCamera.h"

#include "garage/CameraMove.h"
#include "platform/core/Scene.h"

namespace meander {

void DragCamera::Start() {
  StartCoroutine(FindCamera());
}

Routine DragCamera::FindCamera() {
  co_await EndOfFrame{};
  if (!cm) {
    if (GameObject* orbit = scene().Find("Camera-4-Orbit")) cm = orbit->GetComponent<CameraMove>();
  }
  if (!cm) SetEnabled(false);
}

void DragCamera::EnableDrag(bool state) {
  if (cm) cm->canDrag = state;
}

}  // namespace meander
