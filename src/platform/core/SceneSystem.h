#pragma once
// A per-scene engine system (physics world, screen-element layer, ...), created on first use by
// Scene::System<T>() and destroyed with the scene, after every object of the scene.

namespace meander {

class Scene;

class SceneSystem {
 public:
  explicit SceneSystem(Scene& scene) : scene_(&scene) {}
  SceneSystem(const SceneSystem&) = delete;
  SceneSystem& operator=(const SceneSystem&) = delete;
  virtual ~SceneSystem() = default;

  Scene& scene() const { return *scene_; }

  /// Start of the frame, after input and before the fixed steps.
  virtual void BeginFrame() {}
  /// One fixed step of `dt` seconds, after the components' FixedUpdate handlers.
  virtual void FixedStep(float /*dt*/) {}
  /// After the per-frame handlers and routines, before rendering.
  virtual void LateUpdate() {}

 private:
  Scene* scene_;
};

}  // namespace meander
