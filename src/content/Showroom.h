#pragma once
// "Showroom": every vehicle template and its debris parked on a lawn under the test track's sky,
// seen from one camera, so their looks can be judged at a glance (build/meander --scene
// Showroom, or scripts/screenshots). Nothing moves unless it falls.

namespace meander {

class World;

class Showroom {
 public:
  /// Registers the scene "Showroom".
  static void Register(World& world);
};

}  // namespace meander
