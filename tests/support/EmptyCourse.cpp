/*
 * Empties the spawn lists and traffic of a play scene in place, then sets the time scale and
 * centres the scripted joystick.
 */
#include "support/EmptyCourse.h"

#include "platform/input/Input.h"
#include "platform/time/Time.h"

namespace meander::test {

void EmptyTheCourse(World& world, SpawnPoint& spawn) {
  spawn.listGimmicks.clear();
  spawn.listObstacles.clear();
  spawn.stageData->mobcar = 0;
  spawn.meanderTrafficCar = Prefab();
  spawn.goalDistance = 1000000;
  Time::SetTimeScale(2.0f);
  world.input().SetScriptedJoystick(Vec2(0.0f));
}

}  // namespace meander::test
