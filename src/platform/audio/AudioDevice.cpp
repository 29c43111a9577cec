/*
 * Opens and closes the process-wide audio device. Opening goes from SDL's audio subsystem to the
 * mixer, the clip bank and finally the output, which becomes the current AudioOutput; a step that
 * fails undoes the earlier ones, so Open can be tried again. The output pointer doubles as the
 * open flag.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/ClipBank.h"
#include "platform/audio/MixerOutput.h"
#include "platform/system/Log.h"

namespace meander {

namespace {

constexpr int kChunkFrames = 1024;  // about 23 ms of latency at 44.1 kHz

// The open device's clips and output (process-wide, like the device).
struct DeviceState {
  std::shared_ptr<ClipBank> bank;
  std::unique_ptr<MixerOutput> output;
};
DeviceState& Device() {
  static DeviceState device;
  return device;
}

void WarnSilent(const std::string& why) {
  Log::Warning("no audio device (" + why + "); playing without sound");
}

}  // namespace

bool AudioDevice::Open() {
  if (isOpen()) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    WarnSilent(SDL_GetError());
    return false;
  }
  // Two channels are asked for. On failure the error is read before the subsystem is shut down,
  // and that shutdown balances the SDL_InitSubSystem above.
  if (Mix_OpenAudio(kRequestedRate, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
    WarnSilent(Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  // The voices write 16-bit samples; the mixer converts for the hardware, so anything else
  // means a mixer we do not understand.
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS) {
    WarnSilent("unexpected mixer format");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  DeviceState& d = Device();
  d.bank = std::make_shared<ClipBank>();
  // The output is built on the bank, so the bank has to exist first.
  d.output = std::make_unique<MixerOutput>(*d.bank);
  AudioOutput::SetCurrent(d.output.get());
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("audio: " + std::string(driver ? driver : "?") + " device, " + std::to_string(rate) +
            " Hz, " + std::to_string(channels) + " channels");
  return true;
}

void AudioDevice::Close() {
  if (!isOpen()) return;
  DeviceState& d = Device();
  // Another output installed in the meantime is left in place.
  if (AudioOutput::Current() == d.output.get()) AudioOutput::SetCurrent(nullptr);
  // Teardown runs in reverse: the output goes while the mixer is still open, and this reference to
  // the bank is dropped last. A worker holding its own reference keeps the bank alive.
  d.output.reset();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.bank.reset();
}

bool AudioDevice::isOpen() {
  return Device().output != nullptr;
}

std::shared_ptr<ClipBank> AudioDevice::bank() {
  return Device().bank;
}

MixerOutput* AudioDevice::output() {
  return Device().output.get();
}

}  // namespace meander
