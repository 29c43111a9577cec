#include "content/audio/GameSounds.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "content/audio/ClearJingle.h"
#include "content/audio/ClickSound.h"
#include "content/audio/CountdownBeep.h"
#include "content/audio/CrashSound.h"
#include "content/audio/CrunchSound.h"
#include "content/audio/CutInSting.h"
#include "content/audio/DesertTheme.h"
#include "content/audio/EngineLoop.h"
#include "content/audio/GameOverSting.h"
#include "content/audio/HornSound.h"
#include "content/audio/JungleTheme.h"
#include "content/audio/Mastering.h"
#include "content/audio/SkidSound.h"
#include "content/audio/SnowTheme.h"
#include "content/audio/StarChime.h"
#include "content/audio/StartFanfare.h"
#include "content/audio/SynthMath.h"
#include "content/audio/TitleTheme.h"
#include "content/audio/WhooshSound.h"

namespace meander {

namespace {

struct Entry {
  std::string name;
  bool loops;
  float rms;  // loudness aimed at, of full scale
  std::function<synth::MixBuffer()> mix;
  AudioClipRef clip;
  std::function<synth::Song()> song;  // music, made in steps; empty for an effect made at once
};

// Loudness: music at -18 dBFS RMS, effects a little louder so they cut through, the engine a
// steady hum its source turns down. Nothing peaks above -1 dBFS. The sounds of the road (a near
// miss, a skid, a horn, a crunch up ahead) come often and must not bury the music: they are made
// quieter, and the stings of a cut-in or a lost stage no louder than the music.
constexpr float kMusicRms = 0.126f;
constexpr float kEffectRms = 0.16f;
constexpr float kStingRms = 0.126f;
constexpr float kRoadRms = 0.1f;
constexpr float kEngineRms = 0.2f;
constexpr float kCeiling = 0.89f;

// What one step of a Maker does, counted in work rather than time so the steps fall the same on
// every machine: frames of note sound made or mixed (see Song::Maker::Step), then samples
// measured or rounded.
// Each comes to a millisecond or two on a desktop, a few on a phone's browser.
constexpr std::int64_t kNoteFramesPerStep = 1 << 16;
constexpr std::size_t kMasteringSamplesPerStep = 1 << 18;

template <class Piece>
Entry Music(const char* name) {
  const synth::Song song = Piece::Compose();
  const auto seconds = static_cast<float>(song.seconds());
  return {name,
          true,
          kMusicRms,
          [] { return Piece::Compose().Render(); },
          MakeClip(name, seconds, /*isMusic=*/true),
          [] { return Piece::Compose(); }};
}

template <class Piece>
Entry SongEffect(const char* name, float rms = kEffectRms) {
  return {name,
          false,
          rms,
          [] { return Piece::Compose().Render(); },
          MakeClip(name, static_cast<float>(synth::Frames(Piece::kSeconds)) / synth::kSampleRate),
          {}};
}

template <class Piece>
Entry Effect(const char* name, bool loops = false, float rms = kEffectRms) {
  return {name,
          loops,
          rms,
          [] { return Piece::Render(); },
          MakeClip(name, static_cast<float>(synth::Frames(Piece::kSeconds)) / synth::kSampleRate),
          {}};
}

const std::vector<Entry>& Catalogue() {
  static const std::vector<Entry> entries = {
      Music<TitleTheme>(GameSounds::kTitleMusic),
      Effect<ClickSound>(GameSounds::kClick),
      SongEffect<StartFanfare>(GameSounds::kStart),
      Effect<EngineLoop>(GameSounds::kEngine, /*loops=*/true, kEngineRms),
      Effect<CrashSound>(GameSounds::kCrash),
      SongEffect<ClearJingle>(GameSounds::kClear),
      Effect<WhooshSound>(GameSounds::kNearMiss, false, kRoadRms),
      Effect<SkidSound>(GameSounds::kSkid, false, kRoadRms),
      Effect<HornSound>(GameSounds::kHorn, false, kRoadRms),
      Effect<CrunchSound>(GameSounds::kTrafficCrash, false, kRoadRms),
      SongEffect<CutInSting>(GameSounds::kCutIn, kStingRms),
      SongEffect<GameOverSting>(GameSounds::kGameOver, kStingRms),
      Effect<CountdownBeep>(GameSounds::kCountdown),
      Effect<CountdownGoBeep>(GameSounds::kCountdownGo),
      SongEffect<StarChime>(GameSounds::kStar),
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

struct GameSounds::Maker::Work {
  const Entry* entry;
  std::optional<synth::Song::Maker> song;
  std::optional<synth::Mastering::Maker> mastering;
};

GameSounds::Maker::Maker(std::string_view name) {
  if (const Entry* e = Find(name)) work_ = std::make_unique<Work>(Work{e, {}, {}});
}

GameSounds::Maker::~Maker() = default;
GameSounds::Maker::Maker(Maker&&) noexcept = default;
GameSounds::Maker& GameSounds::Maker::operator=(Maker&&) noexcept = default;

bool GameSounds::Maker::Step() {
  if (!work_) return false;
  ++steps_;
  Work& w = *work_;
  if (!w.mastering) {
    if (!w.entry->song) {
      w.mastering.emplace(w.entry->mix(), w.entry->rms, kCeiling);
    } else if (!w.song) {
      // Composing the piece and putting its notes in order is a step of its own.
      w.song.emplace(w.entry->song());
      return true;
    } else {
      if (!w.song->Step(kNoteFramesPerStep)) return true;
      w.mastering.emplace(w.song->Take(), w.entry->rms, kCeiling);
      w.song.reset();
      return true;
    }
  }
  if (!w.mastering->Step(kMasteringSamplesPerStep)) return true;
  pcm_ = w.mastering->Take();
  work_.reset();
  return false;
}

PcmBuffer GameSounds::Maker::Take() {
  return std::move(pcm_);
}

}  // namespace meander
