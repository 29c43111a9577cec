#include "platform/render/QualityProfile.h"

#include <algorithm>

#include "platform/system/QualitySettings.h"

namespace meander {

QualityProfile QualityProfile::ForLevel(int level) {
  level = std::clamp(level, 0, QualitySettings::levelCount() - 1);
  QualityProfile p;
  switch (level) {
    case 0:  // Low
      p.resolutionScale = 0.6f;
      p.particleBudget = 250;
      p.pointLights = 0;
      p.blobShadows = false;
      p.sunGlow = false;
      break;
    case 1:  // Medium
      p.resolutionScale = 0.8f;
      p.particleBudget = 600;
      p.pointLights = 2;
      p.blobShadows = true;
      p.sunGlow = true;
      break;
    default:  // High
      break;
  }
  return p;
}

}  // namespace meander
