/*
 * Drives the game frame by frame and swaps one scene for another. LoadScene and LoadSceneAsync
 * only record a name and a countdown; Step acts on them once the frame's other work is done, so
 * the old scene finishes its frame. LoadSceneNow skips that wait, and both paths meet in
 * ReplaceScene. Without a scene, Step still runs input, hooks and the scheduler.
 */
#include "platform/core/World.h"

#include "platform/system/Log.h"
#include "platform/system/Trace.h"
#include "platform/time/Time.h"

namespace meander {

namespace {
// activeSceneName returns a reference, so the empty name has to outlive the call.
const std::string kNoScene;
// Tolerance for the fixed-step accumulator, so 3 frames of 1/30 s make exactly 5 steps.
constexpr double kStepEpsilon = 1e-7;
}  // namespace

World::World() {
  Time::Reset();
}

World::~World() {
  scene_.reset();
  scheduler_.Clear();
}

const std::string& World::activeSceneName() const {
  return scene_ ? scene_->name() : kNoScene;
}

bool World::LoadSceneNow(std::string_view name) {
  if (!scenes_.Has(name)) {
    Log::Error("no scene named \"" + std::string(name) + "\"");
    return false;
  }
  ReplaceScene(std::string(name));
  return true;
}

void World::LoadScene(std::string name) {
  pendingLoad_ = std::move(name);
  pendingLoadFrames_ = 0;
}

void World::LoadSceneAsync(std::string name) {
  pendingLoad_ = std::move(name);
  // Step counts down after testing for zero, hence the minus one: 3 frames store 2, and the third
  // Step to end replaces the scene.
  pendingLoadFrames_ = asyncLoadFrames_ - 1;
}

void World::ReplaceScene(const std::string& name) {
  const SceneBuilder* build = scenes_.Find(name);
  if (!build) {
    Log::Error("no scene named \"" + name + "\"");
    return;
  }
  // Handed over before the old scene goes: its loading screen is taken down with it.
  loadingScreenHandedOver_ = loadingScreenSince_;
  loadingScreenSince_ = -1.0;
  if (scene_) scene_->Unload();
  scene_.reset();
  scheduler_.Clear();
  fixedAccumulator_ = 0.0;
  scene_ = std::make_unique<Scene>(*this, name);
  if (Trace::IsOpen()) Trace::Emit("scene", {{"name", name}});
  scene_->BeginConstruction();
  (*build)(*scene_);
  scene_->EndConstruction();
  if (sceneLoadedHook_) sceneLoadedHook_(*scene_);
}

void World::Step(double realDelta) {
  if (frameBeginHook_) frameBeginHook_();
  float dt = Time::BeginFrame(realDelta);

  // 1. Input and callbacks from SDK worker threads.
  input_.BeginFrame(Time::unscaledDeltaTime());
  mainThread_.Drain();
  // Loss goes first, so a loss and regain between frames is heard as false, then true.
  if (focusLost_ && scene_) scene_->NotifyFocus(false);
  if (pendingFocus_ == 1 && scene_) scene_->NotifyFocus(true);
  focusLost_ = false;
  pendingFocus_ = -1;
  if (scene_) scene_->RunBeginFrame();

  // 2. Fixed steps driven by scaled time.
  fixedAccumulator_ += dt;
  fixedStepsLastFrame_ = 0;
  while (fixedAccumulator_ + kStepEpsilon >= Time::kFixedDeltaTime) {
    fixedAccumulator_ -= Time::kFixedDeltaTime;
    ++fixedStepsLastFrame_;
    if (scene_) scene_->RunFixedStep(Time::kFixedDeltaTime);
  }
  // The tolerance can leave a tiny debt: 0.01999995 passes as a step and leaves -0.00000005.
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;

  if (scene_) {
    scene_->RunStart();   // 3.
    scene_->RunUpdate();  // 4.
  }
  scheduler_.RunFrameWaits();           // 5.
  if (scene_) scene_->RunLateUpdate();  // 6.
  if (renderHook_) renderHook_();
  scheduler_.RunEndOfFrame();  // 7.

  // 8.
  if (scene_) scene_->FlushDestroyed();
  if (!pendingLoad_.empty()) {
    if (pendingLoadFrames_ <= 0) {
      // Emptied before the swap, so a load requested while the new scene is being built stays
      // pending for the next frame.
      std::string name = std::move(pendingLoad_);
      pendingLoad_.clear();
      ReplaceScene(name);
    } else {
      --pendingLoadFrames_;
    }
  }
}

}  // namespace meander
