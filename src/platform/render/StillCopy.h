#pragma once
// A still copy of a template's look: the meshes its build makes, at the poses it gives them, and
// nothing else (no bodies, no behaviour, no sound, no tag). A scene stands one where the real
// object is not wanted yet, and takes it away when the real one comes. The component marks the
// copy's root, which casts the blob shadow a moving body casts, so the copy and the real object
// look the same on the ground too.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"

namespace meander {

class GameObject;
class Scene;

class StillCopy : public Component {
 public:
  /// An object `name`, marked with a StillCopy, at `position` and `rotation` (world values)
  /// holding, as children, one MeshRenderer for each renderer the template shows when built
  /// (renderers on inactive objects or switched off are left out). The template is built on an
  /// inactive root in a scene of its own, so nothing of it wakes, starts or is traced. An empty
  /// template gives an empty object.
  static GameObject* Make(Scene& scene, const Prefab& prefab, Vec3 position, Quat rotation,
                          std::string name);
};

}  // namespace meander
