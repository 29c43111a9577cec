/*
 * Keeps the play state and the clock of a source, then tells the current output, if there is one.
 * The state is set before the output is called, because the output reads it back from the source
 * it is handed. Update moves the clock first, and the clock alone decides when a clip that is not
 * looping has ended.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioOutput.h"
#include "platform/system/Trace.h"
#include "platform/time/Time.h"

namespace meander {

void AudioSource::TraceAction(const char* action) {
  if (Trace::IsOpen()) {
    Trace::Emit("sound", {{"source", gameObject().name()},
                          {"clip", clip ? clip->name : std::string()},
                          {"action", action}});
  }
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  position_ = 0.0f;
  ++playCount_;
  TraceAction("play");
  if (AudioOutput* out = AudioOutput::Current()) out->Play(*this);
}

void AudioSource::Stop() {
  // Stopping an idle source leaves no trace, but the output is still told: its voice may be
  // playing out a last buffer after the clock has ended.
  bool was = playing_;
  playing_ = false;
  paused_ = false;
  position_ = 0.0f;
  if (was) TraceAction("stop");
  if (AudioOutput* out = AudioOutput::Current()) out->Stop(*this);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  TraceAction("pause");
  if (AudioOutput* out = AudioOutput::Current()) out->Pause(*this);
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  TraceAction("unpause");
  if (AudioOutput* out = AudioOutput::Current()) out->Resume(*this);
}

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (AudioOutput* out = AudioOutput::Current()) out->SetVolume(*this);
}

void AudioSource::SetPitch(float p) {
  pitch_ = std::clamp(p, kMinPitch, kMaxPitch);
  if (AudioOutput* out = AudioOutput::Current()) out->SetPitch(*this);
}

void AudioSource::Update() {
  Advance();
  if (AudioOutput* out = AudioOutput::Current()) out->Update(*this);
}

void AudioSource::Advance() {
  if (!playing_ || paused_) return;
  position_ += Time::unscaledDeltaTime() * pitch_;
  // A missing clip has length 0 and so ends at the first step, looping or not. For a 2 s clip, a
  // position of 2.1 becomes 0.1 when looping and 0 otherwise.
  float length = clip ? clip->length : 0.0f;
  if (position_ < length) return;
  if (loop && length > 0.0f) {
    position_ = std::fmod(position_, length);
  } else {
    playing_ = false;
    position_ = 0.0f;
  }
}

void AudioSource::OnDestroy() {
  if (AudioOutput* out = AudioOutput::Current()) out->Release(*this);
}

}  // namespace meander
