#pragma once
// A play scene's course with everything taken off it, for tests of what the scene itself does.

#include "platform/core/World.h"
#include "play/SpawnPoint.h"

namespace meander::test {

/// No events, no mob cars, no meander car and a goal out of reach; the playing speed and the
/// stick at rest. Once the start sequence has made it, the player's car drives straight on by
/// itself.
void EmptyTheCourse(World& world, SpawnPoint& spawn);

}  // namespace meander::test
