#pragma once
// Turns the player's input into the car's steering and drive. A component of the play scene
// that binds to the car when the car calls FindAndSetCarController (from its StartGame).
//
// The on-screen joystick's vertical value always sets the speed; its horizontal value steers in
// the Mobile type, the keyboard's "Horizontal" axis in the Keyboard type.

#include <vector>

#include "platform/core/Component.h"

namespace meander {

class AudioSource;
class OnScreenJoystick;
class RacerController;

enum class ControllType : int { Mobile = 0, Keyboard = 1 };

class InputSystem : public Component {
 public:
  ControllType controllType = ControllType::Mobile;
  Handle<RacerController> carController;
  bool autoSwitch = false;
  Handle<AudioSource> nitroBurst;
  /// Boost value per boost upgrade level.
  std::vector<float> boostUpgrade;
  float boostValueReducer = 0.0f;
  Handle<OnScreenJoystick> joystick;

  /// Mobile: eases the car's steering toward `value`.
  void Steer(float value);
  /// Mobile: eases the car's steering back to 0, three times as fast.
  void SteerUp();
  /// Asks for the boost bar; this game has none, so no boost starts.
  void Boost();
  void FindAndSetCarController();

  void Start() override;
  void Update() override;

 private:
  Routine StartRoutine();
  void GetInput();
};

}  // namespace meander
