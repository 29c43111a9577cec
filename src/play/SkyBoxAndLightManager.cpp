#include "play/SkyBoxAndLightManager.h"

#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/system/Random.h"

namespace meander {

void SkyBoxAndLightManager::Start() {
  if (skyboxMaterials.empty()) return;
  const int i = Random::Range(0, static_cast<int>(skyboxMaterials.size()));
  scene().System<RenderSettings>().skybox = skyboxMaterials[static_cast<std::size_t>(i)];
  // A sky without an intensity of its own leaves the light as it is.
  if (lightOnScene && static_cast<std::size_t>(i) < lightIntensity.size()) {
    lightOnScene->intensity = lightIntensity[static_cast<std::size_t>(i)];
  }
}

}  // namespace meander
