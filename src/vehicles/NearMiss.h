#pragma once
// The whoosh of a near miss, on the player's car: a car, bus or truck whose centre goes from
// ahead of the player's car to behind it while less than a lane's width to the side sounds once
// (the meander car and oncoming cars too). Only while the car is driven in a run, and never
// after its run has ended.
//
// One pass sounds once: a passed car counts as ahead again only once it is kRearm in front, so
// a car level with the player, a little in front one frame and behind the next, stays quiet.
// Cars are followed only within kWindow ahead or behind; nothing is allocated after Start.

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "state/Road.h"

namespace meander {

class FrontCrash;
class GameObject;
class RacerController;
class SoundManager;

class NearMiss : public Component {
 public:
  /// How far ahead a passed car must get before passing it again counts.
  static constexpr float kRearm = 4.0f;
  /// How far ahead or behind cars are followed.
  static constexpr float kWindow = 60.0f;
  /// How many cars are followed at once; more in the window are left out.
  static constexpr std::size_t kSlots = 24;

  /// A passed car closer than this beside the player's (centre to centre) is a near miss.
  float width = road::kLaneWidth;

  void Start() override;
  void Update() override;

 private:
  struct Followed {
    Handle<GameObject> car;
    bool ahead = false;
    bool seen = false;  // this frame
  };
  void Follow(GameObject& car, Vec3 player);
  Followed* SlotOf(GameObject& car);

  std::array<Followed, kSlots> followed_;
  std::vector<GameObject*> found_;
  Handle<RacerController> racer_;
  Handle<FrontCrash> crash_;
  Handle<SoundManager> sounds_;
};

}  // namespace meander
