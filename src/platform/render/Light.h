#pragma once
// A light. The window lights the scene with it; the game switches lights by intensity.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

class Light : public Component {
 public:
  enum class Type { Directional, Point, Spot };

  Type type = Type::Point;
  /// Brightness multiplier; 0 is off.
  float intensity = 1.0f;
  Vec3 color{1.0f};
  /// Reach of a point or spot light in world units.
  float range = 10.0f;
  /// Full cone angle of a spot light in degrees.
  float spotAngle = 30.0f;
};

}  // namespace meander
