#pragma once
// Vectors and rotations of the game world: x across the road, y up, z along the road.
// Rotations are unit quaternions; Euler angles are in degrees and apply z, then x, then y
// (the convention the game's data and components are written in).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace meander {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

/// A quaternion from its components in the order x, y, z, w.
inline Quat MakeQuat(float x, float y, float z, float w) {
  return Quat(w, x, y, z);
}
inline Quat Identity() {
  return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

/// Rotation of `degrees` about `axis` (need not be normalised).
Quat AngleAxis(float degrees, Vec3 axis);
/// Rotation from Euler angles in degrees: z about the z axis, then x about x, then y about y.
Quat Euler(float x, float y, float z);
inline Quat Euler(Vec3 e) {
  return Euler(e.x, e.y, e.z);
}
/// The Euler angles (degrees, each in [0, 360)) that Euler() turns back into `q`.
Vec3 EulerAngles(Quat q);

inline float Clamp01(float t) {
  return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
inline float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
/// a + (b - a) * t with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * Clamp01(t);
}
/// Normalised linear interpolation of rotations along the shorter arc, t clamped to [0, 1].
Quat Nlerp(Quat a, Quat b, float t);
/// Spherical interpolation of rotations along the shorter arc, t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
/// Moves `current` toward `target` by at most `maxStep`, landing on it when within reach.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep);
/// Squared distance below 1e-10, the game's test for "the same point".
inline bool SamePoint(Vec3 a, Vec3 b) {
  Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}
/// Rounds to the nearest whole number, halves to the even one.
int RoundHalfEven(float v);

}  // namespace math
}  // namespace meander
