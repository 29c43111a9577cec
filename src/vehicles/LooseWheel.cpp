#include "vehicles/LooseWheel.h"

#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace meander {

void LooseWheel::Update() {
  Transform& t = transform();
  if (!resting_) {
    const Vec3 at = t.position();
    // Its middle past the edge: it tips off the road's side.
    if (std::fabs(at.x) <= roadHalfWidth) return;
    resting_ = true;
    Vec3 v(0.0f);
    if (auto* body = GetComponent<Rigidbody>()) {
      v = body->velocity();
      body->SetKinematic(true);
    }
    slide_ = Vec3(v.x, 0.0f, v.z);
    from_ = at;
    fromRotation_ = t.rotation();
    // Onto the side that faces up already: its axle turned upright.
    const Vec3 axle = t.right();
    const Vec3 upright(0.0f, axle.y >= 0.0f ? 1.0f : -1.0f, 0.0f);
    flat_ = glm::rotation(axle, upright) * fromRotation_;
  }
  if (fallen_ >= fallSeconds) return;
  const float dt = Time::deltaTime();
  fallen_ = std::min(fallen_ + dt, fallSeconds);
  const float k = fallen_ / fallSeconds;
  // Slowing to a stop in the sand or snow as it falls.
  from_ += slide_ * (dt * (1.0f - k));
  const Vec3 at(from_.x, math::Lerp(from_.y, vergeHeight + halfWidth, k), from_.z);
  t.SetPositionAndRotation(at, glm::slerp(fromRotation_, flat_, k));
}

}  // namespace meander
