#include "vehicles/CameraShake.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"

namespace meander {

void CameraShake::Start() {
  totationTemp = transform().rotation();
}

void CameraShake::Update() {
  const float dt = Time::deltaTime();

  float a = ShakeY;
  if (ShakeY < 0.0f) ShakeY *= ShakeYSpeed;
  ShakeY = -ShakeY;
  transform().Translate(Vec3(0.0f, a, 0.0f), Space::Self);

  float r = rotateZ;
  if (rotateZ < 0.0f) rotateZ *= ShakeYSpeed;
  rotateZ = -rotateZ;
  transform().Rotate(Vec3(0.0f, 0.0f, r), Space::Self);

  if (parent) {
    // One step of critically damped smoothing toward the parent; the smoothing time is ten
    // frame times, so it takes the same number of frames at any frame rate.
    const float smoothTime = std::max(dt * 10.0f, 0.0001f);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 current = transform().position();
    const Vec3 target = parent->transform().position();
    const Vec3 c = current - target;
    const Vec3 k = (velocity + omega * c) * dt;
    velocity = (velocity - omega * k) * e;
    Vec3 next = target + (c + k) * e;
    if (glm::dot(target - current, next - target) > 0.0f) {
      next = target;
      velocity = Vec3(0.0f);
    }
    transform().SetPosition(next);
  }

  transform().SetRotation(math::Slerp(transform().rotation(), totationTemp, dt * 10.0f));
}

}  // namespace meander
