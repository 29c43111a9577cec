#include "vehicles/InputSystem.h"

#include <string>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/store/SettingsStore.h"
#include "platform/time/Time.h"
#include "state/Consts.h"
#include "vehicles/RacerController.h"

namespace meander {

void InputSystem::Start() {
  StartCoroutine(StartRoutine());
}

Routine InputSystem::StartRoutine() {
  int carId = SettingsStore::GetInt(Consts::KEY_CAR_ID, 0);
  int level = SettingsStore::GetInt(Consts::KEY_BOOST_UPGRADE_PREFIX + std::to_string(carId), 0);
  if (!boostUpgrade.empty()) {
    // A level the table does not have (a foreign or damaged store) counts as the first one.
    bool known = level >= 0 && static_cast<std::size_t>(level) < boostUpgrade.size();
    boostValueReducer = boostUpgrade[known ? static_cast<std::size_t>(level) : 0];
  }
  co_await EndOfFrame{};
  if (autoSwitch) controllType = ControllType::Mobile;
  joystick = scene().FindFirst<OnScreenJoystick>();
}

void InputSystem::Update() {
  if (!carController) return;
  GetInput();
  if (!joystick) return;
  const float h = joystick->horizontal();
  if (h <= -0.25f) {
    Steer(h);
  } else if (h < 0.25f) {
    SteerUp();
  } else {
    Steer(h);
  }
  carController->updateSpeed(joystick->vertical());
}

void InputSystem::GetInput() {
  carController->motorInput = 1.0f;
  if (controllType == ControllType::Keyboard) {
    carController->steerInput = world().input().GetAxis("Horizontal") * Time::deltaTime() *
                                carController->steerSpeed * 2.0f;
  }
  if (world().input().GetKeyDown(Key::Space)) Boost();
}

void InputSystem::Steer(float value) {
  if (controllType != ControllType::Mobile || !carController) return;
  carController->steerInput =
      math::Lerp(carController->steerInput, value, Time::deltaTime() * carController->steerSpeed);
}

void InputSystem::SteerUp() {
  if (controllType != ControllType::Mobile || !carController) return;
  carController->steerInput = math::Lerp(carController->steerInput, 0.0f,
                                         Time::deltaTime() * carController->steerSpeed * 3.0f);
}

void InputSystem::Boost() {
  // The boost is asked for by the name of a routine, "BoostBar", that the game does not have:
  // the request does nothing. The car's boost switch and effects stay ready for one.
}

void InputSystem::FindAndSetCarController() {
  carController = scene().FindFirst<RacerController>();
}

}  // namespace meander
