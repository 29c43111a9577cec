#include "vehicles/FrontCrash.h"

#include <string>
#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Host.h"
#include "platform/system/Trace.h"
#include "screens/SoundManager.h"
#include "state/Consts.h"
#include "state/RunControl.h"
#include "state/SceneNames.h"
#include "state/Tags.h"
#include "vehicles/CameraFollow.h"
#include "vehicles/CameraShake.h"

namespace meander {

void FrontCrash::Start() {
  difficulty = SettingsStore::GetInt(Consts::KEY_DIFFICULTY, 0);
  int carId = SettingsStore::GetInt(Consts::KEY_CAR_ID, 0);
  int level = SettingsStore::GetInt(Consts::KEY_HEALTH_UPGRADE_PREFIX + std::to_string(carId), 0);
  // With an empty table totalHealth keeps the value it was given.
  if (!healthUpgrade.empty()) {
    // A level the table does not have (a foreign or damaged store) counts as the first one.
    bool known = level >= 0 && static_cast<std::size_t>(level) < healthUpgrade.size();
    totalHealth = healthUpgrade[known ? static_cast<std::size_t>(level) : 0];
  }
  if (scene_names::IsTitleScene(world().activeSceneName())) SetEnabled(false);
  rigid = GetComponent<Rigidbody>();
  run = scene().FindFirst<RunControl>();
  shake = scene().FindFirst<CameraShake>();
  gameStarted = true;
  // Taken after the upgrade lookup, since ChargeHealth restores this value as full health.
  totalHealthTemp = totalHealth;
  soundManager = scene().FindFirst<SoundManager>();
}

void FrontCrash::OnCollisionEnter(const Collision& collision) {
  const std::string& tag = collision.tag();
  if (tag != tags::kRoad && tags::IsDeadly(tag)) {
    // What wrecked the car, said once: the part's tag and the thing it belongs to. The trace
    // has it for the course table's count of where runs are lost, the run for the game-over
    // panel, which tells the player.
    if (!isFinishedGame) {
      std::string name = collision.gameObject ? collision.gameObject->name() : std::string();
      for (const Transform* t = collision.gameObject ? collision.gameObject->transform().parent()
                                                     : nullptr;
           t; t = t->parent()) {
        if (tags::IsDeadly(t->gameObject().tag())) name = t->gameObject().name();
      }
      if (Trace::IsOpen()) Trace::Emit("wrecked", {{"tag", tag}, {"name", name}});
      if (run) run->CarWrecked({tag, std::move(name)});
    }
    PlayerDead();
  }
  // A wheel lost by a traffic car is knocked away, not deadly.
  if (tag == tags::kWheel && collision.gameObject) scene().Destroy(collision.gameObject.get());
}

void FrontCrash::PlayerDead() {
  if (isFinishedGame) return;
  FinishGame(false);
  if (soundManager) soundManager->PlayCrashSound();
  // The wreck in the hands too, as an effect: the effects switch turns it off with the sounds.
  if (SoundManager::IsEffectOn()) Host::Vibrate(kWreckBuzzMilliseconds);
  const Vec3 position = transform().position();
  const Quat rotation = transform().rotation();
  if (deadPrefab) scene().Instantiate(deadPrefab, position, rotation);
  if (deadExplosion) scene().Instantiate(deadExplosion, position, rotation);
  if (doShake && shake) {
    shake->rotateZ = 21.0f;
    shake->ShakeY = 10.0f;
  }
  scene().Destroy(&gameObject());
}

void FrontCrash::FinishGame(bool isWon) {
  if (isFinishedGame) return;
  // Set before anything else is called, so a nested or later call returns at once.
  isFinishedGame = true;
  if (Trace::IsOpen()) Trace::Emit("finish", {{"won", isWon}});
  if (GameObject* canvas = scene().Find("Canvas")) {
    if (auto* audio = canvas->GetComponent<AudioSource>()) audio->SetVolume(0.0f);
  }
  if (auto* follow = scene().FindFirst<CameraFollow>()) follow->isFinished = true;
  if (run) run->EndRun(isWon);
}

}  // namespace meander
