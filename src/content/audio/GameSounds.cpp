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
  float peak;  // loudest sample, of full scale
  std::function<synth::MixBuffer()> mix;
  AudioClipRef clip;
};

// Music at -3 dBFS leaves room for effects on top; effects at -1.5 dBFS.
constexpr float kMusicPeak = 0.708f;
constexpr float kEffectPeak = 0.84f;
constexpr float kEnginePeak = 0.6f;

template <class Piece>
Entry Music(const char* name) {
  const synth::Song song = Piece::Compose();
  const auto seconds = static_cast<float>(song.seconds());
  return {name, true, kMusicPeak, [] { return Piece::Compose().Render(); },
          MakeClip(name, seconds, /*isMusic=*/true)};
}

template <class Piece>
Entry SongEffect(const char* name) {
  return {name, false, kEffectPeak, [] { return Piece::Compose().Render(); },
          MakeClip(name, static_cast<float>(synth::Frames(Piece::kSeconds)) / synth::kSampleRate)};
}

template <class Piece>
Entry Effect(const char* name, bool loops = false, float peak = kEffectPeak) {
  return {name, loops, peak, [] { return Piece::Render(); },
          MakeClip(name, static_cast<float>(synth::Frames(Piece::kSeconds)) / synth::kSampleRate)};
}

const std::vector<Entry>& Catalogue() {
  static const std::vector<Entry> entries = {
      Music<TitleTheme>(GameSounds::kTitleMusic),
      Effect<ClickSound>(GameSounds::kClick),
      SongEffect<StartFanfare>(GameSounds::kStart),
      Effect<EngineLoop>(GameSounds::kEngine, /*loops=*/true, kEnginePeak),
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
  return synth::Mastering::ToPcm(e->mix(), e->peak);
}

}  // namespace meander
