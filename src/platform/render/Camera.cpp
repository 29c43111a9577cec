#include "platform/render/Camera.h"

#include <vector>

#include "platform/core/Scene.h"

namespace meander {

Camera* Camera::FindMain(Scene& scene) {
  // Few cameras per scene; the first one usually is the main one.
  Camera* first = scene.FindFirst<Camera>();
  if (first && first->isMain && first->enabled()) return first;
  std::vector<Camera*> all;
  scene.FindAll(all);
  for (Camera* c : all) {
    if (c->isMain && c->enabled()) return c;
  }
  return nullptr;
}

}  // namespace meander
