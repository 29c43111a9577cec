/*
 * Derives the car's speed from its change of position each frame and steers the source's pitch and
 * volume from it. Start records the first position, so the first Update measures no false jump.
 */
#include "content/audio/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

namespace meander {

void EngineSound::Start() {
  source_ = GetComponent<AudioSource>();
  lastPosition_ = transform().position();
  pitch_ = idlePitch;
  if (source_) {
    source_->SetPitch(pitch_);
    source_->SetVolume(volume);
  }
}

void EngineSound::Update() {
  if (!source_) return;
  const float real = Time::unscaledDeltaTime();
  const float game = Time::deltaTime();
  const Vec3 position = transform().position();
  if (game > 0.0f) {
    speed_ = glm::length(position - lastPosition_) / game;
    const float revs = std::clamp(speed_ / std::max(topSpeed, 1e-3f), 0.0f, 1.0f);
    // With the defaults, 22.5 units per second gives revs 0.5 and a target pitch of 1.35.
    const float target = idlePitch + (topPitch - idlePitch) * revs;
    pitch_ += (target - pitch_) * std::min(1.0f, response * real);
    if (std::fabs(pitch_ - source_->pitch()) > 1e-3f) source_->SetPitch(pitch_);
  }
  // Stored even while frozen, so a move made then does not count as speed on resuming.
  lastPosition_ = position;
  const float fade = fadeTime > 0.0f ? real / fadeTime : 1.0f;
  level_ = game > 0.0f ? std::min(1.0f, level_ + fade) : level_ - fade;
  if (level_ < 1e-3f) level_ = 0.0f;
  const float v = volume * level_;
  if (std::fabs(v - source_->volume()) > 1e-3f) source_->SetVolume(v);
}

}  // namespace meander
