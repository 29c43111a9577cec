#pragma once
// How a scene is lit and fogged: its sky, distance fog and ambient light. One per scene
// (Scene::System<RenderSettings>()); the window reads it every frame, headless runs keep it as
// data.

#include "platform/core/SceneSystem.h"
#include "platform/render/SkyMaterial.h"

namespace meander {

class RenderSettings : public SceneSystem {
 public:
  explicit RenderSettings(Scene& scene) : SceneSystem(scene) {}

  /// The sky drawn behind everything; none draws the default sky.
  SkyMaterialRef skybox;
  bool fog = true;
  /// Fog grows linearly from fogStart to fogEnd (world units from the camera).
  float fogStart = 150.0f;
  float fogEnd = 900.0f;
  /// Height of the ground that blob shadows fall on.
  float groundHeight = 0.0f;
};

}  // namespace meander
