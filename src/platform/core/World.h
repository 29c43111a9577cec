#pragma once
// The engine instance: the current scene, the libraries of scenes and templates, the scheduler of
// step routines, input, the screen and the frame loop. One per run of the game; tests build one
// each.
//
// Step(r) runs one frame that follows r real seconds after the previous one:
//   1. input for this frame; queued SDK callbacks run;
//   2. frame time = min(r x time scale, 1/3 s); as many fixed steps of 0.02 s as the accumulated
//      frame time covers: FixedUpdate handlers, then the scene systems (physics, contacts);
//   3. Start of components that have not started;
//   4. Update, in creation order;
//   5. routines waiting for the next frame or for game seconds;
//   6. late scene systems (screen elements, animation), then rendering (skipped headless);
//   7. routines waiting for the end of the frame;
//   8. deferred destruction; a requested scene load replaces the scene.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLibrary.h"
#include "platform/input/Input.h"
#include "platform/system/Screen.h"
#include "platform/time/Scheduler.h"

namespace meander {

class World {
 public:
  /// Frames needed by an asynchronous scene load before the new scene replaces the old one.
  static constexpr int kDefaultAsyncLoadFrames = 3;

  /// Starts the clock afresh (frame 0, time scale 1).
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  TemplateLibrary& templates() { return templates_; }
  SceneLibrary& scenes() { return scenes_; }
  Scheduler& scheduler() { return scheduler_; }
  Input& input() { return input_; }
  Screen& screen() { return screen_; }
  MainThreadQueue& mainThread() { return mainThread_; }

  /// The template registered under `name`, or an empty Prefab (the resource-name load).
  Prefab LoadTemplate(std::string_view name) const { return templates_.Find(name); }

  /// The current scene; nullptr before the first load.
  Scene* scene() const { return scene_.get(); }
  /// Name of the current scene, empty before the first load.
  const std::string& activeSceneName() const;

  /// Replaces the current scene now (start-up and tests); false, with a log line, when no scene
  /// has that name.
  bool LoadSceneNow(std::string_view name);
  /// Replaces the current scene at the end of this frame.
  void LoadScene(std::string name);
  /// Replaces the current scene after a few frames; the old one runs on until then.
  void LoadSceneAsync(std::string name);
  void SetAsyncLoadFrames(int frames) { asyncLoadFrames_ = frames < 1 ? 1 : frames; }
  bool sceneLoadPending() const { return !pendingLoad_.empty(); }

  /// A loading screen this scene has up, and since when (Time::realtimeSinceStartup()); the
  /// scene sets it as its loading screen shows and clears it (negative) when that goes. When the
  /// scene is replaced with it up, the next scene is told (loadingScreenHandedOver), so that it
  /// can keep a loading screen of its own up for as long as the player needs to read it.
  void SetLoadingScreenSince(double realTime) { loadingScreenSince_ = realTime; }
  /// Since when the scene before this one had its loading screen up as it was replaced;
  /// negative when it had none (and for the first scene).
  double loadingScreenHandedOver() const { return loadingScreenHandedOver_; }

  /// Runs one frame (see above).
  void Step(double realDelta);
  /// Fixed steps run in the last frame.
  int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

  /// The window gained or lost the focus (or the app moved to or from the background): every
  /// active, enabled component hears it at the start of the next frame; a loss is heard even
  /// when the focus came back before that frame.
  void NotifyFocus(bool hasFocus) {
    if (!hasFocus) focusLost_ = true;
    pendingFocus_ = hasFocus ? 1 : 0;
  }

  /// Asks the run to end after the current frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// Called between the late systems and the end-of-frame routines (the window draws here).
  void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
  /// Called at the very start of each frame, before input (scripted input feeds it here).
  void SetFrameBeginHook(std::function<void()> hook) { frameBeginHook_ = std::move(hook); }
  /// Called right after a new scene was built and woken.
  void SetSceneLoadedHook(std::function<void(Scene&)> hook) { sceneLoadedHook_ = std::move(hook); }

 private:
  void ReplaceScene(const std::string& name);

  TemplateLibrary templates_;
  SceneLibrary scenes_;
  Scheduler scheduler_;
  Input input_;
  Screen screen_;
  MainThreadQueue mainThread_;
  std::unique_ptr<Scene> scene_;
  std::string pendingLoad_;
  int pendingLoadFrames_ = 0;
  int asyncLoadFrames_ = kDefaultAsyncLoadFrames;
  double loadingScreenSince_ = -1.0;
  double loadingScreenHandedOver_ = -1.0;
  double fixedAccumulator_ = 0.0;
  int fixedStepsLastFrame_ = 0;
  bool quitRequested_ = false;
  int pendingFocus_ = -1;   // -1 none, 0 lost, 1 gained
  bool focusLost_ = false;  // lost since the last frame, even if it came back since
  std::function<void()> renderHook_;
  std::function<void()> frameBeginHook_;
  std::function<void(Scene&)> sceneLoadedHook_;
};

}  // namespace meander
