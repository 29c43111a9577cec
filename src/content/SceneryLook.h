#pragma once
// The three sceneries of the play scenes ("Desert", "Jungle", "Snow"): the colours of their
// road, ground and roadside things, their skies and their sun. Bright, flat colours; each
// scenery has its own palette.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/SkyMaterial.h"

namespace meander {

struct SceneryLook {
  enum class Kind { Desert, Jungle, Snow };

  Kind kind = Kind::Desert;
  /// The scene's name and the stem of its templates' names ("RoadDesert1", "TreeDesert2", ...).
  std::string name;

  Vec3 asphalt;
  Vec3 laneMark;
  Vec3 edgeMark;
  Vec3 shoulder;
  Vec3 ground;
  Vec3 groundPatch;
  Vec3 rock;
  Vec3 trunk;
  Vec3 leaves;
  Vec3 leavesDark;
  Vec3 accent;
  Vec3 signBoard;
  Vec3 signFace;
  Vec3 barrier;
  Vec3 bag;

  std::vector<SkyMaterialRef> skies;
  /// Entry i is the sun's intensity under sky i.
  std::vector<float> sunIntensity;
  Vec3 sunColor{1.0f};
  Vec3 sunAngles{50.0f, -30.0f, 0.0f};

  static const SceneryLook& Desert();
  static const SceneryLook& Jungle();
  static const SceneryLook& Snow();
  /// The three, in the order Desert, Jungle, Snow.
  static const std::vector<const SceneryLook*>& All();
};

}  // namespace meander
