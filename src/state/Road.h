#pragma once
// Where things sit across the road (x; the road runs along +z, its top at y = 0). The road
// segments, the course spawner, the player's car and the autopilot all place or steer by these,
// so a lane moved here moves for all of them at once.

#include <array>

namespace meander::road {

/// The three lanes' centres, left to right: where traffic, the meander car and obstacles go.
inline constexpr std::array<float, 3> kLaneX{-8.6f, 0.0f, 8.6f};
/// How far apart neighbouring lanes are: a car closer than this beside another shares its lane
/// in part.
inline constexpr float kLaneWidth = kLaneX[1] - kLaneX[0];
/// The painted lines between the lanes, halfway between neighbouring centres.
inline constexpr std::array<float, 2> kLaneLineX{(kLaneX[0] + kLaneX[1]) * 0.5f,
                                                 (kLaneX[1] + kLaneX[2]) * 0.5f};
/// Beside the road, one on either side: where traffic signs stand.
inline constexpr std::array<float, 2> kRoadsideX{-14.0f, 14.0f};
/// On the road's own edge, one on either side: a sign or tree here reaches into the outer lane,
/// so a car that keeps to that lane's centre clears it and one hugging the edge does not.
inline constexpr std::array<float, 2> kRoadEdgeX{-13.0f, 13.0f};
/// How far, in degrees about the road's axis, a tree on the roadside leans over the road. The
/// spawner tilts a tree on the right by it; the trees' own templates lean the left ones the
/// mirror way, so both sides lean in.
inline constexpr float kTreeLeanDegrees = 10.0f;
/// The smallest and largest x the player's car may reach (RacerController puts it back). They
/// are not mirror images of each other; the car has always driven with these.
inline constexpr float kDriveLeftLimit = -12.82f;
inline constexpr float kDriveRightLimit = 12.34f;

}  // namespace meander::road
