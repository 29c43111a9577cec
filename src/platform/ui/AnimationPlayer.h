#pragma once
// Plays named animation states on its object, under the names the game gives them. A state
// animates properties of the object over real seconds or game time.
//
// This is the contract other components rely on: Play(name) starts a state from its beginning
// (or continues it when asked to keep it playing), IsPlaying(name) tells whether it runs.
//
// A state moves each of its tracks from its `from` to its `to` value over `duration` seconds:
//   opacity           the object's CanvasGroup opacity, else its graphic's colour opacity;
//   anchoredPosition  the element's anchored position (the local x and y without a rectangle);
//   rotation          degrees about `rotationAxis` (local rotation; the screen's z axis unless a
//                     state turns a 3D object about another axis);
//   scale             the local scale.
// Play applies the state's start at once, so a fade-in never shows one frame at full opacity;
// the end values are applied exactly when the state finishes. A looping state wraps around. Real
// time keeps menus moving at time scale 0. AnimationStates builds the usual states
// under the caller's names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

enum class Easing : std::uint8_t { Linear, EaseOut, EaseInOut };

template <class T>
struct AnimationTrack {
  T from{};
  T to{};
};

struct AnimationState {
  AnimationState() = default;
  AnimationState(std::string name_, float duration_, bool loop_ = false, bool realTime_ = true)
      : name(std::move(name_)), duration(duration_), loop(loop_), realTime(realTime_) {}

  std::string name;
  float duration = 0.0f;  // seconds; 0 lands on the end at once
  bool loop = false;
  bool realTime = true;  // real seconds (menus at time scale 0) or game time
  std::optional<AnimationTrack<float>> opacity;
  std::optional<AnimationTrack<Vec2>> anchoredPosition;
  std::optional<AnimationTrack<float>> rotation;
  Vec3 rotationAxis{0.0f, 0.0f, 1.0f};
  std::optional<AnimationTrack<Vec3>> scale;
  Easing easing = Easing::Linear;
};

class AnimationPlayer : public Component {
 public:
  /// Adds `state`, replacing a state of the same name.
  void AddState(AnimationState state);
  bool HasState(std::string_view name) const;
  /// Starts `name` from its beginning; an unknown name changes nothing. With `restartIfPlaying`
  /// false, a state that is already playing goes on where it is.
  void Play(std::string_view name, bool restartIfPlaying = true);
  /// Stops the current state where it is.
  void Stop() { playing_ = false; }
  /// True while `name` is the current state and has not finished.
  bool IsPlaying(std::string_view name) const;
  /// The current state's name (empty when none has played).
  const std::string& currentState() const { return current_; }
  /// Seconds into the current state.
  float stateTime() const { return time_; }
  const std::vector<AnimationState>& states() const { return states_; }

  void Update() override;

 private:
  const AnimationState* Find(std::string_view name) const;
  /// Writes the state's tracks at `t` seconds.
  void Apply(const AnimationState& s, float t);

  std::vector<AnimationState> states_;
  std::string current_;
  float time_ = 0.0f;
  bool playing_ = false;
};

}  // namespace meander
