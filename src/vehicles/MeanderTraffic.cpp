#include "vehicles/MeanderTraffic.h"

#include <algorithm>
#include <string>

#include <glm/gtx/quaternion.hpp>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/AnimationPlayer.h"
#include "screens/SoundManager.h"
#include "state/RunControl.h"
#include "state/SceneNames.h"
#include "state/Tags.h"
#include "vehicles/CameraShake.h"
#include "vehicles/TrafficHealth.h"

namespace meander {

namespace {
constexpr float kLeadCap = 50.0f;
constexpr float kCutInLead = 20.0f;
constexpr float kBoostLead = 40.0f;
constexpr float kPutBackLead = 120.0f;
constexpr float kPutBackBehind = 60.0f;
constexpr float kPushFactor = 3.0f;

/// Turns the particle's forward (+z) onto `normal`.
Quat FacingAlong(Vec3 normal) {
  float len = glm::length(normal);
  if (len <= 0.0f) return math::Identity();
  return glm::rotation(Vec3(0.0f, 0.0f, 1.0f), normal / len);
}
}  // namespace

void MeanderTraffic::UpdateGimmick(TrafficCar::CarGimmick carGimmick) {
  if (!trafficCar) trafficCar = GetComponent<TrafficCar>();
  if (!trafficCar) return;
  if (!soundManager) soundManager = scene().FindFirst<SoundManager>();
  // A toot warns the player a trick begins; going back to NORMAL, or a trick it already plays,
  // starts nothing new.
  const bool newTrick =
      carGimmick != TrafficCar::CarGimmick::NORMAL && carGimmick != trafficCar->carGimmick;
  trafficCar->carGimmick = carGimmick;
  if (newTrick && soundManager) soundManager->PlayHornSE();
}

void MeanderTraffic::Start() {
  // In the title scene the car is scenery.
  if (scene_names::IsTitleScene(world().activeSceneName())) SetEnabled(false);
  rigid = GetComponent<Rigidbody>();
  trafficCar = GetComponent<TrafficCar>();
  shake = scene().FindFirst<CameraShake>();
  needShowCutIn = true;
  gameStarted = true;
  soundManager = scene().FindFirst<SoundManager>();
}

void MeanderTraffic::Update() {
  if (!gameStarted) return;
  GameObject* player = scene().FindWithTag(tags::kPlayer);
  Transform& t = transform();

  if (player) {
    const Vec3 p = t.position();
    const float pz = player->transform().position().z;
    if (p.z > pz + kLeadCap) {
      if (trafficCar) trafficCar->isBoost = false;
      needShowCutIn = true;
      t.SetPosition(Vec3(p.x, p.y, pz + kLeadCap));
    }
  }

  if (player && trafficCar && needShowCutIn &&
      player->transform().position().z > t.position().z + kCutInLead) {
    if (auto* hooks = scene().FindFirst<RunControl>()) {
      // Cleared even when the run ignores the request (not while the stage is played).
      needShowCutIn = false;
      hooks->RequestCutIn();
    }
  }

  if (player && player->transform().position().z > t.position().z + kBoostLead) StartBoost();

  const float x = t.position().x;
  if (x < minPositionX || x > maxPositionX ||
      (player && player->transform().position().z > t.position().z + kPutBackLead)) {
    RepositionMeanderCar(player);
  }
}

void MeanderTraffic::StartBoost() {
  // Ends a SPIN_DRIVE spin.
  if (auto* anim = GetComponent<AnimationPlayer>()) anim->Play("Normal");
  transform().SetRotation(math::Identity());
  if (!trafficCar) return;
  trafficCar->isBoost = true;
  // The course sets each gimmick once, so the dropped one does not come back.
  trafficCar->carGimmick = TrafficCar::CarGimmick::NORMAL;
}

void MeanderTraffic::RepositionMeanderCar(GameObject* carObject) {
  if (!carObject) return;
  if (auto* hooks = scene().FindFirst<RunControl>(); hooks && hooks->HasEnded()) return;
  const Vec3 p = carObject->transform().position();
  transform().SetPositionAndRotation(Vec3(p.x, p.y, p.z - kPutBackBehind), math::Identity());
}

void MeanderTraffic::OnCollisionEnter(const Collision& collision) {
  const std::string& tag = collision.tag();
  if (tag != tags::kRoad && tag == tags::kCar) {
    if (soundManager) soundManager->PlayTrafficCrashSound();
    if (glm::length(collision.relativeVelocity) > collisionVelocity) {
      if (Rigidbody* other = collision.rigidbody.get()) {
        const Vec3 v = other->velocity();
        const float speed = glm::length(v);
        // A car standing still has no direction of travel to be pushed along.
        const Vec3 along = speed > 0.0f ? v / speed : Vec3(0.0f);
        other->AddForce(along * force * kPushFactor);
      }
      if (crashParticle) {
        const int sparks = std::min(particleCount, collision.contactCount);
        for (int i = 0; i < sparks; ++i) {
          const ContactPoint& c = collision.contacts[static_cast<std::size_t>(i)];
          scene().Instantiate(crashParticle, c.point, FacingAlong(c.normal));
        }
      }
      if (GameObject* hit = collision.gameObject.get()) {
        if (auto* health = hit->GetComponent<TrafficHealth>()) health->ChangeHealth(-damage);
      }
    }
  }
  // A wheel lost by FLYING_WHEEL is knocked away.
  if (tag == tags::kWheel && collision.gameObject) scene().Destroy(collision.gameObject.get());
}

}  // namespace meander
