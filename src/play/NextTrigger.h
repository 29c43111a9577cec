#pragma once
// The trigger volume of a road segment: each time the player's car enters it, the next segment
// in the cycle (the template after the one used last) is created at the end of `root`, the
// segment this trigger belongs to. The end is found from the space root's rendered shape takes
// along z.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace meander {

class GameObject;
class RoadManager;

class NextTrigger : public Component {
 public:
  /// Resource names of the road segment templates, in cycle order.
  std::vector<std::string> roadPrefabs;
  /// The segment the next one is placed after.
  Handle<GameObject> root;
  /// The scene's road manager, found when the trigger starts.
  Handle<RoadManager> manager;

  /// Has no effect (called at start).
  void LayoutTrafficCars() {}

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace meander
