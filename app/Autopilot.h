#pragma once
// The autopilot (`--autopilot`): a driver that plays the game through the same controls a
// player has, for testing and balancing the course data, and as a demo.
//
// It runs at the start of every frame, before input:
//   1. It taps what a player would, by element name, once the element has been on screen for a
//      moment: the close button of a full-screen ad, the tutorial's resume button, the
//      stage-cleared button and then next stage after a win (and the ending panel's way to the
//      title after the campaign's last stage), retry after a loss.
//   2. While a stage runs it looks at what a player sees: the cars, boxes and obstacles (by tag)
//      inside the main camera's view, and where they have moved since the last frame. It
//      remembers for a while what went out of view behind, and it knows the meander car's habits
//      (it is put back behind the player in the player's lane, and boosts past). It then picks
//      a place across the road and a speed that keeps the car clear of everything over the next
//      few seconds, and steers and brakes through the on-screen joystick.
//   3. On the title page it starts the next stage as a player would: the start button, the
//      level, the stage. After stage 16 of a level that is stage 1 of the next level; otherwise
//      the first stage that is unlocked and not yet cleared.
//   4. In a play scene it keeps the highest point any car's body or a wreck's piece reaches, and
//      logs it when the scene is left or the run ends (`autopilot: highest car ...`): what the
//      campaign check over the courses reads.
//   5. It drives at one of two skills. The expert is the practised player above. The novice is a
//      newcomer: it only takes in what is on screen, and acts on it a quarter of a second late (a
//      queue of what it saw); it plans a shorter way ahead and forgets sooner what went out of
//      view; its thumb pushes the stick unevenly, lets small corrections be and carries through a
//      little past where it meant to stop; and it knows none of the meander car's tricks (the
//      stop dead, the reverse, the put back behind) until it has seen each once in the run,
//      after which it keeps more room from that car. Its imprecision is drawn from the game's
//      seeded generator, so a seed repeats it exactly.
//   6. A headless run ends after a number of stages (see AutopilotPlan): the world is asked to
//      quit once the last stage is over and the next scene has loaded, or when that stage is
//      over and nothing is left to tap for a while.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace meander {

class Camera;
class Collider;
class GameObject;
class Rigidbody;
class Scene;
class World;

/// How well the autopilot drives (see the notes above).
enum class AutopilotSkill { kExpert, kNovice };

/// How long the autopilot plays. 0 in a field means no end by that rule.
struct AutopilotPlan {
  /// The run ends once this many stages have been cleared.
  int stages = 0;
  /// The run ends once a stage has been lost this many times in a row.
  int tries = 0;

  bool bounded() const { return stages > 0 || tries > 0; }
  /// One stage, won or lost: a headless run's default.
  static AutopilotPlan OneStage() { return {1, 1}; }
};

class Autopilot {
 public:
  Autopilot(World& world, AutopilotPlan plan, AutopilotSkill skill = AutopilotSkill::kExpert);

  /// One frame's look, decision and taps; call at the start of every frame.
  void BeginFrame();
  /// A new scene has been built (call from the world's scene-loaded hook).
  void OnSceneLoaded(Scene& scene);

  /// Real seconds an element must have been on screen before it is tapped.
  static constexpr double kReaction = 0.6;
  /// Taps of a stage button on the title page that may lead nowhere before a bounded run ends.
  static constexpr int kTitleAttempts = 3;

  /// Scripted input runs until `frame`: on the title page the script goes first, and the
  /// autopilot taps there only after it.
  void SetScriptEnd(long frame) { scriptEnd_ = frame; }
  /// Stages cleared so far in this run.
  int cleared() const { return cleared_; }
  /// Whether the last plan steered round `object`: it was seen, and the driver has taken it in.
  bool ReactsTo(const GameObject& object) const;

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
    std::uint64_t serial = 0;  // of what it is; 0 for where the meander car is guessed to be
    Vec2 at{0.0f};             // x, z
    Vec2 half{0.0f};
    Vec2 velocity{0.0f};
    bool meander = false;
    bool spinning = false;
  };
  struct Span {
    float x0, x1, z0, z1;
  };
  /// What the driver saw at one moment, waiting to be taken in.
  struct Glimpse {
    double at = 0.0;  // game seconds
    std::vector<Threat> threats;
  };
  struct Pending {
    std::string name;
    double since = -1.0;
  };

  void HandleTaps(Scene& scene);
  /// The title page's taps towards the next stage.
  void HandleTitle(Scene& scene);
  void ChooseNextStage();
  /// The end-screen tap `name` was just made: count the stage's outcome.
  void Count(const std::string& name);
  /// Whether a full-screen ad may be closed now (a rewarded video is watched to its reward).
  bool AdCanClose(Scene& scene) const;
  void Drive(Scene& scene, GameObject& player, float gameDt);
  void Look(Scene& scene, const GameObject& player, float gameDt);
  /// The space across and along the road that `object` takes, at a car's height unless
  /// `anyHeight`.
  bool Footprint(const GameObject& object, bool anyHeight, Vec3& center, Vec2& half) const;
  bool InView(Vec3 center, float radius) const;
  void UpdateMeanderEstimate(const GameObject& player, float gameDt);
  void Plan(const GameObject& player);
  /// The novice's threats: what it saw a reaction time ago (into threats_).
  void TakeIn();
  /// The novice learns the meander car's tricks as it sees them.
  void LearnHabits(const Track& meander, const GameObject& player);
  /// The stick as the novice's thumb pushes it towards targetX_.
  float Thumb(float x);
  bool novice() const { return skill_ == AutopilotSkill::kNovice; }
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
  /// Keeps the highest top of a car's body or a wreck's piece in this scene.
  void MeasureCarHeights(Scene& scene);
  /// Logs the highest top measured in this scene, once.
  void ReportCarHeights();

  World* world_;
  AutopilotPlan plan_;
  AutopilotSkill skill_;
  float horizon_;  // game seconds planned ahead
  int steps_;      // planning steps over the horizon
  double remember_;
  Scene* scene_ = nullptr;
  Handle<Camera> camera_;
  Handle<GameObject> player_;
  bool sawPlayer_ = false;
  bool over_ = false;
  double overSince_ = 0.0;
  double lastTap_ = -100.0;
  long frame_ = 0;
  double gameTime_ = 0.0;

  // The run's stages.
  int cleared_ = 0;
  int losses_ = 0;          // in a row, of the stage being played
  bool counted_ = false;    // the outcome of the stage on screen is counted
  bool finishing_ = false;  // the stage that is over is the run's last
  int playingLevel_ = 0;    // the stage of the play scene on screen
  int playingStage_ = 0;
  int lastClearedLevel_ = 0;  // the stage cleared last
  int lastClearedStage_ = 0;
  // The title page.
  bool title_ = false;
  std::string startButton_ = "btnStart";
  std::string levelButton_;
  std::string stageButton_;
  Pending titleTap_;
  long scriptEnd_ = 0;
  int stageTaps_ = 0;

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
  // The novice: what it has seen, oldest first in a ring; the tricks it has learnt (kept over the
  // run's stages); and its thumb on the stick.
  std::vector<Glimpse> glimpses_;
  std::size_t glimpseNext_ = 0;
  bool knowsStops_ = false;
  bool knowsReverse_ = false;
  bool knowsPutBack_ = false;
  bool meanderWentAhead_ = false;  // out of view ahead since last seen
  double meanderLastSeen_ = 0.0;
  bool meanderUnderWay_ = false;  // seen driving the course in this stage
  int thumbDirection_ = 0;
  float thumbPush_ = 1.0f;
  double thumbUntil_ = 0.0;
  // Planning scratch: where each threat may be at each step.
  std::vector<Span> spans_;
  std::vector<Place> places_;
  std::vector<Place> finePlaces_;
  mutable std::vector<Collider*> colliders_;
  // How high the cars have been in this play scene.
  bool playScene_ = false;
  bool measured_ = false;
  float highestCar_ = 0.0f;
  std::string highestName_;
  std::vector<Rigidbody*> bodies_;
};

}  // namespace meander
