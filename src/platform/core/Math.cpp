/*
 * Builds, converts and blends rotations, and steps points toward a target. Euler and EulerAngles
 * rely on the same y * x * z product, so a change to one needs the other changed too.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace meander::math {

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  // A zero axis has no direction and would divide by zero.
  if (len <= 0.0f) return Identity();
  return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat Euler(float x, float y, float z) {
  return AngleAxis(y, Vec3(0, 1, 0)) * AngleAxis(x, Vec3(1, 0, 0)) * AngleAxis(z, Vec3(0, 0, 1));
}

namespace {
float Wrap360(float deg) {
  // fmod keeps the sign, so -90 stays -90 and becomes 270 below. A tiny negative plus 360 can
  // round to exactly 360, which the last test turns into 0.
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vec3 EulerAngles(Quat q) {
  // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float r12 = m[2][1];
  float x = std::asin(Clamp(-r12, -1.0f, 1.0f));
  float y = 0.0f;
  float z = 0.0f;
  // This element is -sin(x). Beyond about 89.7 degrees of pitch the other elements used here are
  // too near zero to separate yaw from roll.
  if (std::fabs(r12) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: the roll folds into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quat Nlerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping one takes the shorter arc.
  if (glm::dot(a, b) < 0.0f) b = -b;
  Quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
         a.z + (b.z - a.z) * t);
  float len = glm::length(r);
  return len > 0.0f ? r / len : Identity();
}

Quat Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float d = glm::dot(a, b);
  if (d < 0.0f) {
    b = -b;
    d = -d;
  }
  // Nearly equal rotations would divide by a sine close to zero.
  if (d > 0.9995f) return Nlerp(a, b, t);
  float theta = std::acos(Clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return glm::normalize(
      Quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb));
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep) {
  Vec3 d = target - current;
  float dist = glm::length(d);
  if (dist <= maxStep || dist == 0.0f) return target;
  return current + d / dist * maxStep;
}

int RoundHalfEven(float v) {
  // Relies on the default rounding mode: 2.5 gives 2, 3.5 gives 4.
  return static_cast<int>(std::nearbyint(v));
}

}  // namespace meander::math
