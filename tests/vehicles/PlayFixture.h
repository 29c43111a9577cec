#pragma once
// A small play scene for the vehicle tests: a road tagged "Road", the sound manager with its
// effects of the road (crash, traffic crash, near miss, skid, horn), the "Canvas" sound, a
// ScoreManager, a PauseMenu, the camera rig with CameraFollow and CameraShake, the InputSystem with
// an on-screen joystick, and every vehicle template registered.

#include <string>

#include "content/VehicleTemplates.h"
#include "menus/PauseMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "play/ScoreManager.h"
#include "play/StageRun.h"
#include "screens/SoundManager.h"
#include "state/Tags.h"
#include "state/TimeScale.h"
#include "support/TestWorld.h"
#include "vehicles/CameraFollow.h"
#include "vehicles/CameraShake.h"
#include "vehicles/InputSystem.h"

namespace meander::test {

class PlayFixture : public WorldTest {
 protected:
  PlayFixture() { RegisterVehicleTemplates(world); }

  /// Builds the play scene's objects into the current scene.
  void BuildPlayScene() {
    // A stage is always entered at the playing speed: the title page and the menus set it as
    // they load one, and its run keeps it from then on.
    TimeScale::Play();
    GameObject* road = scene().CreateObject("Road");
    road->SetTag(tags::kRoad);
    road->transform().SetPosition(Vec3(0, 0, 400));
    auto* box = road->AddComponent<BoxCollider>();
    box->size = Vec3(30, 1, 1200);
    box->center = Vec3(0, -0.5f, 0);
    GameObject* sounds = scene().CreateObject("SoundManager");
    soundManager = sounds->AddComponent<SoundManager>();
    crashSound = scene().CreateObject("crashSound", sounds)->AddComponent<AudioSource>();
    crashSound->clip = MakeClip("crash", 1.0f);
    soundManager->crashSound = crashSound;
    auto effect = [&](const char* name) {
      auto* a = scene().CreateObject(name, sounds)->AddComponent<AudioSource>();
      a->clip = MakeClip(name, 0.5f);
      return a;
    };
    trafficCrashSound = soundManager->trafficCrashSound = effect("trafficCrash");
    nearMissSound = soundManager->nearMissSE = effect("nearMiss");
    skidSound = soundManager->skidSE = effect("skid");
    hornSound = soundManager->hornSE = effect("horn");
    canvasSound = scene().CreateObject("Canvas")->AddComponent<AudioSource>();
    run = scene().CreateObject("StageRun")->AddComponent<StageRun>();
    score = scene().CreateObject("ScoreManager")->AddComponent<ScoreManager>();
    pause = scene().CreateObject("PauseMenu")->AddComponent<PauseMenu>();
    GameObject* rig = scene().CreateObject("CameraRig");
    rig->transform().SetPosition(Vec3(0, 16, -50));
    follow = rig->AddComponent<CameraFollow>();
    GameObject* anchor = scene().CreateObject("CameraAnchor", rig);
    shake = scene().CreateObject("Main Camera", rig)->AddComponent<CameraShake>();
    shake->parent = anchor;
    GameObject* input = scene().CreateObject("InputSystem");
    inputSystem = input->AddComponent<InputSystem>();
    joystick = input->AddComponent<OnScreenJoystick>();
  }

  /// The template of that name, instantiated at `at` with no rotation.
  GameObject* Spawn(const std::string& name, Vec3 at) {
    return scene().Instantiate(world.LoadTemplate(name), at, math::Identity());
  }
  /// Live objects with this name.
  int CountNamed(const std::string& name) {
    int n = 0;
    for (const auto& o : scene().objects())
      n += (!o->IsDestroyed() && o->name() == name) ? 1 : 0;
    return n;
  }
  /// A static box of `size` tagged `tag` at `at`.
  GameObject* Block(const std::string& tag, Vec3 at, Vec3 size = Vec3(2)) {
    GameObject* o = scene().CreateObject("Block" + tag);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
  }

  Handle<SoundManager> soundManager;
  Handle<AudioSource> crashSound;
  Handle<AudioSource> trafficCrashSound;
  Handle<AudioSource> nearMissSound;
  Handle<AudioSource> skidSound;
  Handle<AudioSource> hornSound;
  Handle<AudioSource> canvasSound;
  Handle<StageRun> run;
  Handle<ScoreManager> score;
  Handle<PauseMenu> pause;
  Handle<CameraFollow> follow;
  Handle<CameraShake> shake;
  Handle<InputSystem> inputSystem;
  Handle<OnScreenJoystick> joystick;
};

}  // namespace meander::test
