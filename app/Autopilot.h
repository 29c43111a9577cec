#pragma once
// The autopilot (`--autopilot`): a driver that plays the game through the same controls a
// player has, for testing and balancing the course data, and as a demo.
//
// It runs at the start of every frame, before input:
//   1. It taps what a player would, by element name, once the element has been on screen for a
//      moment: the close button of a full-screen ad, the tutorial's resume button, the
//      stage-cleared button and then next stage after a win, retry after a loss.
//   2. While a stage runs it looks at what a player sees: the cars, boxes and obstacles (by tag)
//      inside the main camera's view, and where they have moved since the last frame. It
//      remembers for a while what went out of view behind, and it knows the meander car's habits
//      (it is put back behind the player in the player's lane, and boosts past). It then picks
//      a place across the road and a speed that keeps the car clear of everything over the next
//      few seconds, and steers and brakes through the on-screen joystick.
//   3. When it is to stop after one stage (headless runs), it asks the world to quit once the
//      stage is over and the next scene has loaded, or when the stage is over and nothing is
//      left to tap for a while.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace meander {

class Camera;
class Collider;
class GameObject;
class Scene;
class World;

class Autopilot {
 public:
  /// With `stopAfterStage` the run ends once the first stage is over (see above).
  Autopilot(World& world, bool stopAfterStage);

  /// One frame's look, decision and taps; call at the start of every frame.
  void BeginFrame();
  /// A new scene has been built (call from the world's scene-loaded hook).
  void OnSceneLoaded(Scene& scene);

  /// Real seconds an element must have been on screen before it is tapped.
  static constexpr double kReaction = 0.6;

 private:
  struct Track {
    std::uint64_t serial = 0;
    Handle<GameObject> object;
    Vec3 center{0.0f};
    Vec2 half{0.0f};  // half extents across (x) and along (z) the road
    Vec2 velocity{0.0f};
    double lastSeen = 0.0;  // game seconds
    bool seenThisFrame = false;
    bool meander = false;
    bool hasVelocity = false;
  };
  struct Threat {
    Vec2 at{0.0f};  // x, z
    Vec2 half{0.0f};
    Vec2 velocity{0.0f};
    bool meander = false;
    bool spinning = false;
  };
  struct Span {
    float x0, x1, z0, z1;
  };
  struct Pending {
    std::string name;
    double since = -1.0;
  };

  void HandleTaps(Scene& scene);
  void Drive(Scene& scene, GameObject& player, float gameDt);
  void Look(Scene& scene, const GameObject& player, float gameDt);
  /// The space across and along the road that `object` takes, at a car's height unless
  /// `anyHeight`.
  bool Footprint(const GameObject& object, bool anyHeight, Vec3& center, Vec2& half) const;
  bool InView(Vec3 center, float radius) const;
  void UpdateMeanderEstimate(const GameObject& player, float gameDt);
  void Plan(const GameObject& player);
  struct Place {
    float x;
    float cost;   // of driving there
    float blind;  // more, while the meander car is somewhere behind
  };
  /// Where each threat may be over the plan, with these clearances (into spans_).
  void BuildSpans(Vec3 me, float marginAcross, float marginAlong);
  /// The best of `places` and a pedal against spans_; returns its cost.
  float Choose(Vec3 me, const std::vector<Place>& places, float& outX, int& outMode);
  bool StageOver(Scene& scene) const;

  World* world_;
  bool stopAfterStage_;
  Scene* scene_ = nullptr;
  Handle<Camera> camera_;
  Handle<GameObject> player_;
  bool sawPlayer_ = false;
  bool over_ = false;
  double overSince_ = 0.0;
  double lastTap_ = -100.0;
  long frame_ = 0;
  double gameTime_ = 0.0;

  // Own car.
  Vec3 lastPlayer_{0.0f};
  float speed_ = 0.0f;
  float drive_ = 0.0f;  // the drive value the car has ramped to, as the pedal has been held
  float targetX_ = 0.0f;
  int mode_ = 0;

  // What it has seen.
  std::vector<Track> tracks_;
  std::vector<Threat> threats_;
  std::vector<GameObject*> scratch_;
  std::vector<Pending> pending_;
  // The meander car when out of view: where it should be by its habits.
  bool meanderKnown_ = false;
  Vec3 meanderAt_{0.0f};
  Vec2 meanderVelocity_{0.0f};
  Vec2 meanderHalf_{1.8f, 4.0f};
  bool meanderSeen_ = false;
  bool meanderLost_ = false;
  float meanderLostX_ = 0.0f;
  double meanderSpinUntil_ = -1.0;
  bool meanderSpinning_ = false;
  Vec3 meanderMiddle_{0.0f};
  Vec2 meanderMiddleVelocity_{0.0f};
  Vec3 meanderSpinFrom_{0.0f};
  // Planning scratch: where each threat may be at each step.
  std::vector<Span> spans_;
  std::vector<Place> places_;
  std::vector<Place> finePlaces_;
  mutable std::vector<Collider*> colliders_;
};

}  // namespace meander
