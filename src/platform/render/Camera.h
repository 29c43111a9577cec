#pragma once
// A camera: where the window looks from. The scene's main camera is the first active, enabled
// camera marked `isMain`.

#include "platform/core/Component.h"

namespace meander {

class Scene;

class Camera : public Component {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClip = 0.3f;
  float farClip = 1500.0f;
  bool isMain = false;

  /// The scene's main camera, or nullptr.
  static Camera* FindMain(Scene& scene);
};

}  // namespace meander
