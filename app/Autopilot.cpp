#include "Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/CourseTemplates.h"
#include "menus/PauseMenu.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBounds.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayer.h"
#include "play/StageRun.h"
#include "screens/TopPage.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/Road.h"
#include "state/Tags.h"

namespace meander {

namespace {

// What the autopilot knows of the game, as a practised player does.
constexpr float kTopSpeed = 35.0f;  // the car's top speed, units per game second
constexpr float kTopDrive = kTopSpeed * 100.0f;
constexpr float kSideSpeed = 5.3f;     // how fast the car moves across the road
constexpr float kCarHalfWidth = 1.8f;  // of the player's car
constexpr float kCarHalfLength = 4.0f;
constexpr float kCarRoof = 2.6f;  // what lies higher passes over the car
constexpr float kLeftLimit = road::kDriveLeftLimit;
constexpr float kRightLimit = road::kDriveRightLimit;
constexpr float kMeanderBoost = course_templates::kMeanderCruise * 1.5f;
constexpr const char* kMeanderName = course_templates::kMeanderCar;
// How far a spinning car reaches from the middle of its circle: the circle (about 1) and half
// its diagonal (about 4.4).
constexpr float kSpinReach = 5.5f;
constexpr float kSpinSlide = 4.5f;  // how far a spin slides the car to its left

// How it looks and plans.
constexpr float kSight = 320.0f;            // how far ahead things are made out
constexpr float kRemember = 2.5f;           // game seconds something out of view is kept in mind
constexpr float kHorizon = 4.0f;            // game seconds planned ahead
constexpr float kStep = 0.1f;               // game seconds per planning step
constexpr int kSteps = 40;                  // kHorizon / kStep
constexpr float kMarginAcross = 0.6f;       // clearance kept across the road
constexpr float kMarginAlong = 1.5f;        // and along it
constexpr double kNothingToTap = 8.0;       // real seconds after the end before giving up
constexpr double kEndScreensAtMost = 40.0;  // real seconds the end screens may take
constexpr int kTapEvery = 6;                // frames between looks at the screen's buttons
constexpr float kCommitment = 12.0f;        // how much better another way must be to change

// Places across the road to drive at: the three lanes, between them, and near the edges.
// Each with what it costs to drive there, and more when the meander car is somewhere behind.
constexpr float kPlaces[] = {kLeftLimit,          -12.0f,          road::kLaneX[0],
                             road::kLaneLineX[0], road::kLaneX[1], road::kLaneLineX[1],
                             road::kLaneX[2],     11.6f,           kRightLimit};
constexpr float kPlaceCost[] = {7.0f, 5.0f, 0.0f, 2.0f, 0.0f, 2.0f, 0.0f, 5.0f, 7.0f};
constexpr float kBlindCost[] = {12.0f, 10.0f, 3.0f, 1.0f, 0.0f, 1.0f, 3.0f, 10.0f, 12.0f};
// Finer places, looked at only when the usual ones are all slow or blocked.
constexpr float kFineStep = 0.75f;
constexpr float kHemmedIn = 60.0f;
constexpr float kBlocked = 10000.0f;  // the cost of a plan that runs into something
enum Mode { kGo = 0, kEase = 1, kBrake = 2 };
// What the pedal does over a plan: one pedal throughout, slowing first and going on after (to
// let something pass, or to get round behind it), or going first and stopping short after (to
// work through what lies about the road a bit at a time).
struct Pedal {
  int first;
  float until;  // game seconds of `first` ...
  int then;     // ... and what follows
  float cost;
};
constexpr Pedal kPedals[] = {{kGo, 1e9f, kGo, 0.0f},       {kEase, 1e9f, kEase, 2.0f},
                             {kBrake, 1e9f, kBrake, 5.0f}, {kBrake, 1.0f, kGo, 3.0f},
                             {kEase, 1.5f, kGo, 1.5f},     {kGo, 0.8f, kBrake, 4.0f},
                             {kGo, 1.6f, kBrake, 4.0f}};
constexpr float kProgressCost = 0.3f;  // per unit of road not covered over the horizon
constexpr float kStickVertical[] = {0.0f, -0.5f, -1.0f};

// The novice: how a newcomer sees, plans and steers.
constexpr double kNoviceReaction = 0.25;    // game seconds from seeing something to acting on it
constexpr std::size_t kGlimpses = 64;       // moments kept in mind: over a reaction time of frames
constexpr float kNoviceHorizon = 2.0f;      // game seconds planned ahead
constexpr int kNoviceSteps = 20;            // kNoviceHorizon / kStep
constexpr double kNoviceRemember = 0.8;     // what went out of view is soon forgotten
constexpr float kThumbDeadBand = 0.7;       // units off the mark it lets be
constexpr float kThumbOvershoot = 0.5f;     // units past the mark it carries through
constexpr float kThumbPushLeast = 0.55f;    // how hard it pushes the stick, at least ...
constexpr float kThumbPushMost = 1.0f;      // ... and at most
constexpr float kThumbWobbleLeast = 0.15f;  // game seconds a push lasts before it changes
constexpr float kThumbWobbleMost = 0.45f;
constexpr float kUnderWaySpeed = 20.0f;   // the meander car this fast: it is driving the course
constexpr float kStoppedSpeed = 8.0f;     // the meander car ahead this slow: it stopped dead
constexpr float kReversingSpeed = -3.0f;  // and this: it is backing up
// Once it knows a trick, how much more room it keeps from the meander car.
constexpr float kWaryAcross = 1.0f;
constexpr float kWaryAlong = 6.0f;
constexpr float kDriveRate[] = {2.0f, -0.25f, -2.0f};  // of the top drive per game second

}  // namespace

Autopilot::Autopilot(World& world, AutopilotPlan plan, AutopilotSkill skill)
    : world_(&world),
      plan_(plan),
      skill_(skill),
      horizon_(skill == AutopilotSkill::kNovice ? kNoviceHorizon : kHorizon),
      steps_(skill == AutopilotSkill::kNovice ? kNoviceSteps : kSteps),
      remember_(skill == AutopilotSkill::kNovice ? kNoviceRemember : kRemember) {
  tracks_.reserve(64);
  threats_.reserve(64);
  scratch_.reserve(128);
  spans_.reserve(64 * kSteps);
  colliders_.reserve(16);
  if (novice()) {
    glimpses_.resize(kGlimpses);
    for (Glimpse& g : glimpses_) {
      g.at = -1e9;
      g.threats.reserve(64);
    }
  }
  for (std::size_t i = 0; i < std::size(kPlaces); ++i)
    places_.push_back({kPlaces[i], kPlaceCost[i], kBlindCost[i]});
  for (float x = kLeftLimit; x <= kRightLimit; x += kFineStep) {
    const float edge = std::fabs(x) > 10.0f ? 5.0f : 0.0f;
    finePlaces_.push_back({x, 3.0f + edge, 2.0f * edge});
  }
  // In the order a player deals with them: an ad in the way first, the review request before
  // the stage-cleared button it covers.
  for (const char* name : {"btnAdClose", "btnResume2", "btnCancelReviewApp", "btnClear", "btnNext",
                           "btnEndingToTitle", "btnRetryGameOver"}) {
    pending_.push_back({name, -1.0});
  }
}

void Autopilot::OnSceneLoaded(Scene& scene) {
  ReportCarHeights();
  if (over_ && finishing_) {
    Log::Info("autopilot: the next scene has loaded; done");
    world_->Quit();
    return;
  }
  scene_ = &scene;
  camera_.reset();
  player_.reset();
  sawPlayer_ = false;
  over_ = false;
  counted_ = false;
  tracks_.clear();
  meanderKnown_ = false;
  meanderSeen_ = false;
  meanderLost_ = false;
  meanderSpinUntil_ = -1.0;
  meanderSpinning_ = false;
  targetX_ = 0.0f;
  mode_ = kGo;
  meanderWentAhead_ = false;
  meanderUnderWay_ = false;
  for (Glimpse& g : glimpses_) {
    g.at = -1e9;
    g.threats.clear();
  }
  thumbDirection_ = 0;
  for (Pending& p : pending_)
    p.since = -1.0;

  title_ = scene.FindFirst<TopPage>() != nullptr;
  playScene_ = !title_ && scene.FindFirst<PauseMenu>() != nullptr;
  titleTap_ = {};
  stageTaps_ = 0;
  if (title_) {
    ChooseNextStage();
  } else if (scene.FindFirst<PauseMenu>()) {
    GameController* progress = GameController::GetInstance();
    const int level = progress->GetPlayingLevel();
    const int stage = progress->GetPlayingStage();
    if (level != playingLevel_ || stage != playingStage_) losses_ = 0;
    playingLevel_ = level;
    playingStage_ = stage;
    Log::Info("autopilot: level " + std::to_string(level) + " stage " + std::to_string(stage) +
              ", try " + std::to_string(losses_ + 1));
  }
}

void Autopilot::ChooseNextStage() {
  GameController* progress = GameController::GetInstance();
  int level = 1;
  int stage = 1;
  if (lastClearedStage_ >= Consts::MAX_STAGE_NUMBER) {
    // The level is done: on to the next one (after the last, the first again).
    level = lastClearedLevel_ % 3 + 1;
  } else {
    bool found = false;
    for (int l = 1; l <= 3 && !found; ++l) {
      for (int s = 1; s <= Consts::MAX_STAGE_NUMBER && !found; ++s) {
        if (progress->IsStageUnlocked(l, s) && !progress->IsStageCleared(l, s)) {
          level = l;
          stage = s;
          found = true;
        }
      }
    }
  }
  levelButton_ = "btnLevel" + std::to_string(level);
  stageButton_ = "btnStage" + std::to_string(stage);
}

bool Autopilot::StageOver(Scene& scene) const {
  if (auto* run = scene.FindFirst<StageRun>(); run && run->HasEnded()) return true;
  return sawPlayer_ && !player_;
}

void Autopilot::BeginFrame() {
  if (world_->quitRequested()) return;  // the run is over
  ++frame_;
  Scene* scene = world_->scene();
  if (!scene) return;
  if (scene != scene_) OnSceneLoaded(*scene);
  // Time::deltaTime() still holds the game time between the last look and this one.
  const float gameDt = Time::deltaTime();
  gameTime_ += gameDt;
  const double now = Time::realtimeSinceStartup();

  if (!over_ && StageOver(*scene)) {
    over_ = true;
    overSince_ = now;
  }
  if (frame_ % kTapEvery == 0) {
    HandleTaps(*scene);
    if (title_) HandleTitle(*scene);
  }
  if (playScene_) MeasureCarHeights(*scene);
  if (over_ && plan_.bounded() && now - std::max(overSince_, lastTap_) > kNothingToTap) {
    ReportCarHeights();
    Log::Info("autopilot: the stage is over and nothing is left to tap; done");
    world_->Quit();
  } else if (over_ && plan_.bounded() && now - overSince_ > kEndScreensAtMost) {
    ReportCarHeights();
    // Taps that lead nowhere (a button covered by something it does not know to close).
    Log::Warning("autopilot: the end screens led nowhere; done");
    world_->Quit();
  }

  if (!player_) {
    if (GameObject* p = scene->FindWithTag(tags::kPlayer)) {
      player_ = p;
      sawPlayer_ = true;
      lastPlayer_ = p->transform().position();
      speed_ = 0.0f;
      drive_ = 0.0f;
      targetX_ = lastPlayer_.x;
    }
  }
  Input& input = world_->input();
  if (!player_ || over_) {
    input.SetScriptedJoystick(Vec2(0.0f));
    return;
  }
  // Frozen (a cut-in, the pause panel): nothing moves, so nothing to decide.
  if (gameDt <= 0.0f) return;
  Drive(*scene, *player_, gameDt);
}

void Autopilot::MeasureCarHeights(Scene& scene) {
  bodies_.clear();
  scene.FindAll<Rigidbody>(bodies_);
  for (Rigidbody* rb : bodies_) {
    GameObject& o = rb->gameObject();
    const std::string& tag = o.tag();
    const Transform* parent = o.transform().parent();
    const bool car =
        tag == tags::kPlayer || tag == tags::kCar || tag == tags::kBus || tag == tags::kTruck;
    // The wreck templates' names all end so ("CarWreck", "CourseBusWreck").
    const bool wreck = parent && parent->gameObject().name().ends_with("Wreck");
    if (!car && !wreck) continue;
    const Bounds b = RenderedBounds(o);
    if (b.empty()) continue;
    // How far off the road it is: the underside of what is drawn of it.
    if (!measured_ || b.min.y > highestCar_) {
      highestCar_ = b.min.y;
      highestName_ = o.name();
    }
    measured_ = true;
  }
}

void Autopilot::ReportCarHeights() {
  if (!measured_) return;
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.2f", static_cast<double>(highestCar_));
  Log::Info(std::string("autopilot: highest car ") + figure + " above the road (" + highestName_ +
            ")");
  measured_ = false;
}

void Autopilot::HandleTaps(Scene& scene) {
  const double now = Time::realtimeSinceStartup();
  for (Pending& p : pending_) {
    const bool endScreen = p.name == "btnClear" || p.name == "btnNext" ||
                           p.name == "btnEndingToTitle" || p.name == "btnRetryGameOver" ||
                           p.name == "btnCancelReviewApp";
    // A player taps what is on screen and within reach, not what a panel covers.
    bool reachable = (!endScreen || over_) && scene.System<UiLayer>().CanTapByName(p.name);
    if (reachable && p.name == "btnAdClose") reachable = AdCanClose(scene);
    if (!reachable) {
      p.since = -1.0;
      continue;
    }
    if (p.since < 0.0) p.since = now;
    if (now - p.since < kReaction || now - lastTap_ < kReaction) continue;
    Log::Info("autopilot: tap " + p.name);
    world_->input().RequestTap(p.name);
    lastTap_ = now;
    p.since = -1.0;  // if the tap did not take, try again after another moment
    Count(p.name);
  }
}

bool Autopilot::AdCanClose(Scene& scene) const {
  // The video's label counts down to its reward; a player waits for it.
  const GameObject* label = scene.Find("txtAdCountdown");
  const Text* text = label ? label->GetComponent<Text>() : nullptr;
  return !text || text->text.rfind("Reward in", 0) != 0;
}

void Autopilot::Count(const std::string& name) {
  if (counted_) return;
  if (name == "btnClear") {
    counted_ = true;
    ++cleared_;
    losses_ = 0;
    lastClearedLevel_ = playingLevel_;
    lastClearedStage_ = playingStage_;
    if (plan_.stages > 0 && cleared_ >= plan_.stages) finishing_ = true;
  } else if (name == "btnRetryGameOver") {
    counted_ = true;
    ++losses_;
    if (plan_.tries > 0 && losses_ >= plan_.tries) {
      finishing_ = true;
      if (plan_.tries > 1) {
        Log::Warning("autopilot: level " + std::to_string(playingLevel_) + " stage " +
                     std::to_string(playingStage_) + " lost " + std::to_string(losses_) +
                     " times in a row; giving up");
      }
    }
  }
}

void Autopilot::HandleTitle(Scene& scene) {
  const double now = Time::realtimeSinceStartup();
  if (finishing_ || frame_ <= scriptEnd_) return;
  UiLayer& ui = scene.System<UiLayer>();
  // The deepest page that is up: its button leads on.
  const std::string* next = nullptr;
  const std::string* const order[] = {&stageButton_, &levelButton_, &startButton_};
  for (const std::string* name : order) {
    if (ui.CanTapByName(*name)) {
      next = name;
      break;
    }
  }
  if (!next) {
    titleTap_.since = -1.0;
    return;
  }
  if (titleTap_.name != *next || titleTap_.since < 0.0) titleTap_ = {*next, now};
  if (now - titleTap_.since < kReaction || now - lastTap_ < kReaction) return;
  if (next == &stageButton_ && ++stageTaps_ > kTitleAttempts) {
    // The stage does not start (its data or scene is missing): a player would give up too.
    if (plan_.bounded() && stageTaps_ == kTitleAttempts + 1) {
      Log::Warning("autopilot: " + stageButton_ + " of " + levelButton_ + " starts nothing; done");
      world_->Quit();
    }
    return;
  }
  Log::Info("autopilot: tap " + *next);
  world_->input().RequestTap(*next);
  lastTap_ = now;
  titleTap_.since = -1.0;
}

bool Autopilot::Footprint(const GameObject& object, bool anyHeight, Vec3& center,
                          Vec2& half) const {
  std::vector<Collider*>& colliders = colliders_;
  colliders.clear();
  object.GetComponentsInChildren<Collider>(colliders);
  Bounds box;
  for (Collider* c : colliders) {
    if (c->isTrigger || !c->enabled()) continue;
    const Transform& t = c->transform();
    Bounds part;
    if (auto* b = dynamic_cast<BoxCollider*>(c)) {
      part = Bounds::FromCenterSize(b->center, b->size).Transformed(t.localToWorldMatrix());
    } else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
      Vec3 scale = t.lossyScale();
      float r = s->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
      part = Bounds::FromCenterSize(t.TransformPoint(s->center), Vec3(2.0f * r));
    } else {
      continue;
    }
    // Only what stands at the height of a car is in its way.
    if (!anyHeight && part.min.y > kCarRoof) continue;
    box.Encapsulate(part);
  }
  if (box.empty()) return false;
  center = box.center();
  Vec3 size = box.size();
  half = Vec2(size.x * 0.5f, size.z * 0.5f);
  return true;
}

bool Autopilot::InView(Vec3 center, float radius) const {
  if (!camera_) return false;
  const Camera& cam = *camera_;
  Vec3 d = cam.transform().InverseTransformPoint(center);
  if (d.z < cam.nearClip - radius || d.z > kSight + radius) return false;
  // The reference view, which every screen shows whole: what it sees must not change with the
  // shape of the screen, or neither would the play.
  const Camera::View view = cam.ReferenceView();
  const float slack = radius * 1.2f;
  return std::fabs(d.x) <= d.z * view.right + slack && std::fabs(d.y) <= d.z * view.top + slack;
}

void Autopilot::Look(Scene& scene, const GameObject& player, float gameDt) {
  if (!camera_) camera_ = Camera::FindMain(scene);
  // Things move in physics steps; their speed is what they moved over the steps taken.
  const float physicsDt = static_cast<float>(world_->fixedStepsLastFrame()) * Time::kFixedDeltaTime;
  const Vec3 me = player.transform().position();
  for (Track& t : tracks_)
    t.seenThisFrame = false;
  bool meanderInView = false;
  for (const char* tag : tags::kDeadly) {
    scratch_.clear();
    scene.FindAllWithTag(tag, scratch_);
    for (GameObject* o : scratch_) {
      // Parts of a tagged thing are seen as the whole thing.
      if (Transform* parent = o->transform().parent();
          parent && tags::IsDeadly(parent->gameObject().tag())) {
        continue;
      }
      const float z = o->transform().position().z;
      if (z < me.z - 80.0f || z > me.z + kSight + 20.0f) continue;
      // The meander car is followed wherever it is, in the air too.
      const bool meander = o->name() == kMeanderName;
      Vec3 center;
      Vec2 half;
      if (!Footprint(*o, meander, center, half)) continue;
      if (!InView(center, std::max({half.x, half.y, 1.5f}))) continue;
      // Turned away from the road's direction: spinning, or knocked about. A spin shows as
      // turned for most of each turn, so it counts for a turn after it was last seen.
      if (meander && o->transform().forward().z < 0.94f) {
        if (gameTime_ >= meanderSpinUntil_) meanderSpinFrom_ = center;  // a spin begins
        meanderSpinUntil_ = gameTime_ + 1.2;
      }
      const bool spinning = meander && gameTime_ < meanderSpinUntil_;
      Track* track = nullptr;
      for (Track& t : tracks_) {
        if (t.serial == o->serial()) {
          track = &t;
          break;
        }
      }
      if (!track) {
        tracks_.push_back({});
        track = &tracks_.back();
        track->serial = o->serial();
        track->object = o;
        // Until it is seen to move, a car is taken to drive the way it faces.
        Vec3 f = o->transform().forward();
        const bool car = std::string(tag) == tags::kCar || std::string(tag) == tags::kBus ||
                         std::string(tag) == tags::kTruck;
        track->velocity = car ? Vec2(0.0f, (f.z >= 0.0f ? 1.0f : -1.0f) * 27.0f) : Vec2(0.0f);
        track->center = center;
      } else if (physicsDt > 0.0f) {
        Vec2 moved(center.x - track->center.x, center.z - track->center.z);
        Vec2 v = moved / physicsDt;
        // A jump (put back, knocked away) is not a speed. The meander car's speed is taken
        // over a longer while, as it weaves; spinning, over a short one, as it slows down.
        if (glm::length(v) < 120.0f) {
          const float keep = std::exp(-physicsDt / (meander ? (spinning ? 0.3f : 0.8f) : 0.15f));
          track->velocity = track->hasVelocity ? track->velocity * keep + v * (1.0f - keep) : v;
          track->hasVelocity = true;
        }
      }
      track->center = center;
      track->half = half;
      track->lastSeen = gameTime_;
      track->seenThisFrame = true;
      track->meander = meander;
      if (meander) {
        meanderInView = true;
        meanderKnown_ = true;
        meanderLost_ = false;
        // Spinning, it sweeps a circle around the middle of where it has been lately.
        const float settle = 1.0f - std::exp(-std::max(physicsDt, 1e-4f) / 0.4f);
        const Vec3 middle =
            meanderSpinning_ ? meanderMiddle_ + (center - meanderMiddle_) * settle : center;
        // Its way over the road is how the middle of its circle moves.
        if (meanderSpinning_ && physicsDt > 0.0f) {
          const Vec2 v = Vec2(middle.x - meanderMiddle_.x, middle.z - meanderMiddle_.z) / physicsDt;
          meanderMiddleVelocity_ += (v - meanderMiddleVelocity_) * settle;
        } else {
          meanderMiddleVelocity_ = track->velocity;
        }
        meanderMiddle_ = middle;
        meanderSpinning_ = spinning;
        meanderAt_ = spinning ? meanderMiddle_ : center;
        meanderVelocity_ = spinning ? meanderMiddleVelocity_ : track->velocity;
        meanderHalf_ =
            spinning ? Vec2(kSpinReach) : glm::max(half, Vec2(kCarHalfWidth, kCarHalfLength));
        if (spinning) {
          // A spin slides the car a few units to its left as it starts; the space it may take
          // stretches from where it is to where it ends up.
          const float end = std::min(meanderAt_.x, meanderSpinFrom_.x - kSpinSlide);
          meanderHalf_.x += (meanderAt_.x - end) * 0.5f;
          meanderAt_.x = (meanderAt_.x + end) * 0.5f;
        }
      }
    }
  }
  // What went out of view is remembered for a while where it should be by now.
  for (Track& t : tracks_) {
    if (t.seenThisFrame) continue;
    t.center.x += t.velocity.x * gameDt;
    t.center.z += t.velocity.y * gameDt;
  }
  std::erase_if(tracks_, [this](const Track& t) {
    return !t.object || (!t.seenThisFrame && gameTime_ - t.lastSeen > remember_);
  });
  if (novice()) {
    for (const Track& t : tracks_) {
      if (t.meander && t.seenThisFrame) LearnHabits(t, player);
    }
  }
  if (!meanderInView) UpdateMeanderEstimate(player, gameDt);
  meanderSeen_ = meanderInView;
}

void Autopilot::UpdateMeanderEstimate(const GameObject& player, float gameDt) {
  if (!meanderKnown_) return;
  const Vec3 me = player.transform().position();
  if (novice() && !knowsPutBack_) {
    // Not knowing it comes back from behind, a newcomer thinks it drove off ahead, and soon
    // stops thinking of it.
    if (meanderSeen_) meanderWentAhead_ = meanderAt_.z > me.z;
    meanderAt_.x += meanderVelocity_.x * gameDt;
    meanderAt_.z += meanderVelocity_.y * gameDt;
    if (meanderSeen_) meanderLastSeen_ = gameTime_;
    if (gameTime_ - meanderLastSeen_ > remember_) meanderKnown_ = false;
    return;
  }
  auto putBack = [&] {
    // Put back 60 behind, in the lane the player is in now, and boosting.
    meanderAt_ = Vec3(me.x, meanderAt_.y, me.z - 60.0f);
    meanderVelocity_ = Vec2(0.0f, kMeanderBoost);
    meanderHalf_ = Vec2(kCarHalfWidth, kCarHalfLength);
  };
  if (meanderSeen_ && meanderAt_.z > me.z - 5.0f) {
    // It was in plain view ahead a moment ago: only being put back makes it vanish.
    putBack();
    return;
  }
  meanderAt_.x += meanderVelocity_.x * gameDt;
  meanderAt_.z += meanderVelocity_.y * gameDt;
  // More than 40 behind it boosts, gathering speed as a car does; unless it was stuck when it
  // went out of view (against something in its way), when it stays until it is put back.
  const bool stuck = meanderVelocity_.y < 5.0f && std::fabs(meanderVelocity_.x) < 5.0f;
  if (me.z - meanderAt_.z > 40.0f && !stuck) {
    const float gather = 1.0f - std::exp(-2.0f * gameDt);
    meanderVelocity_.x = 0.0f;
    meanderVelocity_.y += (kMeanderBoost - meanderVelocity_.y) * gather;
  }
  if (me.z - meanderAt_.z > 120.0f || std::fabs(meanderAt_.x) > course_templates::kRoadHalfWidth) {
    putBack();
  }
  // It should be in plain view by now and is not: where it is, nobody can tell. It will come
  // from behind, in whatever lane the player is in then.
  if (meanderAt_.z > me.z + 5.0f && InView(meanderAt_, 2.0f)) {
    meanderKnown_ = false;
    meanderLost_ = true;
    meanderLostX_ = meanderAt_.x;
  }
}

void Autopilot::Drive(Scene& scene, GameObject& player, float gameDt) {
  const Vec3 me = player.transform().position();
  const float physicsDt = static_cast<float>(world_->fixedStepsLastFrame()) * Time::kFixedDeltaTime;
  if (physicsDt > 0.0f) speed_ = std::clamp((me.z - lastPlayer_.z) / physicsDt, -60.0f, 60.0f);
  lastPlayer_ = me;
  // The drive follows the pedal as the car's input ramps it.
  drive_ = std::clamp(drive_ + gameDt * kTopDrive * kDriveRate[mode_], 1.0f, kTopDrive);

  Look(scene, player, gameDt);
  Plan(player);

  float h = 0.0f;
  if (novice()) {
    h = Thumb(me.x);
  } else {
    if (targetX_ > me.x + 0.1f) h = 1.0f;
    if (targetX_ < me.x - 0.1f) h = -1.0f;
  }
  world_->input().SetScriptedJoystick(Vec2(h, kStickVertical[mode_]));
}

void Autopilot::BuildSpans(Vec3 me, float marginAcross, float marginAlong) {
  // Where each threat may be at each step, widened by the car's own size and the margins, so
  // that a plan collides when the car's centre falls inside.
  std::vector<Span>& spans = spans_;
  spans.resize(threats_.size() * static_cast<std::size_t>(steps_));
  // The novice expects of the meander car only the tricks it has seen.
  const bool expectsBoost = !novice() || knowsPutBack_;
  const bool expectsStop = !novice() || knowsStops_;
  const bool expectsReverse = !novice() || knowsReverse_;
  const bool wary = novice() && (knowsStops_ || knowsReverse_ || knowsPutBack_);
  for (std::size_t i = 0; i < threats_.size(); ++i) {
    const Threat& th = threats_[i];
    for (int k = 0; k < steps_; ++k) {
      const float t = static_cast<float>(k + 1) * kStep;
      // A spinning car has no drive along its way any more: it coasts to a stop.
      const float travel = th.spinning ? (1.0f - std::exp(-2.0f * t)) * 0.5f : t;
      // Behind the player the meander car boosts, and boosting it drives dead straight.
      const bool boosting = expectsBoost && th.meander && !th.spinning && th.at.y <= me.z;
      float cx = th.at.x + (boosting ? 0.0f : th.velocity.x * travel);
      float across = th.half.x + kCarHalfWidth + marginAcross;
      float along = th.half.y + kCarHalfLength + marginAlong;
      if (wary && th.meander) {
        across += kWaryAcross;
        along += kWaryAlong;
      }
      float zLo = th.at.y + th.velocity.y * travel;
      float zHi = zLo;
      if (boosting) {
        // Behind, it comes past at full boost, gathering speed as it goes.
        const float vz = th.velocity.y;
        zHi = std::max(zHi, th.at.y + kMeanderBoost * t -
                                (kMeanderBoost - vz) * (1.0f - std::exp(-2.0f * t)) * 0.5f);
      }
      if (th.meander && !th.spinning && th.at.y > me.z) {
        // Ahead, it may weave or stop dead at any moment, and reverse when 45 to 60 ahead;
        // behind, it only boosts straight on.
        across += 3.3f * std::min(t, 0.4f) + 0.4f;
        const float vz = th.velocity.y;
        const float settle = (1.0f - std::exp(-2.0f * t)) * 0.5f;
        if (expectsStop) zLo = std::min(zLo, th.at.y + vz * settle);
        const float ahead = th.at.y - me.z;
        if (expectsReverse && ahead > 40.0f && ahead < 65.0f) {
          // Reversing shows within a second; after that it is seen and planned for.
          const float tr = std::min(t, 1.0f);
          const float cruise = course_templates::kMeanderCruise;
          zLo = std::min(
              zLo, th.at.y - cruise * tr + (vz + cruise) * (1.0f - std::exp(-2.0f * tr)) * 0.5f);
        }
        zHi = std::max(zHi, th.at.y + std::max(vz, 0.0f) * t);
      }
      spans[i * static_cast<std::size_t>(steps_) + static_cast<std::size_t>(k)] = {
          cx - across, cx + across, zLo - along, zHi + along};
    }
  }
}

float Autopilot::Choose(Vec3 me, const std::vector<Place>& places, float& outX, int& outMode) {
  const std::vector<Span>& spans = spans_;
  float bestCost = 1e30f;
  float bestX = targetX_;
  int bestMode = kGo;
  float keepCost = 1e30f;
  int keepMode = kGo;
  for (const Place& at : places) {
    const float place = at.x;
    for (const Pedal& pedal : kPedals) {
      const int mode = pedal.first;
      float x = me.x;
      float z = me.z;
      float speed = std::max(speed_, 0.0f);
      float drive = drive_;
      float hitAt = -1.0f;
      float minGap = 10.0f;
      for (int k = 0; k < steps_ && hitAt < 0.0f; ++k) {
        const float t = static_cast<float>(k + 1) * kStep;
        const float dx = place - x;
        const float side = kSideSpeed * kStep;
        x += std::clamp(dx, -side, side);
        const int now = t <= pedal.until ? pedal.first : pedal.then;
        drive = std::clamp(drive + kStep * kTopDrive * kDriveRate[now], 1.0f, kTopDrive);
        speed += (0.02f * drive - 2.0f * speed) * kStep;
        if (speed < 0.5f) speed = 0.5f;  // the car always creeps on
        z += speed * kStep;
        for (std::size_t i = 0; i < threats_.size(); ++i) {
          const Span& s = spans[i * static_cast<std::size_t>(steps_) + static_cast<std::size_t>(k)];
          if (z < s.z0 || z > s.z1) continue;
          if (x > s.x0 && x < s.x1) {
            hitAt = t;
            break;
          }
          minGap = std::min(minGap, std::min(std::fabs(x - s.x0), std::fabs(x - s.x1)));
        }
      }
      // Every unit of road not covered costs: easing off is never free, or a car held just
      // ahead (the meander car keeps its 50-unit lead) would hold the player back for ever.
      // With the meander car somewhere behind, the edges are the worst place to be: the camera
      // shows least behind there, and it comes back in the player's lane.
      const bool behind = meanderLost_ || (meanderKnown_ && meanderAt_.z < me.z);
      float cost = pedal.cost + at.cost + (behind ? at.blind : 0.0f) +
                   // Lost from view behind, it is somewhere back in its lane, coming on.
                   (meanderLost_ && std::fabs(place - meanderLostX_) < 4.5f ? 25.0f : 0.0f) +
                   std::fabs(place - me.x) * 0.5f +
                   (kTopSpeed * horizon_ - (z - me.z)) * kProgressCost;
      // Ending up behind something in its way means going round it later, slowly.
      if (hitAt < 0.0f) {
        for (std::size_t i = 0; i < threats_.size(); ++i) {
          const Span& s =
              spans[i * static_cast<std::size_t>(steps_) + static_cast<std::size_t>(steps_ - 1)];
          const float gap = s.z0 - z;
          if (gap >= 0.0f && gap < 80.0f && x > s.x0 && x < s.x1) {
            cost += 200.0f * (1.0f - gap / 80.0f);
          }
        }
      }
      if (hitAt >= 0.0f) cost += kBlocked + (horizon_ - hitAt) * 1000.0f;
      if (minGap < 3.0f) cost += (3.0f - minGap) * 8.0f;
      const bool current = std::fabs(place - targetX_) <= 0.05f;
      if (current && cost < keepCost) {
        keepCost = cost;
        keepMode = mode;
      }
      if (cost < bestCost) {
        bestCost = cost;
        bestX = place;
        bestMode = mode;
      }
    }
  }
  // Once a way round is chosen it is kept unless another is clearly better: swerving to and
  // fro in front of something is how cars get hit.
  // Turning back the other way costs most.
  const bool reverses = (bestX - me.x) * (targetX_ - me.x) < 0.0f;
  if (keepCost < bestCost + (reverses ? 3.0f * kCommitment : kCommitment)) {
    bestX = targetX_;
    bestMode = keepMode;
    bestCost = keepCost;
  }
  outX = bestX;
  outMode = bestMode;
  return bestCost;
}

void Autopilot::Plan(const GameObject& player) {
  const Vec3 me = player.transform().position();
  threats_.clear();
  for (const Track& t : tracks_) {
    if (!t.meander) {
      threats_.push_back({t.serial, Vec2(t.center.x, t.center.z), t.half, t.velocity, false});
    }
  }
  if (meanderKnown_) {
    threats_.push_back({0, Vec2(meanderAt_.x, meanderAt_.z), meanderHalf_, meanderVelocity_, true,
                        meanderSpinning_});
  }
  if (novice()) TakeIn();

  float x = targetX_;
  int mode = kGo;
  BuildSpans(me, kMarginAcross, kMarginAlong);
  float cost = Choose(me, places_, x, mode);
  // Hemmed in at the usual places (a spilled load, a pile-up): look for a way through between
  // them, then for one with no clearance to spare.
  if (cost >= kHemmedIn) {
    float fineX = x;
    int fineMode = mode;
    const float fine = Choose(me, finePlaces_, fineX, fineMode);
    if (fine + kCommitment < cost) {
      x = fineX;
      mode = fineMode;
      cost = fine;
    }
  }
  // Squeezing through with no room to spare is a practised player's move.
  if (cost >= kBlocked && !novice()) {
    BuildSpans(me, 0.05f, 0.5f);
    float tightX = x;
    int tightMode = mode;
    if (Choose(me, finePlaces_, tightX, tightMode) < kBlocked) {
      x = tightX;
      mode = tightMode;
    }
  }
  targetX_ = x;
  mode_ = mode;
}

void Autopilot::TakeIn() {
  // This moment's sight joins the queue; what the driver acts on is the newest one that is a
  // reaction time old (none at first: nothing has been taken in yet).
  Glimpse& now = glimpses_[glimpseNext_];
  now.at = gameTime_;
  now.threats = threats_;
  glimpseNext_ = (glimpseNext_ + 1) % glimpses_.size();
  const Glimpse* taken = nullptr;
  for (const Glimpse& g : glimpses_) {
    if (gameTime_ - g.at >= kNoviceReaction && (!taken || g.at > taken->at)) taken = &g;
  }
  if (taken) {
    threats_ = taken->threats;
  } else {
    threats_.clear();
  }
}

void Autopilot::LearnHabits(const Track& meander, const GameObject& player) {
  const Vec3 me = player.transform().position();
  const bool ahead = meander.center.z > me.z + kCarHalfLength;
  // Standing at the start line is no trick: a stop counts once it has been seen under way.
  if (meander.hasVelocity && meander.velocity.y > kUnderWaySpeed) meanderUnderWay_ = true;
  if (ahead && meanderUnderWay_) {
    if (!knowsStops_ && meander.velocity.y < kStoppedSpeed) {
      knowsStops_ = true;
      Log::Info("autopilot: the novice has seen the meander car stop dead");
    }
    if (!knowsReverse_ && meander.velocity.y < kReversingSpeed) {
      knowsReverse_ = true;
      Log::Info("autopilot: the novice has seen the meander car back up");
    }
  }
  if (!ahead && meanderWentAhead_ && !knowsPutBack_) {
    knowsPutBack_ = true;
    Log::Info("autopilot: the novice has seen the meander car come back from behind");
  }
  if (!ahead) meanderWentAhead_ = false;
}

float Autopilot::Thumb(float x) {
  const float off = targetX_ - x;
  // Pushing one way, the thumb carries through a little past the mark; at rest, it lets a small
  // miss be.
  if (thumbDirection_ != 0) {
    if (off * static_cast<float>(thumbDirection_) < -kThumbOvershoot) thumbDirection_ = 0;
  }
  if (thumbDirection_ == 0 && std::fabs(off) > kThumbDeadBand) thumbDirection_ = off > 0 ? 1 : -1;
  if (thumbDirection_ == 0) return 0.0f;
  // How hard it pushes changes every so often, unevenly.
  if (gameTime_ >= thumbUntil_) {
    thumbPush_ = Random::Range(kThumbPushLeast, kThumbPushMost);
    thumbUntil_ = gameTime_ + Random::Range(kThumbWobbleLeast, kThumbWobbleMost);
  }
  return static_cast<float>(thumbDirection_) * thumbPush_;
}

bool Autopilot::ReactsTo(const GameObject& object) const {
  for (const Threat& t : threats_) {
    if (t.serial == object.serial()) return true;
  }
  return false;
}

}  // namespace meander
