/*
 * Start spawns each car that has a template and links the player's car to the camera and score
 * components it finds, skipping any that are absent. It then launches Report, which logs through
 * LogCar for as long as either handle still holds a car.
 */
#include "content/VehicleTestTrack.h"

#include <cstdio>

#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/system/Log.h"
#include "platform/time/Time.h"
#include "play/ScoreManager.h"
#include "state/MyUtils.h"
#include "vehicles/CameraFollow.h"
#include "vehicles/RacerController.h"
#include "vehicles/TrafficCar.h"

namespace meander {

void VehicleTestTrack::Start() {
  GameObject* car =
      playerCar ? scene().Instantiate(playerCar, Vec3(0.0f), math::Identity()) : nullptr;
  if (car) {
    car_ = car;
    if (auto* racer = car->GetComponent<RacerController>()) racer->StartGame();
    if (auto* follow = scene().FindFirst<CameraFollow>()) follow->target = car;
    if (auto* score = scene().FindFirst<ScoreManager>()) score->player = car;
  }
  if (trafficCar) {
    if (GameObject* traffic = scene().Instantiate(trafficCar, Vec3(trafficLane, 0.0f, trafficAhead),
                                                  math::Identity())) {
      traffic_ = traffic;
      if (auto* tc = traffic->GetComponent<TrafficCar>()) tc->isActive = true;
    }
  }
  // Must follow the spawning: with both handles still empty, Report's loop would end at its first
  // test.
  StartCoroutine(Report());
}

namespace {
void LogCar(const GameObject& car) {
  Vec3 p = car.transform().position();
  // Without a body the speed logs as 0; a velocity of 35 at time scale 2 logs as 70.0.
  auto* rb = car.GetComponent<Rigidbody>();
  // Game-time velocity times the time scale: units per real second.
  float speed = rb ? glm::length(rb->velocity()) * Time::timeScale() : 0.0f;
  char line[128];
  std::snprintf(line, sizeof line, "%s at (%.2f, %.2f, %.1f), %.1f units per real second",
                car.name().c_str(), p.x, p.y, p.z, speed);
  Log::Info(line);
}
}  // namespace

Routine VehicleTestTrack::Report() {
  while (car_ || traffic_) {
    co_await MyUtils::GetInstance()->WaitForRealSeconds(1.0f);
    // A car may have gone during the wait, so each handle is tested again before use.
    if (car_) LogCar(*car_);
    if (traffic_) LogCar(*traffic_);
  }
}

}  // namespace meander
