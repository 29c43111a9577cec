#pragma once
// Plays named animation states on its object ("FadeIn", "FadeOut", "LevelMoveInFromLeft",
// "Spin", "Normal"). A state animates properties of the object over real seconds or game time.
//
// This is the contract other components rely on: Play(name) starts a state from its beginning
// (or continues it when asked to keep it playing), IsPlaying(name) tells whether it runs.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace meander {

struct AnimationState {
  std::string name;
  float duration = 0.0f;  // seconds; 0 lands on the end at once
  bool loop = false;
  bool realTime = true;  // real seconds (menus at time scale 0) or game time
};

class AnimationPlayer : public Component {
 public:
  void AddState(AnimationState state);
  bool HasState(std::string_view name) const;
  /// Starts `name` from its beginning; an unknown name changes nothing.
  void Play(std::string_view name);
  /// True while `name` is the current state and has not finished.
  bool IsPlaying(std::string_view name) const;
  /// The current state's name (empty when none has played).
  const std::string& currentState() const { return current_; }
  /// Seconds into the current state.
  float stateTime() const { return time_; }

  void Update() override;

 private:
  const AnimationState* Find(std::string_view name) const;

  std::vector<AnimationState> states_;
  std::string current_;
  float time_ = 0.0f;
  bool playing_ = false;
};

}  // namespace meander
