/*
 * Ages its object at each update and destroys it through two independent tests, one by distance
 * and one by height.
 */
#include "play/TimedObjectDestroyer.h"

#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "state/Tags.h"

namespace meander {

namespace {
constexpr float kPlayerLead = 50.0f;
constexpr float kBehind = 1000.0f;
constexpr float kFloor = -500.0f;
}  // namespace

void TimedObjectDestroyer::Update() {
  currentTime += Time::deltaTime();
  const Vec3 p = transform().position();
  if (currentTime > lifeTime) {
    if (GameObject* player = scene().FindWithTag(tags::kPlayer)) {
      if (player->transform().position().z - kPlayerLead > p.z + kBehind) {
        scene().Destroy(&gameObject());
        // Returns so that an object also below the floor is not destroyed twice.
        return;
      }
    }
  }
  if (p.y < kFloor) scene().Destroy(&gameObject());
}

}  // namespace meander
