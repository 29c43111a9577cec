/*
 * Ties the audio device, the player's sound switch and the clip renderer together. Open goes in
 * that order and stops early without a device; the renderer then reports through callbacks that
 * post log lines to the caller's queue.
 */
#include "content/audio/GameAudio.h"

#include <cstdio>
#include <memory>
#include <string>

#include "content/audio/SoundRenderer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerOutput.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/system/JobQueue.h"
#include "platform/system/Log.h"
#include "platform/time/Time.h"
#include "screens/SoundManager.h"
#include "state/GameController.h"

namespace meander {

namespace {

// Lives while the device is open, like the device itself.
std::unique_ptr<SoundRenderer>& Renderer() {
  static std::unique_ptr<SoundRenderer> renderer;
  return renderer;
}

}  // namespace

bool GameAudio::Open(MainThreadQueue* reports) {
  if (!AudioDevice::Open()) return false;
  InstallSoundSwitch(*AudioDevice::output());
  // A repeated Open keeps the existing renderer, along with the `reports` queue given the first
  // time.
  if (!Renderer()) {
    // Both callbacks hold a copy of this lambda, and so the raw queue pointer, which must stay
    // valid until Close.
    auto post = [reports](std::string text) {
      if (reports) reports->Post([text = std::move(text)] { Log::Info(text); });
    };
    Renderer() = std::make_unique<SoundRenderer>(
        AudioDevice::bank(),
        [post](const SoundRenderer::Report& r) {
          if (r.stopped) return;
          char line[128];
          std::snprintf(line, sizeof line,
                        "sounds ready: title music after %.0f ms, %d clips after %.0f ms",
                        r.titleMs, r.clips, r.readyMs);
          post(line);
        },
        [post](const std::string& name, double ms) {
          char line[128];
          std::snprintf(line, sizeof line, "sound: %s made in %.0f ms", name.c_str(), ms);
          post(line);
        },
        JobQueue::Shared(),
        // The music waits until the first frame is out: on a page the jobs run in the frames,
        // and the title music is a few hundred milliseconds of work.
        [] { return Time::frameCount() >= 2; });
  }
  return true;
}

void GameAudio::Close() {
  // The renderer goes first because it was built on the device's bank.
  Renderer().reset();
  AudioDevice::Close();
}

void GameAudio::InstallSoundSwitch(MixerOutput& output) {
  // The switch is read inside the lambda, so a later change needs no new install.
  output.SetSoundSwitch([] { return GameController::GetInstance()->IsSoundOn(); },
                        FollowsSoundSwitch);
}

bool GameAudio::FollowsSoundSwitch(AudioSource& source) {
  SoundManager* manager = source.scene().FindFirst<SoundManager>();
  if (!manager) return true;
  // A source added to SoundManager that follows its own rules belongs in this list too; otherwise
  // the switch mutes it while it is sounding.
  const Handle<AudioSource>* own[] = {
      &manager->topBGM,      &manager->desertBGM,  &manager->jungleBGM,
      &manager->snowBGM,     &manager->btnClickSE, &manager->startGameSE,
      &manager->gameClearSE, &manager->crashSound, &manager->starSE,
  };
  for (const Handle<AudioSource>* h : own) {
    if (h->get() == &source) return false;
  }
  return true;
}

}  // namespace meander
