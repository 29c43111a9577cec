#pragma once
// What tests call in the engine's place. The scene's construction brackets are the engine's
// (scene builders and templates run inside one); a test that builds objects as a builder would,
// so that Awake and OnEnable run once every field is set, brackets them here.

#include "platform/core/Scene.h"

namespace meander {

struct EngineAccess {
  static void BeginConstruction(Scene& scene) { scene.BeginConstruction(); }
  /// Awake and OnEnable of everything built since BeginConstruction run now.
  static void EndConstruction(Scene& scene) { scene.EndConstruction(); }
};

}  // namespace meander
