#pragma once
// The game's own sounds by clip name: four music tracks and the effects, all made in code.
//
// Scenes get a clip with Clip(name) in every run: its name and length are known without making
// a single sample, so headless and window runs build identical scenes. Window runs make the
// samples with Render(name) (see SoundRenderer, which fills the audio device's clip bank on a
// worker thread: title music first, then the effects, stage music when it is asked for).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/PcmBuffer.h"

namespace meander {

class GameSounds {
 public:
  static constexpr const char* kTitleMusic = "bgm_title";
  static constexpr const char* kDesertMusic = "bgm_desert";
  static constexpr const char* kJungleMusic = "bgm_jungle";
  static constexpr const char* kSnowMusic = "bgm_snow";
  static constexpr const char* kClick = "se_click";
  static constexpr const char* kStart = "se_start";
  static constexpr const char* kClear = "se_clear";
  static constexpr const char* kCrash = "se_crash";
  static constexpr const char* kNearMiss = "se_whoosh";
  static constexpr const char* kSkid = "se_skid";
  static constexpr const char* kHorn = "se_horn";
  static constexpr const char* kCutIn = "se_cutin";
  static constexpr const char* kGameOver = "se_gameover";
  static constexpr const char* kTrafficCrash = "se_crunch";
  static constexpr const char* kCountdown = "se_countdown";
  static constexpr const char* kCountdownGo = "se_countdown_go";
  static constexpr const char* kStar = "se_star";
  static constexpr const char* kEngine = "engine_loop";

  /// Every clip name: title music first, the effects next, then the stage music.
  static const std::vector<std::string>& Names();
  /// The clip `name` (shared, never changes), or nullptr for a name that is not the game's.
  static AudioClipRef Clip(std::string_view name);
  /// Whether the clip is made to loop (music and the engine).
  static bool Loops(std::string_view name);
  /// Makes the samples of clip `name`: 44100 Hz, 16-bit, stereo music and mono effects, always
  /// the same for the same build; empty for an unknown name. Takes up to a few hundred
  /// milliseconds for a music track; any thread.
  static PcmBuffer Render(std::string_view name);

  /// Render(name) in steps of a few milliseconds each, for a queue that runs its jobs in the
  /// frames (a page's main thread): a music track takes a few hundred milliseconds in all. The
  /// samples are the same as Render's. Short effects are made in one step.
  class Maker {
   public:
    explicit Maker(std::string_view name);
    ~Maker();
    Maker(Maker&&) noexcept;
    Maker& operator=(Maker&&) noexcept;

    /// One step; true while more are to come. Once it said false, the samples are made (empty
    /// for an unknown name) and further steps do nothing.
    bool Step();
    /// The samples; once Step said false, and only once.
    PcmBuffer Take();
    /// Steps taken so far.
    int steps() const { return steps_; }

   private:
    struct Work;
    std::unique_ptr<Work> work_;
    PcmBuffer pcm_;
    int steps_ = 0;
  };
};

}  // namespace meander
