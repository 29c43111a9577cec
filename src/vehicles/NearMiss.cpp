#include "vehicles/NearMiss.h"

#include <cmath>

#include "platform/core/Scene.h"
#include "screens/SoundManager.h"
#include "state/Tags.h"
#include "vehicles/FrontCrash.h"
#include "vehicles/RacerController.h"

namespace meander {

namespace {
// What a player can pass: everything that drives on the road.
constexpr const char* kPassable[] = {tags::kCar, tags::kBus, tags::kTruck};
}  // namespace

void NearMiss::Start() {
  racer_ = GetComponent<RacerController>();
  crash_ = GetComponent<FrontCrash>();
  sounds_ = scene().FindFirst<SoundManager>();
  found_.reserve(64);
}

void NearMiss::Update() {
  if (!racer_ || !racer_->isStartGame || (crash_ && crash_->isFinishedGame)) return;
  const Vec3 p = transform().position();
  for (Followed& f : followed_)
    f.seen = false;
  for (const char* tag : kPassable) {
    found_.clear();
    scene().FindAllWithTag(tag, found_);
    for (GameObject* car : found_) {
      if (car != &gameObject()) Follow(*car, p);
    }
  }
  // A car that left the window (or the scene) is forgotten; met again it starts afresh.
  for (Followed& f : followed_) {
    if (!f.seen) f.car.reset();
  }
}

NearMiss::Followed* NearMiss::SlotOf(GameObject& car) {
  Followed* free = nullptr;
  for (Followed& f : followed_) {
    GameObject* held = f.car.get();
    if (held == &car) return &f;
    if (!held && !free) free = &f;
  }
  if (free) {
    free->car = &car;
    // Met for the first time: it can only be passed if it is clearly in front now.
    free->ahead = false;
  }
  return free;
}

void NearMiss::Follow(GameObject& car, Vec3 player) {
  const Vec3 c = car.transform().position();
  const float dz = c.z - player.z;
  if (std::fabs(dz) > kWindow) return;
  Followed* f = SlotOf(car);
  if (!f) return;
  f->seen = true;
  if (dz > kRearm) {
    f->ahead = true;
    return;
  }
  if (!f->ahead || dz > 0.0f) return;
  f->ahead = false;
  if (std::fabs(c.x - player.x) >= width) return;
  if (!sounds_) sounds_ = scene().FindFirst<SoundManager>();
  if (sounds_) sounds_->PlayNearMissSE();
}

}  // namespace meander
