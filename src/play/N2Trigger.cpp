/*
 * Destroys the trigger's own object when a collider tagged as the player enters it.
 */
#include "play/N2Trigger.h"

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "state/Tags.h"

namespace meander {

void N2Trigger::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag(tags::kPlayer)) scene().Destroy(&gameObject());
}

}  // namespace meander
