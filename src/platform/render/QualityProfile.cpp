#include "platform/render/QualityProfile.h"

#include <algorithm>

#include "platform/system/QualitySettings.h"

namespace meander {

QualityProfile QualityProfile::ForLevel(int level) {
  level = std::clamp(level, 0, QualitySettings::levelCount() - 1);
  QualityProfile p;
  // The governor's ranges: High may fall as far as Low's own scale, so a struggling device still
  // sees High's effects at no softer a picture than Low's. Medium and Low may go to half the
  // screen's pixels a side (540 wide on a 1080 phone, as sharp as a small phone's screen); below
  // that the road's edges and the far cars blur into the sky.
  switch (level) {
    case 0:  // Low
      p.resolutionScale = 0.6f;
      p.minResolutionScale = 0.5f;
      p.particleBudget = 250;
      p.pointLights = 0;
      p.blobShadows = false;
      p.sunGlow = false;
      break;
    case 1:  // Medium
      // Drawn at the full size first: on a renderer that fills pixels in software the upscale
      // of a reduced target costs more than the pixels it saves, and Medium cost more than High.
      // The governor lowers the scale where frames run long and keeps it lower only where that
      // pays (a GPU that scales up for next to nothing).
      p.resolutionScale = 1.0f;
      p.minResolutionScale = 0.5f;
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
