#pragma once
// A sky: a vertical gradient from the horizon to the zenith (and below the horizon to the
// ground colour), the colour distance fog fades into, and the ambient light it casts. Shared by
// value; scenes pick one with RenderSettings.

#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace meander {

struct SkyMaterial {
  std::string name;
  Vec3 zenith{0.35f, 0.6f, 0.95f};
  Vec3 horizon{0.75f, 0.88f, 1.0f};
  Vec3 ground{0.55f, 0.5f, 0.45f};
  /// The colour far objects fade into.
  Vec3 fogColor{0.75f, 0.88f, 1.0f};
  Vec3 ambient{0.45f, 0.5f, 0.6f};
};

using SkyMaterialRef = std::shared_ptr<const SkyMaterial>;

}  // namespace meander
