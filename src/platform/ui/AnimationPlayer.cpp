/*
 * Moves an object's properties along named, timed states. Play picks a state, rewinds time_ and
 * writes the start pose; Update then advances time_ and writes the pose for it. Both go through
 * Apply, which eases the elapsed fraction and sets only the tracks the state has, so other
 * properties keep their values.
 */
#include "platform/ui/AnimationPlayer.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace meander {

namespace {
float Ease(Easing e, float t) {
  t = math::Clamp01(t);
  switch (e) {
    case Easing::Linear:
      return t;
    case Easing::EaseOut:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Easing::EaseInOut:
      return t * t * (3.0f - 2.0f * t);
  }
  return t;
}
}  // namespace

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

void AnimationPlayer::Play(std::string_view name, bool restartIfPlaying) {
  const AnimationState* s = Find(name);
  if (!s) return;
  if (!restartIfPlaying && IsPlaying(name)) return;
  if (current_ != name) current_ = std::string(name);
  time_ = 0.0f;
  playing_ = true;
  // A state without duration gets k = 1 in Apply, so it lands on its `to` values here and
  // IsPlaying is never true for it afterwards.
  if (s->duration <= 0.0f) {
    Apply(*s, 0.0f);
    playing_ = false;
    return;
  }
  Apply(*s, 0.0f);
}

bool AnimationPlayer::IsPlaying(std::string_view name) const {
  return playing_ && current_ == name;
}

void AnimationPlayer::Apply(const AnimationState& s, float t) {
  // Halfway through an EaseOut state k is 1 - 0.5 * 0.5 = 0.75. The zero check also avoids
  // dividing by zero.
  float k = s.duration > 0.0f ? Ease(s.easing, t / s.duration) : 1.0f;
  if (s.opacity) {
    float a = math::Lerp(s.opacity->from, s.opacity->to, k);
    if (auto* group = GetComponent<CanvasGroup>()) {
      group->alpha = a;
    } else if (auto* graphic = GetComponent<Graphic>()) {
      graphic->color.a = a;
    }
  }
  if (s.anchoredPosition) {
    Vec2 p = s.anchoredPosition->from + (s.anchoredPosition->to - s.anchoredPosition->from) * k;
    if (auto* rect = GetComponent<RectTransform>()) {
      rect->SetAnchoredPosition(p);
    } else {
      Vec3 local = transform().localPosition();
      transform().SetLocalPosition(Vec3(p.x, p.y, local.z));
    }
  }
  if (s.rotation) {
    float deg = math::Lerp(s.rotation->from, s.rotation->to, k);
    transform().SetLocalRotation(math::AngleAxis(deg, s.rotationAxis));
  }
  if (s.scale) transform().SetLocalScale(math::Lerp(s.scale->from, s.scale->to, k));
}

void AnimationPlayer::Update() {
  if (!playing_) return;
  // Looked up by name each frame, because AddState may replace the state or move the vector's
  // storage, which would leave a kept pointer dangling.
  const AnimationState* s = Find(current_);
  if (!s) {
    playing_ = false;
    return;
  }
  time_ += s->realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (time_ >= s->duration) {
    if (s->loop && s->duration > 0.0f) {
      // Subtracting keeps the overshoot: with a duration of 0.5, a time of 1.2 becomes 0.2. The
      // duration check above is what lets this loop end.
      while (time_ >= s->duration)
        time_ -= s->duration;
    } else {
      // Pinned to the duration so that the Apply below writes the exact end values once before
      // updates stop.
      time_ = s->duration;
      playing_ = false;
    }
  }
  Apply(*s, time_);
}

}  // namespace meander
