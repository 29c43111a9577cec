#pragma once
// The looks of the vehicle test track: a three-lane asphalt road with lane and edge markings,
// grass on both sides with trees and rocks, and a bright sky with a light haze. Pieces of
// 200 units along the road, so the renderer leaves out what the camera cannot see.

namespace meander {

class Scene;

class TestTrackScenery {
 public:
  /// Length of one piece of scenery along the road.
  static constexpr float kPieceLength = 200.0f;

  /// Adds the scenery from `fromZ` to `toZ` and the sky to `scene`. Nothing here collides.
  static void Build(Scene& scene, float fromZ, float toZ);
};

}  // namespace meander
