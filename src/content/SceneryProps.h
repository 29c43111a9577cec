#pragma once
// What makes each scenery its place: the plants, rocks and props beside the road of every road
// segment, and the skyline on the horizon. All of it is only looked at: it is merged into a few
// meshes (a segment's roadside in pieces, so what is behind the camera or lost in the fog is
// left out of the frame; the skyline in one) and has no colliders, so it never stands in a
// car's way and the courses play the same in every scenery.

#include <vector>

#include "content/TemplateParts.h"
#include "platform/render/Mesh.h"

namespace meander {

struct SceneryLook;

namespace scenery_props {

/// Nothing of the roadside comes nearer the road's centre than this: it stays off the road and
/// its shoulder, well outside where cars drive.
inline constexpr float kInnerX = 19.0f;
/// How far ahead of the camera the skyline's nearest row stands; inside the fog's end, so it
/// shows as a hazy line and never pops in.
inline constexpr float kSkylineDistance = 420.0f;
/// The skyline leaves the road's way open: nothing of it rises within this of the road's centre,
/// so the far road and the cars on it show through the gap.
inline constexpr float kSkylineGap = 32.0f;

/// The length along the road of one piece of the roadside.
inline constexpr float kPieceLength = 100.0f;

/// Small things (undergrowth, stones, banks) are not drawn farther from the camera than this,
/// where they would be a pixel or two in the haze.
inline constexpr float kSmallDrawDistance = 180.0f;
/// The rest of the roadside: deep in the haze beyond this, where the skyline stands behind it.
inline constexpr float kDrawDistance = 420.0f;

/// Segment `variant`'s (1 to 3) roadside, beside the road on both sides within z 0 to `length`,
/// cut into pieces: one for each side, for the near and the far band, and for each stretch of
/// kPieceLength (a thing belongs to the piece its faces' centres are in).
struct Roadside {
  Roadside(const SceneryLook& look, int variant, float length);

  std::vector<MeshRef> pieces;
  /// The small things, drawn out to kSmallDrawDistance.
  std::vector<MeshRef> smallPieces;
};

/// The skyline, in the axes of an object at the camera's x and z on the ground: rows of mesas,
/// hills or mountains from kSkylineDistance onwards along +z.
MeshRef Skyline(const SceneryLook& look);

}  // namespace scenery_props
}  // namespace meander
