#pragma once
// The car's engine note: keeps the pitch of the car's looping engine source following how fast
// the car moves (idle at rest, full revs at `topSpeed`), and lets it fade while the game is
// frozen (time scale 0: pause menu, cut-ins, end screens) so it does not drone under them.
// Whether it is heard at all also follows the player's sound switch (see GameAudio).

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

class EngineSound : public Component {
 public:
  float idlePitch = 0.8f;  // pitch at rest
  float topPitch = 1.9f;   // pitch at topSpeed and above
  float topSpeed = 45.0f;  // units per game second
  float response = 6.0f;   // how quickly the pitch follows, per real second
  float volume = 0.35f;    // source volume while the game runs
  float fadeTime = 0.25f;  // real seconds to fade out when the game freezes

  void Start() override;
  void Update() override;

  /// The speed last measured, in units per game second.
  float speed() const { return speed_; }

 private:
  Handle<AudioSource> source_;
  Vec3 lastPosition_{0.0f};
  float speed_ = 0.0f;
  float pitch_ = 0.0f;
  float level_ = 1.0f;
};

}  // namespace meander
