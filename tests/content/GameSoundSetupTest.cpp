// Putting the game's sounds into scenes: the sound manager's sources and their mix, the car's
// engine, whose pitch follows the car's speed and which fades while the game is frozen.

#include <algorithm>

#include "content/audio/EngineSound.h"
#include "content/audio/GameSoundSetup.h"
#include "content/audio/GameSounds.h"
#include "content/audio/SoundStats.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"
#include "screens/SoundManager.h"
#include "support/EngineAccess.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

class GameSoundSetupTest : public WorldTest {
 protected:
  // A car built as a template builder would, so play-on-awake takes effect.
  GameObject* Car() {
    EngineAccess::BeginConstruction(scene());
    GameObject* car = scene().CreateObject("PlayerCar");
    GameSoundSetup::AddEngineSound(*car);
    EngineAccess::EndConstruction(scene());
    return car;
  }
  // Drives `car` at `speed` game units a second for `seconds` of real time.
  void Drive(GameObject* car, float speed, double seconds) {
    const int frames = static_cast<int>(seconds / kDt);
    for (int i = 0; i < frames; ++i) {
      Vec3 p = car->transform().position();
      p.z += speed * static_cast<float>(kDt) * Time::timeScale();
      car->transform().SetPosition(p);
      Step();
    }
  }
};

TEST_F(GameSoundSetupTest, TheSoundManagerGetsASourceForEachOfItsSounds) {
  EngineAccess::BeginConstruction(scene());
  SoundManager* manager = GameSoundSetup::AddSoundManager(scene());
  EngineAccess::EndConstruction(scene());
  EXPECT_EQ(scene().FindFirst<SoundManager>(), manager);
  const struct {
    Handle<AudioSource>& source;
    const char* clip;
    bool loop;
  } cases[] = {
      {manager->topBGM, GameSounds::kTitleMusic, true},
      {manager->desertBGM, GameSounds::kDesertMusic, true},
      {manager->jungleBGM, GameSounds::kJungleMusic, true},
      {manager->snowBGM, GameSounds::kSnowMusic, true},
      {manager->btnClickSE, GameSounds::kClick, false},
      {manager->startGameSE, GameSounds::kStart, false},
      {manager->gameClearSE, GameSounds::kClear, false},
      {manager->crashSound, GameSounds::kCrash, false},
      {manager->nearMissSE, GameSounds::kNearMiss, false},
      {manager->skidSE, GameSounds::kSkid, false},
      {manager->hornSE, GameSounds::kHorn, false},
      {manager->cutInSE, GameSounds::kCutIn, false},
      {manager->gameOverSE, GameSounds::kGameOver, false},
      {manager->trafficCrashSound, GameSounds::kTrafficCrash, false},
      {manager->countdownSE, GameSounds::kCountdown, false},
      {manager->countdownGoSE, GameSounds::kCountdownGo, false},
      {manager->starSE, GameSounds::kStar, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    ASSERT_TRUE(c.source);
    EXPECT_EQ(c.source->clip, GameSounds::Clip(c.clip));
    EXPECT_EQ(c.source->loop, c.loop);
    EXPECT_FALSE(c.source->playOnAwake);
    EXPECT_FALSE(c.source->isPlaying());
    EXPECT_GT(c.source->volume(), 0.0f);
  }
  manager->PlayGamePlayBGM("jungle");
  StepSeconds(40.0);  // longer than the track: it loops
  EXPECT_TRUE(manager->jungleBGM->isPlaying());
  manager->PlayStartGameSE();
  StepSeconds(GameSounds::Clip(GameSounds::kStart)->length + 0.05);
  EXPECT_FALSE(manager->startGameSE->isPlaying());
}

TEST_F(GameSoundSetupTest, TheRoadsSoundsAndTheStingsSitUnderTheMusic) {
  EngineAccess::BeginConstruction(scene());
  SoundManager* manager = GameSoundSetup::AddSoundManager(scene());
  EngineAccess::EndConstruction(scene());
  // Loudness as heard: the clip's own RMS times its source's volume.
  auto heard = [](const Handle<AudioSource>& source) {
    return SoundStats::Of(GameSounds::Render(source->clip->name)).rms * source->volume();
  };
  // Under the quietest track, so under every one.
  double music = 1.0;
  for (const auto* track :
       {&manager->topBGM, &manager->desertBGM, &manager->jungleBGM, &manager->snowBGM})
    music = std::min(music, heard(*track));
  const struct {
    Handle<AudioSource>& source;
    double most;  // of the music's loudness
  } cases[] = {
      // Heard often: clearly under the music.
      {manager->nearMissSE, 0.8},
      {manager->skidSE, 0.8},
      {manager->hornSE, 0.8},
      {manager->trafficCrashSound, 0.8},
      // Heard once a stage at most: no louder than the music.
      {manager->cutInSE, 1.05},
      {manager->gameOverSE, 1.05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source->clip->name);
    const double level = heard(c.source);
    EXPECT_LE(level, c.most * music);
    EXPECT_GE(level, 0.3 * music) << "lost under the music";
  }
}

TEST_F(GameSoundSetupTest, TheEngineLoopsFromTheStartAndItsPitchFollowsTheSpeed) {
  GameObject* car = Car();
  auto* source = car->GetComponent<AudioSource>();
  auto* engine = car->GetComponent<EngineSound>();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop);
  EXPECT_EQ(source->clip, GameSounds::Clip(GameSounds::kEngine));
  EXPECT_EQ(source->pitch(), engine->idlePitch);

  Time::SetTimeScale(2.0f);  // as in play; the speed is measured in game time
  const float top = engine->topSpeed;
  const struct {
    float speed;
    float pitch;
  } cases[] = {
      {0.0f, engine->idlePitch},
      {top / 2, (engine->idlePitch + engine->topPitch) / 2},
      {top, engine->topPitch},
      {top * 3, engine->topPitch},
      {top / 4, engine->idlePitch + (engine->topPitch - engine->idlePitch) / 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    Drive(car, c.speed, 2.0);
    EXPECT_NEAR(engine->speed(), c.speed, 0.01f * top + 1e-3f);
    EXPECT_NEAR(source->pitch(), c.pitch, 0.02f);
  }
}

TEST_F(GameSoundSetupTest, TheEngineFadesWhileTheGameIsFrozenAndComesBack) {
  GameObject* car = Car();
  auto* source = car->GetComponent<AudioSource>();
  auto* engine = car->GetComponent<EngineSound>();
  Time::SetTimeScale(2.0f);
  Drive(car, engine->topSpeed, 0.5);
  const float pitch = source->pitch();
  EXPECT_NEAR(source->volume(), engine->volume, 1e-3f);

  Time::SetTimeScale(0.0f);  // the pause menu
  Drive(car, 0.0f, engine->fadeTime + 0.1);
  EXPECT_EQ(source->volume(), 0.0f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->pitch(), pitch);  // frozen, not idling down

  Time::SetTimeScale(2.0f);
  Drive(car, engine->topSpeed, engine->fadeTime + 0.1);
  EXPECT_NEAR(source->volume(), engine->volume, 1e-3f);
}

}  // namespace
}  // namespace meander::test
