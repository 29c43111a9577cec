/*
 * A single coroutine, launched by Start, swaps two light intensities between timed waits.
 */
#include "vehicles/LightFlasher.h"

#include <string>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "state/SceneNames.h"

namespace meander {

void LightFlasher::Start() {
  StartCoroutine(Flash());
}

Routine LightFlasher::Flash() {
  if (scene_names::IsTitleScene(world().activeSceneName())) {
    scene().Destroy(&gameObject());
    co_return;
  }
  while (true) {
    // Waiting comes first, so both lights keep their initial intensity for t1 seconds; a full
    // cycle lasts t1 + t2.
    co_await WaitSeconds{t1};
    if (l1) l1->intensity = 1.0f;
    if (l2) l2->intensity = 0.0f;
    co_await WaitSeconds{t2};
    if (l1) l1->intensity = 0.0f;
    if (l2) l2->intensity = 1.0f;
  }
}

}  // namespace meander
