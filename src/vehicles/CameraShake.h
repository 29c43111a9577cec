#pragma once
// Shakes the camera it sits on: every frame a jolt up or down and a roll that flip sign each
// frame and shrink every second frame, then a pull back toward `parent` and toward the start
// orientation. Setting ShakeY and rotateZ starts a new shake.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

class GameObject;

class CameraShake : public Component {
 public:
  /// Vertical jolt of the next frame in units; its sign alternates every frame.
  float ShakeY = 0.8f;
  /// Factor applied to both amplitudes every second frame.
  float ShakeYSpeed = 0.8f;
  /// Roll of the next frame in degrees about the camera's own z axis.
  float rotateZ = 1.0f;
  /// The orientation the camera returns to.
  Quat totationTemp = math::Identity();
  /// Smoothing velocity kept between frames.
  Vec3 velocity{0.0f};
  /// The object whose position the camera returns to.
  Handle<GameObject> parent;

  void setShakeY(float someY) { ShakeY = someY; }
  void setShakeR(float someR) { rotateZ = someR; }

  void Start() override;
  void Update() override;
};

}  // namespace meander
