#include "platform/ui/AnimationPlayer.h"

#include "platform/time/Time.h"

namespace meander {

void AnimationPlayer::AddState(AnimationState state) {
  for (AnimationState& s : states_) {
    if (s.name == state.name) {
      s = std::move(state);
      return;
    }
  }
  states_.push_back(std::move(state));
}

const AnimationState* AnimationPlayer::Find(std::string_view name) const {
  for (const AnimationState& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool AnimationPlayer::HasState(std::string_view name) const {
  return Find(name) != nullptr;
}

void AnimationPlayer::Play(std::string_view name) {
  if (!Find(name)) return;
  current_ = std::string(name);
  time_ = 0.0f;
  playing_ = true;
}

bool AnimationPlayer::IsPlaying(std::string_view name) const {
  return playing_ && current_ == name;
}

void AnimationPlayer::Update() {
  if (!playing_) return;
  const AnimationState* s = Find(current_);
  if (!s) {
    playing_ = false;
    return;
  }
  time_ += s->realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (time_ >= s->duration) {
    if (s->loop && s->duration > 0.0f) {
      while (time_ >= s->duration)
        time_ -= s->duration;
    } else {
      time_ = s->duration;
      playing_ = false;
    }
  }
}

}  // namespace meander
