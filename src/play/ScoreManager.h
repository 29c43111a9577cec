#pragma once
// The end of a run and the seconds countdown of a play scene.
//
// Finished(isWon), started by the player car's FinishGame, lets the scene run on for 1.5 real
// seconds, slows it to normal speed for 1.5 more, then opens the end screen, which holds time
// still.
//
// The countdown runs only when the stored "Difficulty" is 3, which only the garage's mode menu
// writes; in the stage game it never runs and the time bonuses of wrecked traffic only change a
// number nobody shows. It counts real seconds of play only: from the moment the cars are on the
// road (just after GO!), and never while the game stands still or after the run has ended, so a
// paused or held stage cannot run out of time. When it reaches 0 the run is lost, once, and the
// countdown ends.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace meander {

class GameObject;
class Text;  // the screen layer's text label

class ScoreManager : public Component {
 public:
  Handle<Text> timeDownTXT;
  Handle<Text> totalCoins;
  int timeSeccond = 30;
  int awardedTime = 10;
  float timeDownInterval = 1.0f;
  Handle<GameObject> player;
  Handle<Text> currentRecord;
  Handle<Text> bestRecord;
  float current = 0.0f;
  int difficulty = 0;

  /// The end-of-run sequence; run it as a routine of this component.
  Routine Finished(bool isWon);
  /// Adds the time bonus (half of it, rounded toward zero, when `half`).
  void AddTime(bool half);
  /// What the countdown label shows; empty until the countdown first ticks.
  const std::string& timeDownText() const { return timeDownText_; }

  void Start() override;

 private:
  Routine Countdown();
  /// Ends once the stage has been in play for `seconds` real seconds (one frame at least).
  Routine WaitForPlayedSeconds(float seconds);
  void ShowTime(std::string text);

  std::string timeDownText_;
};

}  // namespace meander
