#pragma once
// The orbit camera of the garage flow: it circles `target` at `distance`, turned by one-finger
// drags (yaw unbounded, pitch held within [yMinLimit, yMaxLimit] degrees), zoomed by the scroll
// wheel (the radius times 1 + the wheel's input, kept within [minDistance, maxDistance]) and by
// pinches. It reacts only while `canDrag` is set (DragCamera switches it), a target is set and
// its object has a camera.
//
// Its start routine reads the camera's angles, freezes the rotation of its rigid body if it has
// one and, 0.3 s of game time later, unless `isGarage`, takes the player's car as its target.

#include "platform/core/Component.h"
#include "platform/input/Input.h"

namespace meander {

class GameObject;

class CameraMove : public Component {
 public:
  Handle<GameObject> target;
  float distance = 1.5f;
  /// Interpolation factor toward the computed position, clamped to 1.
  int cameraSpeed = 5;
  float xSpeed = 175.0f;
  float ySpeed = 75.0f;
  float pinchSpeed = 0.0f;
  float lastDist = 0.0f;
  float curDist = 0.0f;
  int yMinLimit = 10;
  int yMaxLimit = 80;
  int xLimMin = -90;
  int xLimMax = 140;
  float minDistance = 0.5f;
  float maxDistance = 1.5f;
  /// Yaw and pitch, in degrees.
  float x = 0.0f;
  float y = 0.0f;
  /// The last one-finger touch that moved.
  Touch touch;
  bool canDrag = false;
  /// True keeps the target set in the scene.
  bool isGarage = false;
  /// Yaw taken when the target becomes the player's car.
  float newXValue = -15.0f;
  /// Height added to the target's position.
  float yOffset = 0.0f;

  /// `angle` brought once toward [-360, 360] and then clamped to [min, max].
  static float ClampAngle(float angle, float min, float max);

  void Start() override;
  void Update() override;

 private:
  Routine Begin();
};

}  // namespace meander
