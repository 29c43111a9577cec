/*
 * Damage passes through ChangeHealth, which first turns the smoke on and then, at the lowest
 * health, swaps the car for a wreck, informs the run and destroys the car.
 */
#include "vehicles/TrafficHealth.h"

#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "state/Consts.h"
#include "state/RunControl.h"

namespace meander {

void TrafficHealth::Start() {
  if (damageParticle) dpModule = damageParticle->emission();
  awardedCoinsFactor = SettingsStore::GetInt(Consts::KEY_DIFFICULTY, 0);
  dpModule.SetEnabled(false);
  run = scene().FindFirst<RunControl>();
  bodies_.reserve(16);
}

void TrafficHealth::ChangeHealth(int amount) {
  // A car already wrecked this frame (a second ram in the same step) is not wrecked again.
  if (IsDestroyed()) return;
  // h carries the new health into the checks below. From 55, a change of -10 gives 45 and smoke;
  // from 12, a change of -5 gives 7 and a wreck.
  int h = totalHealth;
  if (h >= 1 && h <= 100) {
    h += amount;
    totalHealth = h;
  }
  if (h >= 50) return;
  dpModule.SetEnabled(true);
  if (totalHealth > 9) return;
  if (deadModel) {
    if (GameObject* wreck =
            scene().Instantiate(deadModel, transform().position(), transform().rotation())) {
      bodies_.clear();
      wreck->GetComponentsInChildren<Rigidbody>(bodies_);
      for (Rigidbody* rb : bodies_) {
        rb->AddForce(rb->transform().up() * 800.0f);
        rb->AddForce(rb->transform().forward() * 1500.0f);
      }
    }
  }
  // The run is told once per car, as the check at the top stops later calls.
  if (run) run->TrafficWrecked();
  scene().Destroy(&gameObject());
}

}  // namespace meander
