#include "play/N2Trigger.h"

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

namespace meander {

void N2Trigger::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag("Player")) scene().Destroy(&gameObject());
}

}  // namespace meander
