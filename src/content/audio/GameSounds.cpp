#include "content/audio/GameSounds.h"

#include <functional>

#include "content/audio/ClearJingle.h"
#include "content/audio/ClickSound.h"
#include "content/audio/CrashSound.h"
#include "content/audio/DesertTheme.h"
#include "content/audio/EngineLoop.h"
#include "content/audio/JungleTheme.h"
#include "content/audio/Mastering.h"
#include "content/audio/SnowTheme.h"
#include "content/audio/StartFanfare.h"
#include "content/audio/SynthMath.h"
#include "content/audio/TitleTheme.h"

namespace meander {

namespace {

struct Entry {
  std::string name;
  bool loops;
  float rms;  // loudness aimed at, of full scale
  std::function<synth::MixBuffer()> mix;
  AudioClipRef clip;
};

// Loudness: music at -18 dBFS RMS, effects a little louder so they cut through, the engine a
// steady hum its source turns down. Nothing peaks above -1 dBFS.
constexpr float kMusicRms = 0.126f;
constexpr float kEffectRms = 0.16f;
constexpr float kEngineRms = 0.2f;
constexpr float kCeiling = 0.89f;

template <class Piece>
Entry Music(const char* name) {
  const synth::Song song = Piece::Compose();
  const auto seconds = static_cast<float>(song.seconds());
  return {name, true, kMusicRms, [] { return Piece::Compose().Render(); },
          MakeClip(name, seconds, /*isMusic=*/true)};
}

template <class Piece>
Entry SongEffect(const char* name) {
  return {name, false, kEffectRms, [] { return Piece::Compose().Render(); },
          MakeClip(name, static_cast<float>(synth::Frames(Piece::kSeconds)) / synth::kSampleRate)};
}

template <class Piece>
Entry Effect(const char* name, bool loops = false, float rms = kEffectRms) {
  return {name, loops, rms, [] { return Piece::Render(); },
          MakeClip(name, static_cast<float>(synth::Frames(Piece::kSeconds)) / synth::kSampleRate)};
}

const std::vector<Entry>& Catalogue() {
  static const std::vector<Entry> entries = {
      Music<TitleTheme>(GameSounds::kTitleMusic),
      Effect<ClickSound>(GameSounds::kClick),
      SongEffect<StartFanfare>(GameSounds::kStart),
      Effect<EngineLoop>(GameSounds::kEngine, /*loops=*/true, kEngineRms),
      Effect<CrashSound>(GameSounds::kCrash),
      SongEffect<ClearJingle>(GameSounds::kClear),
      Music<DesertTheme>(GameSounds::kDesertMusic),
      Music<JungleTheme>(GameSounds::kJungleMusic),
      Music<SnowTheme>(GameSounds::kSnowMusic),
  };
  return entries;
}

const Entry* Find(std::string_view name) {
  for (const Entry& e : Catalogue()) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

}  // namespace

const std::vector<std::string>& GameSounds::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Entry& e : Catalogue())
      out.push_back(e.name);
    return out;
  }();
  return names;
}

AudioClipRef GameSounds::Clip(std::string_view name) {
  const Entry* e = Find(name);
  return e ? e->clip : nullptr;
}

bool GameSounds::Loops(std::string_view name) {
  const Entry* e = Find(name);
  return e && e->loops;
}

PcmBuffer GameSounds::Render(std::string_view name) {
  const Entry* e = Find(name);
  if (!e) return {};
  return synth::Mastering::ToPcm(e->mix(), e->rms, kCeiling);
}

}  // namespace meander
