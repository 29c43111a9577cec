#pragma once
// The play scenes "Desert", "Jungle" and "Snow": one per scenery, each serving every stage whose
// record names it.
//
// A play scene holds: the road (its first segment, the road manager), the goal marker, the
// course spawner with its templates, the sun and the sky manager, the camera rig (follow and
// shake), the sound manager, the driver input with its on-screen joystick, the end-of-run
// manager, and the play screen (progress gauge, cut-in banner, start icon, pause button,
// countdown label) with the in-game menu in front of it. Register after the course templates.

namespace meander {

class World;

namespace play_scenes {
/// Where the first road segment starts: behind the start line, under the camera.
inline constexpr float kFirstSegmentZ = -100.0f;
}  // namespace play_scenes

void RegisterPlayScenes(World& world);

}  // namespace meander
