/*
 * Gives each source that plays a slot with its own mixer channel, whose sound is written by an
 * effect callback. Play looks the clip up in the bank and either starts the voice or marks the
 * slot as waiting; Update later starts waiting slots and halts voices that have run out. A slot's
 * index is its channel number, which the source carries, so later calls find the slot directly.
 * Main and audio thread meet in the voice: its atomics may change while it plays, its clip pointer
 * and position may not.
 */
#include "platform/audio/MixerOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipBank.h"
#include "platform/system/Log.h"
#include "platform/time/Time.h"

namespace meander {

namespace {

constexpr int kInitialChannels = 16;

// Reads a clip at its own rate times the pitch into the device's buffer. While its effect is
// registered only the audio thread touches `pcm` and `pos`; the main thread changes them only
// after halting the channel (which unregisters the effect under the mixer's lock).
struct Voice {
  const PcmBuffer* pcm = nullptr;
  double pos = 0.0;  // frames into the clip
  int outChannels = 2;
  std::atomic<double> published{0.0};
  std::atomic<double> step{1.0};
  std::atomic<bool> loop{false};
  std::atomic<bool> ended{false};

  // Fills the whole buffer, with zeros where the clip has nothing to give. The position counts
  // clip frames and may be fractional, so neighbouring frames are blended: at 10.25 the result is
  // three quarters of frame 10 and one quarter of frame 11.
  void Render(Sint16* out, int frames) {
    const PcmBuffer* b = pcm;
    const std::size_t n = b ? b->frames() : 0;
    const int oc = outChannels;
    int f = 0;
    if (n == 0) ended.store(true, std::memory_order_relaxed);
    if (n > 0 && !ended.load(std::memory_order_relaxed)) {
      const int ic = b->channels;
      const Sint16* s = b->samples.data();
      const double st = step.load(std::memory_order_relaxed);
      const bool lp = loop.load(std::memory_order_relaxed);
      const double end = static_cast<double>(n);
      double p = pos;
      for (; f < frames; ++f) {
        // Checked before reading, since a step or a late start can land past the end. With 1000
        // frames, 1000.5 wraps to 0.5, so looping keeps the fraction and does not drift.
        if (p >= end) {
          if (!lp) {
            ended.store(true, std::memory_order_relaxed);
            break;
          }
          p = std::fmod(p, end);
        }
        const auto i0 = static_cast<std::size_t>(p);
        const auto frac = static_cast<float>(p - static_cast<double>(i0));
        // The last frame has no successor: a looping clip blends into frame 0, any other holds its
        // last frame.
        const std::size_t i1 = i0 + 1 < n ? i0 + 1 : (lp ? 0 : i0);
        const Sint16* a = s + i0 * static_cast<std::size_t>(ic);
        const Sint16* c = s + i1 * static_cast<std::size_t>(ic);
        const float l = a[0] + (c[0] - a[0]) * frac;
        // A mono clip sounds the same left and right. A mono device gets the average of both
        // sides, and device channels past the second stay silent.
        const float r = ic > 1 ? a[1] + (c[1] - a[1]) * frac : l;
        Sint16* o = out + static_cast<std::ptrdiff_t>(f) * oc;
        if (oc == 1) {
          o[0] = static_cast<Sint16>(std::lround((l + r) * 0.5f));
        } else {
          o[0] = static_cast<Sint16>(std::lround(l));
          o[1] = static_cast<Sint16>(std::lround(r));
          for (int k = 2; k < oc; ++k)
            o[k] = 0;
        }
        p += st;
      }
      pos = p;
      published.store(p, std::memory_order_relaxed);
    }
    if (f < frames) {
      std::memset(
          out + static_cast<std::ptrdiff_t>(f) * oc, 0,
          static_cast<std::size_t>(frames - f) * static_cast<std::size_t>(oc) * sizeof(Sint16));
    }
  }
};

void SDLCALL VoiceEffect(int, void* stream, int len, void* udata) {
  auto* voice = static_cast<Voice*>(udata);
  // The length comes in bytes: with two channels a frame takes 4, so 4096 bytes are 1024 frames.
  const int frameBytes = voice->outChannels * static_cast<int>(sizeof(Sint16));
  voice->Render(static_cast<Sint16*>(stream), len / frameBytes);
}

}  // namespace

struct MixerOutput::Impl {
  struct Slot {
    int channel = -1;
    AudioSource* source = nullptr;  // the owner; nullptr while the channel is free
    ClipBank::Pcm pcm;
    Voice voice;
    bool started = false;  // the carrier plays and the voice is registered
    bool waiting = false;  // asked to play before its clip arrived
    bool follows = false;  // obeys the sound switch
    std::uint64_t bankVersionSeen = 0;
    int appliedVolume = -1;
  };

  explicit Impl(ClipBank& b) : bank(b) {}

  ClipBank& bank;
  // Slots are held by pointer because the mixer keeps the address of a slot's voice; growing the
  // vector must not move it.
  std::vector<std::unique_ptr<Slot>> slots;  // index = mixer channel
  std::vector<int> freeChannels;
  std::vector<Uint8> carrierBytes;
  Mix_Chunk* carrier = nullptr;
  int rate = 44100;
  int channels = 2;
  std::function<bool()> isOn;
  std::function<bool(AudioSource&)> follows;
  bool switchOn = true;
  std::int64_t switchFrame = -1;
  std::vector<std::string_view> wanted;  // scratch of DropMusicNotWanted

  Slot* Find(const AudioSource& source) const {
    const int ch = source.channel;
    if (ch < 0 || ch >= static_cast<int>(slots.size())) return nullptr;
    Slot* slot = slots[static_cast<std::size_t>(ch)].get();
    // The owner is compared as well, so a number that belongs to another source's slot counts as
    // no slot.
    return slot->source == &source ? slot : nullptr;
  }

  Slot* Acquire(AudioSource& source) {
    if (Slot* slot = Find(source)) return slot;
    if (freeChannels.empty()) {
      const int have = static_cast<int>(slots.size());
      // Channels grow 16, 32, 64 and so on. The mixer may grant fewer than asked, so slots are
      // made for the number it returns.
      const int want = std::max(kInitialChannels, have * 2);
      const int got = Mix_AllocateChannels(want);
      if (got <= have) {
        Log::Error(std::string("audio: no more mixer channels: ") + Mix_GetError());
        return nullptr;
      }
      for (int ch = have; ch < got; ++ch) {
        slots.push_back(std::make_unique<Slot>());
        slots.back()->channel = ch;
      }
      for (int ch = got - 1; ch >= have; --ch)
        freeChannels.push_back(ch);  // lowest first
    }
    const int ch = freeChannels.back();
    freeChannels.pop_back();
    Slot* slot = slots[static_cast<std::size_t>(ch)].get();
    slot->source = &source;
    // No mixer volume is -1, so the next ApplyVolume reaches the mixer even if the previous owner
    // had the same volume.
    slot->appliedVolume = -1;
    source.channel = ch;
    return slot;
  }

  // Reads the switch once per frame however many sources follow it. A fresh read ignores the
  // stored answer and replaces it for the rest of the frame.
  bool SwitchOn(bool fresh) {
    if (!isOn) return true;
    const std::int64_t frame = Time::frameCount();
    if (fresh || frame != switchFrame) {
      switchOn = isOn();
      switchFrame = frame;
    }
    return switchOn;
  }

  void ApplyVolume(Slot& slot, bool freshSwitch = false) {
    const bool silent = slot.follows && !SwitchOn(freshSwitch);
    // Volume 0.5 becomes 64 of 128. The source's own volume is untouched by the switch, so it
    // returns when the switch goes on.
    const int v =
        silent ? 0 : static_cast<int>(std::lround(slot.source->volume() * MIX_MAX_VOLUME));
    if (v == slot.appliedVolume) return;
    Mix_Volume(slot.channel, v);
    slot.appliedVolume = v;
  }

  // Clip frames to move per device frame. A 22050 Hz clip on a 44100 Hz device steps by 0.5 at
  // pitch 1 and by 1 at pitch 2.
  double Step(const Slot& slot) const {
    const double clipRate = slot.pcm ? slot.pcm->sampleRate : rate;
    return slot.source->pitch() * clipRate / rate;
  }

  // The channel is halted before the clip pointer is cleared, as the audio thread may be reading
  // it until then. The slot's shared pointer stays; callers that want to let the clip go reset it
  // themselves.
  void Halt(Slot& slot) {
    if (slot.started) Mix_HaltChannel(slot.channel);  // unregisters the voice too
    slot.started = false;
    slot.waiting = false;
    slot.voice.pcm = nullptr;
  }

  // Music is long: only what plays (or is paused, or waits for its clip) stays in the bank,
  // so the bank lets go of every other music clip when one is asked for.
  void DropMusicNotWanted(std::string_view asked) {
    wanted.clear();
    wanted.push_back(asked);
    // Playing and paused slots protect their clips by holding them. A waiting slot holds nothing,
    // so its clip is named here; otherwise its open request would be withdrawn and it would wait
    // on.
    for (const auto& slot : slots) {
      if (slot->source && slot->waiting && slot->source->clip) {
        wanted.push_back(slot->source->clip->name);
      }
    }
    bank.DropUnwanted(wanted);
  }

  // Needs a slot with a clip and a halted channel. The voice is set up completely before it is
  // registered, because the audio thread uses it once the channel plays. Seconds become clip
  // frames: 1.5 s at 22050 Hz is frame 33075.
  void Start(Slot& slot, double seconds) {
    const int ch = slot.channel;
    Voice& v = slot.voice;
    v.pcm = slot.pcm.get();
    v.pos = std::max(0.0, seconds) * slot.pcm->sampleRate;
    v.outChannels = channels;
    v.published.store(v.pos);
    v.ended.store(false);
    v.loop.store(slot.source->loop);
    v.step.store(Step(slot));
    slot.waiting = false;
    ApplyVolume(slot);
    if (Mix_RegisterEffect(ch, VoiceEffect, nullptr, &v) == 0) {
      Log::Error(std::string("audio: cannot start a voice: ") + Mix_GetError());
      v.pcm = nullptr;
      return;
    }
    // The carrier loops without end, so the channel never finishes by itself; the voice reports
    // the end of the clip through its ended flag.
    if (Mix_PlayChannel(ch, carrier, -1) < 0) {
      Log::Error(std::string("audio: cannot play a channel: ") + Mix_GetError());
      Mix_UnregisterAllEffects(ch);
      v.pcm = nullptr;
      return;
    }
    slot.started = true;
  }
};

MixerOutput::MixerOutput(ClipBank& bank) : impl_(std::make_unique<Impl>(bank)) {
  int freq = 0;
  Uint16 format = 0;
  int channels = 0;
  // Zero means no open device; the default rate and channel count then stay.
  if (Mix_QuerySpec(&freq, &format, &channels) != 0) {
    impl_->rate = freq;
    impl_->channels = std::max(1, channels);
  }
  // A quarter second of silence; the voices write over it.
  const auto frames = static_cast<std::size_t>(std::max(256, impl_->rate / 4));
  impl_->carrierBytes.assign(frames * static_cast<std::size_t>(impl_->channels) * sizeof(Sint16),
                             0);
  // The chunk points into carrierBytes without copying, so that vector must neither change nor go
  // away before the chunk is freed.
  impl_->carrier = Mix_QuickLoad_RAW(impl_->carrierBytes.data(),
                                     static_cast<Uint32>(impl_->carrierBytes.size()));
}

MixerOutput::~MixerOutput() {
  // Channels are halted first, since they still read the carrier and the voices freed after this.
  for (auto& slot : impl_->slots) {
    if (slot && slot->started) Mix_HaltChannel(slot->channel);
  }
  if (impl_->carrier) Mix_FreeChunk(impl_->carrier);
}

void MixerOutput::Play(AudioSource& source) {
  Impl::Slot* slot = impl_->Acquire(source);
  if (!slot || !impl_->carrier) return;
  impl_->Halt(*slot);
  slot->follows = impl_->follows ? impl_->follows(source) : false;
  impl_->ApplyVolume(*slot, /*freshSwitch=*/true);
  if (!source.clip) return;
  const std::string& name = source.clip->name;
  // The version is read before the lookup. A clip arriving between the two is either found now or
  // seen as a new version by Update; the other order could miss it.
  slot->bankVersionSeen = impl_->bank.version();
  slot->pcm = impl_->bank.Find(name);
  // By now the slot holds the new clip, if present, and no longer its old one, so the old music
  // can be dropped.
  if (source.clip->isMusic) impl_->DropMusicNotWanted(name);
  if (!slot->pcm) {
    slot->waiting = true;
    impl_->bank.Request(name);
    return;
  }
  impl_->Start(*slot, 0.0);
}

void MixerOutput::Stop(AudioSource& source) {
  Impl::Slot* slot = impl_->Find(source);
  if (!slot) return;
  impl_->Halt(*slot);
  // The channel stays with the source until Release, ready for the next Play.
  slot->pcm.reset();  // a stopped source no longer keeps its clip in memory
}

void MixerOutput::Pause(AudioSource& source) {
  Impl::Slot* slot = impl_->Find(source);
  // A waiting slot has nothing to pause; Update keeps it waiting until the source is unpaused.
  if (slot && slot->started) Mix_Pause(source.channel);
}

void MixerOutput::Resume(AudioSource& source) {
  Impl::Slot* slot = impl_->Find(source);
  if (slot && slot->started) Mix_Resume(source.channel);
}

void MixerOutput::SetVolume(AudioSource& source) {
  if (Impl::Slot* slot = impl_->Find(source)) impl_->ApplyVolume(*slot);
}

void MixerOutput::Release(AudioSource& source) {
  Impl::Slot* slot = impl_->Find(source);
  if (!slot) return;
  impl_->Halt(*slot);
  slot->pcm.reset();
  slot->source = nullptr;
  // The number is put back on the free list before it is wiped from the source.
  impl_->freeChannels.push_back(source.channel);
  source.channel = -1;
}

void MixerOutput::SetPitch(AudioSource& source) {
  Impl::Slot* slot = impl_->Find(source);
  // A voice that has not started needs nothing here, as Start computes the step from the current
  // pitch.
  if (slot && slot->started) slot->voice.step.store(impl_->Step(*slot));
}

void MixerOutput::Update(AudioSource& source) {
  Impl::Slot* slot = impl_->Find(source);
  if (!slot) return;
  const bool running = source.isPlaying() || source.isPaused();
  // A source that stopped meanwhile gives up waiting, and a paused one goes on waiting. The bank
  // is searched again only when its version has changed.
  if (slot->waiting) {
    if (!running) {
      slot->waiting = false;
    } else if (source.isPlaying() && impl_->bank.version() != slot->bankVersionSeen) {
      slot->bankVersionSeen = impl_->bank.version();
      slot->pcm = source.clip ? impl_->bank.Find(source.clip->name) : nullptr;
      if (slot->pcm) impl_->Start(*slot, source.time());
    }
  } else if (slot->started) {
    // A clip that is not looping ends by the source's clock; let the voice play its last
    // buffer out before the channel goes.
    if (!running && slot->voice.ended.load()) {
      impl_->Halt(*slot);
      slot->pcm.reset();
    } else {
      // The loop field can be set without the output being told, so it is copied on each update.
      slot->voice.loop.store(source.loop, std::memory_order_relaxed);
    }
  }
  // Other sources change volume only through SetVolume or Play; followers must also notice the
  // switch.
  if (slot->follows) impl_->ApplyVolume(*slot);
}

void MixerOutput::SetSoundSwitch(std::function<bool()> isOn,
                                 std::function<bool(AudioSource&)> follows) {
  impl_->isOn = std::move(isOn);
  impl_->follows = std::move(follows);
  // Forces a new read of the switch. Whether a source follows it is stored in its slot and changes
  // only at its next Play.
  impl_->switchFrame = -1;
}

int MixerOutput::ChannelOf(const AudioSource& source) const {
  return impl_->Find(source) ? source.channel : -1;
}

bool MixerOutput::IsSounding(const AudioSource& source) const {
  Impl::Slot* slot = impl_->Find(source);
  // The ended flag is needed because the carrier keeps the channel playing after the clip has run
  // out.
  return slot && slot->started && Mix_Playing(source.channel) && !Mix_Paused(source.channel) &&
         !slot->voice.ended.load();
}

bool MixerOutput::IsPausedOnDevice(const AudioSource& source) const {
  Impl::Slot* slot = impl_->Find(source);
  return slot && slot->started && Mix_Paused(source.channel);
}

bool MixerOutput::IsWaitingForClip(const AudioSource& source) const {
  Impl::Slot* slot = impl_->Find(source);
  return slot && slot->waiting;
}

int MixerOutput::ChannelVolume(const AudioSource& source) const {
  // A volume of -1 asks the mixer for the current value without setting it.
  return impl_->Find(source) ? Mix_Volume(source.channel, -1) : -1;
}

double MixerOutput::PlayedSeconds(const AudioSource& source) const {
  Impl::Slot* slot = impl_->Find(source);
  if (!slot || !slot->started || !slot->pcm) return 0.0;
  // Moves in steps of one rendered buffer, as the voice publishes its position at the end of each.
  return slot->voice.published.load() / slot->pcm->sampleRate;
}

int MixerOutput::allocatedChannels() const {
  return static_cast<int>(impl_->slots.size());
}

int MixerOutput::deviceRate() const {
  return impl_->rate;
}

int MixerOutput::deviceChannels() const {
  return impl_->channels;
}

}  // namespace meander
