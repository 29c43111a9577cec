/*
 * Turns touches, the wheel and the mouse axes into a yaw, a pitch and a radius, then places the
 * camera from those three numbers. Begin runs once to supply the starting angles and the target,
 * and Update does the rest each frame. While Update returns early the camera is not moved at all,
 * so a change to the target or the radius shows only once dragging is on.
 */
#include "garage/CameraMove.h"

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "state/Tags.h"

namespace meander {

namespace {
// With the default speeds one unit of drag turns 175 * 0.02 = 3.5 degrees of yaw or 75 * 0.02 =
// 1.5 degrees of pitch.
constexpr float kDragScale = 0.02f;
}  // namespace

// Only one turn is taken off: 370 becomes 10, but 730 becomes 370 and then ends at max.
float CameraMove::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return math::Clamp(angle, min, max);
}

void CameraMove::Start() {
  StartCoroutine(Begin());
}

Routine CameraMove::Begin() {
  Vec3 angles = transform().eulerAngles();
  x = angles.y;
  y = angles.x;
  if (auto* body = GetComponent<Rigidbody>()) body->SetFreezeRotation(true);
  co_await WaitSeconds{0.3f};
  if (!isGarage) {
    target = scene().FindWithTag(tags::kPlayer);
    x = newXValue;
  }
}

void CameraMove::Update() {
  if (!canDrag || !target || !GetComponent<Camera>()) return;
  const Input& input = world().input();

  distance += input.GetAxis("Mouse ScrollWheel") * distance;
  distance = math::Clamp(distance, minDistance, maxDistance);

  const int touches = input.touchCount();
  if (touches == 1 && input.GetTouch(0).phase == TouchPhase::Moved) {
    touch = input.GetTouch(0);
    x += touch.deltaPosition.x * xSpeed * kDragScale;
    y -= touch.deltaPosition.y * ySpeed * kDragScale;
  }
  if (touches >= 2) {
    const Touch& first = input.GetTouch(0);
    const Touch& second = input.GetTouch(1);
    if (first.phase == TouchPhase::Moved || second.phase == TouchPhase::Moved) {
      curDist = glm::distance(first.position, second.position);
      // Fingers sliding together have equal movements and give 0; moving 10 units each in opposite
      // directions gives 20 times pinchSpeed.
      float moved = glm::distance(first.deltaPosition, second.deltaPosition) * pinchSpeed;
      // Fingers spreading move the camera out; the next frame's clamp bounds it.
      if (curDist > lastDist) {
        distance += moved / 10.0f;
      } else {
        distance -= moved / 10.0f;
      }
      lastDist = curDist;
    }
  }
  if (touches == 2) {
    x += input.GetAxis("Mouse X") * xSpeed * kDragScale;
    y -= input.GetAxis("Mouse Y") * ySpeed * kDragScale;
  }
  y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));

  const Quat rotation = math::Euler(y, x, 0.0f);
  const Vec3 centre = target->transform().position() + Vec3(0.0f, yOffset, 0.0f);
  const Vec3 position = rotation * Vec3(0.0f, 0.0f, -distance) + centre;
  const float t = cameraSpeed > 1 ? 1.0f : static_cast<float>(cameraSpeed);
  transform().SetPositionAndRotation(math::Lerp(transform().position(), position, t), rotation);
}

}  // namespace meander
