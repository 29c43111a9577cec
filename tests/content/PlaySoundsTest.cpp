// What sounds in a stage beyond the music: each moment of play starts its own effect once, and
// none of them while the player's sound switch or the effects switch is off.

#include <functional>
#include <string>

#include "content/audio/GameSoundSetup.h"
#include "menus/PauseMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/store/SettingsStore.h"
#include "play/PlayScreenManager.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/Tags.h"
#include "support/EngineAccess.h"
#include "support/TestWorld.h"
#include "vehicles/MeanderTraffic.h"
#include "vehicles/NearMiss.h"
#include "vehicles/RacerController.h"
#include "vehicles/TrafficCar.h"

namespace meander::test {
namespace {

using G = TrafficCar::CarGimmick;
using Source = Handle<AudioSource> SoundManager::*;

// Builds a small world by hand, with a sound manager, a racer, a few cars, a play screen and a
// pause menu, and provokes one moment of play at a time. Each trigger pairs an action with the
// source it should start. The tests turn the play counts of all listed effects into a string
// before and after the action, so an extra sound from another source shows up as well as a missing
// one. The counts keep growing within a test, which is why they are compared with a fresh snapshot
// each time.
class PlaySoundsTest : public WorldTest {
 protected:
  PlaySoundsTest() {
    EngineAccess::BeginConstruction(scene());
    sounds = GameSoundSetup::AddSoundManager(scene());
    player = scene().CreateObject("Player");
    player->SetTag(tags::kPlayer);
    racer = player->AddComponent<RacerController>();
    racer->moveSpeed = 40.0f;
    player->AddComponent<NearMiss>();
    EngineAccess::EndConstruction(scene());
    // Started once the construction bracket is closed, when the player has its tag, speed and
    // near-miss component.
    racer->StartGame();

    // The meander car far ahead, out of the near miss's reach.
    GameObject* car = scene().CreateObject("MeanderCar");
    car->SetTag(tags::kCar);
    car->transform().SetPosition(Vec3(0.0f, 0.0f, 500.0f));
    traffic = car->AddComponent<TrafficCar>();
    meander = car->AddComponent<MeanderTraffic>();
    rammed = scene().CreateObject("Rammed");
    rammed->SetTag(tags::kCar);
    rammed->transform().SetPosition(Vec3(0.0f, 0.0f, 520.0f));
    // The ramming trigger hands this box to the collision handler as the thing that was hit.
    rammedBox = rammed->AddComponent<BoxCollider>();
    passed = scene().CreateObject("Passed");
    passed->SetTag(tags::kCar);
    passed->transform().SetPosition(Vec3(0.0f, 0.0f, 300.0f));

    // A play screen that is running its stage; it does not run itself.
    screen = scene().CreateObject("PlayScreen")->AddComponent<PlayScreenManager>();
    // Disabled so that it does not update by itself; the cut-in trigger sets its state and calls
    // it directly.
    screen->SetEnabled(false);
    screen->soundManager = sounds;
    menu = scene().CreateObject("PauseMenu")->AddComponent<PauseMenu>();
    Step();
    // Set after the frame, so nothing the menu does in its first frame can replace it.
    menu->soundManager = sounds;
  }

  /// How often each of the manager's effects has started, in one string.
  std::string Plays() const {
    // A space follows each count to keep neighbours apart: 1 and 11 read differently from 11 and
    // 1.
    std::string out;
    for (Source s : kEffects)
      out += std::to_string((sounds.get()->*s)->playCount()) + " ";
    return out;
  }
  /// Plays() with `source` one more.
  std::string PlaysWithOneMore(Source source) const {
    std::string out;
    // Adds one where the member pointer matches. A source absent from kEffects would match
    // nowhere, and the result would equal Plays().
    for (Source s : kEffects)
      out += std::to_string((sounds.get()->*s)->playCount() + (s == source ? 1 : 0)) + " ";
    return out;
  }

  // Both count strings walk this list, so its order is free, but an effect left out of it would go
  // unnoticed.
  static constexpr Source kEffects[] = {
      &SoundManager::btnClickSE,  &SoundManager::startGameSE,
      &SoundManager::gameClearSE, &SoundManager::crashSound,
      &SoundManager::nearMissSE,  &SoundManager::skidSE,
      &SoundManager::hornSE,      &SoundManager::cutInSE,
      &SoundManager::gameOverSE,  &SoundManager::trafficCrashSound,
  };

  struct Trigger {
    const char* what;
    Source source;
    // The actions capture the fixture and use its objects, so they must not outlive it.
    std::function<void()> act;
  };
  /// Every moment of play that has its own sound, each repeatable.
  std::vector<Trigger> Triggers() {
    return {
        {"a car passed close by", &SoundManager::nearMissSE,
         [this] {
           // The car needs a frame ahead of the player and then a frame behind it to count as
           // passed. Going back to 300 for a third frame clears the way for the next run.
           passed->transform().SetPosition(Vec3(2.0f, 0.0f, 20.0f));
           Step();
           passed->transform().SetPosition(Vec3(2.0f, 0.0f, -2.0f));
           Step();
           passed->transform().SetPosition(Vec3(0.0f, 0.0f, 300.0f));
           Step();
         }},
        {"a hard brake at speed", &SoundManager::skidSE,
         [this] {
           // Letting go first and restoring the speed makes each run a change from no input to
           // full brake at 40, whatever the previous run left.
           racer->updateSpeed(0.0f);
           racer->moveSpeed = 40.0f;
           racer->updateSpeed(-1.0f);
         }},
        {"the meander car starting a trick", &SoundManager::hornSE,
         [this] {
           // Back to normal first, so the trick is a new one each time.
           traffic->carGimmick = G::NORMAL;
           meander->UpdateGimmick(G::STOP_SUDDENLY);
         }},
        {"the meander car ramming traffic", &SoundManager::trafficCrashSound,
         [this] {
           Collision c;
           c.collider = rammedBox;
           c.gameObject = rammed;
           meander->OnCollisionEnter(c);
         }},
        {"the cut-in", &SoundManager::cutInSE,
         [this] {
           screen->gameState = PlayScreenManager::GameState::STARTED_GAME;
           screen->ShowCutIn();
         }},
        {"the game-over panel", &SoundManager::gameOverSE,
         [this] { menu->StartCoroutine(menu->DisplayGameOver(false)); }},
    };
  }

  Handle<SoundManager> sounds;
  Handle<GameObject> player;
  Handle<RacerController> racer;
  Handle<TrafficCar> traffic;
  Handle<MeanderTraffic> meander;
  Handle<GameObject> rammed;
  Handle<Collider> rammedBox;
  Handle<GameObject> passed;
  Handle<PlayScreenManager> screen;
  Handle<PauseMenu> menu;
};

TEST_F(PlaySoundsTest, EachMomentOfPlayStartsItsOwnSoundOnce) {
  for (const Trigger& t : Triggers()) {
    SCOPED_TRACE(t.what);
    // Taken before the action, since the action changes the counts it is built from.
    const std::string expected = PlaysWithOneMore(t.source);
    t.act();
    // No frame is run here after the action, so a sound started by a coroutine has to begin before
    // that coroutine's first wait.
    EXPECT_EQ(Plays(), expected);
    EXPECT_TRUE((sounds.get()->*t.source)->isPlaying());
  }
}

TEST_F(PlaySoundsTest, NothingStartsWithTheSoundOrTheEffectsSwitchedOff) {
  const struct {
    const char* what;
    std::function<void()> off;
  } switches[] = {
      {"sound switch", [] { GameController::GetInstance()->SetSoundState(Consts::STATE_OFF); }},
      {"effects switch", [] { SettingsStore::SetInt(Consts::KEY_EFFECT, 0); }},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(s.what);
    // Both switches go on again before one is turned off, so each round tests a single switch;
    // otherwise the sound switch would still be off in the second round and hide the effects
    // switch.
    GameController::GetInstance()->SetSoundState(Consts::STATE_ON);
    SettingsStore::SetInt(Consts::KEY_EFFECT, SoundManager::kOn);
    s.off();
    for (const Trigger& t : Triggers()) {
      SCOPED_TRACE(t.what);
      const std::string before = Plays();
      t.act();
      EXPECT_EQ(Plays(), before);
    }
  }
}

}  // namespace
}  // namespace meander::test
