#pragma once
// Picks one of the scene's skies at random when the scene starts, with the light intensity that
// belongs to it (entry i of lightIntensity goes with sky i).

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/SkyMaterial.h"

namespace meander {

class Light;

class SkyBoxAndLightManager : public Component {
 public:
  std::vector<SkyMaterialRef> skyboxMaterials;
  Handle<Light> lightOnScene;
  std::vector<float> lightIntensity{1.5f, 1.2f, 0.8f};

  void Start() override;
};

}  // namespace meander
