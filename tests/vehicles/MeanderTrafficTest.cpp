// The meander car: its lead cap, cut-in requests, boost and put-back (strict distances), its
// rams of ordinary traffic, and the lost wheel.

#include <cmath>

#include "PlayFixture.h"
#include "content/GameAnimations.h"
#include "platform/physics/Collision.h"
#include "platform/time/Time.h"
#include "platform/ui/AnimationPlayer.h"
#include "play/PlayScreenManager.h"
#include "state/Road.h"
#include "state/Tags.h"
#include "vehicles/MeanderTraffic.h"
#include "vehicles/TrafficCar.h"
#include "vehicles/TrafficHealth.h"

namespace meander::test {
namespace {

using G = TrafficCar::CarGimmick;
using State = PlayScreenManager::GameState;

class MeanderTrafficTest : public PlayFixture {
 protected:
  MeanderTrafficTest() {
    BuildPlayScene();
    // A scale of 2 tells a cut-in, which sets it to 0, from a request that was ignored and left it
    // alone.
    Time::SetTimeScale(2.0f);
    // An empty template is enough: sparks are only counted by name and checked for their place and
    // direction.
    world.templates().Register("Spark", [](GameObject&) {});
    // A play screen that is running its stage; it does not run itself, so the state stays put
    // unless the meander car asks for a cut-in.
    GameObject* ui = scene().CreateObject("PlayScreen");
    screen = ui->AddComponent<PlayScreenManager>();
    screen->SetEnabled(false);
    screen->gameState = State::STARTED_GAME;
    player = scene().CreateObject("Player");
    player->SetTag(tags::kPlayer);
    player->transform().SetPosition(Vec3(4.3f, 0.5f, 0.0f));
    // The meander car without a body: only its own rules move it.
    GameObject* car = scene().CreateObject("MeanderCar");
    car->SetTag(tags::kCar);
    traffic = car->AddComponent<TrafficCar>();
    traffic->isActive = true;
    meander = car->AddComponent<MeanderTraffic>();
    // The sideways bounds that the put-back tests step over by half a unit.
    meander->minPositionX = -15.0f;
    meander->maxPositionX = 15.0f;
    meander->crashParticle = world.LoadTemplate("Spark");
    auto* anim = car->AddComponent<AnimationPlayer>();
    AnimationState spin = GameAnimations::Spin(1.0f);
    // The spin runs on game time, so it stands still while a cut-in holds the time scale at 0.
    spin.realTime = false;
    spin.rotationAxis = Vec3(0, 1, 0);
    anim->AddState(spin);
    anim->AddState(GameAnimations::Normal());
    Step();
  }
  /// Puts the meander car `lead` ahead of the player (negative: behind) and runs one frame.
  void Lead(float lead, float x = 0.0f) {
    // The distance is taken from the player's present z, so it stays right after a test moves the
    // player. Height is set to 0 and x to the argument on every call.
    meander->transform().SetPosition(Vec3(x, 0.0f, player->transform().position().z + lead));
    Step();
  }
  float MeanderZ() { return meander->transform().position().z; }
  bool CutInShown() { return screen->gameState == State::SHOW_CUT_IN; }
  void ResetScreen() {
    // A cut-in leaves both the state and the time scale changed. Both must be put back before
    // another request can be seen or the spin can advance.
    screen->gameState = State::STARTED_GAME;
    Time::SetTimeScale(2.0f);
  }

  Handle<PlayScreenManager> screen;
  Handle<GameObject> player;
  Handle<TrafficCar> traffic;
  Handle<MeanderTraffic> meander;
};

TEST_F(MeanderTrafficTest, ItNeverLeadsByMoreThanFiftyAndIsHeldThereWithoutBoost) {
  // Both flags start opposite to what the cap sets, so that each change shows.
  traffic->isBoost = true;
  meander->needShowCutIn = false;
  Lead(50.0f);  // exactly 50: nothing happens
  EXPECT_FLOAT_EQ(MeanderZ(), 50.0f);
  EXPECT_TRUE(traffic->isBoost);
  EXPECT_FALSE(meander->needShowCutIn);
  Lead(50.5f, 3.0f);
  // A lead of 50.5 is cut to 50; x stays as it was.
  EXPECT_FLOAT_EQ(MeanderZ(), 50.0f);
  EXPECT_FLOAT_EQ(meander->transform().position().x, 3.0f);
  EXPECT_FALSE(traffic->isBoost);
  EXPECT_TRUE(meander->needShowCutIn);
}

TEST_F(MeanderTrafficTest, APlayerMoreThanTwentyAheadGetsOneCutInPerOvertaking) {
  // The limit is strict: at exactly 20 behind the request is kept for later.
  Lead(-20.0f);  // exactly 20: no request
  EXPECT_FALSE(CutInShown());
  EXPECT_TRUE(meander->needShowCutIn);
  Lead(-20.5f);
  EXPECT_TRUE(CutInShown());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(meander->needShowCutIn);
  ResetScreen();
  // Still more than 20 behind, but the one request has been spent, so five more frames ask for
  // nothing.
  for (int i = 0; i < 5; ++i)
    Lead(-30.0f);
  EXPECT_FALSE(CutInShown());
  // Pulled ahead to the cap again, it may ask again.
  Lead(60.0f);
  // The lead of 60 was cut to 50, which armed the request again; 25 behind then spends it.
  Lead(-25.0f);
  EXPECT_TRUE(CutInShown());
}

TEST_F(MeanderTrafficTest, TheRequestIsUsedUpEvenWhenThePlayScreenIgnoresIt) {
  screen->gameState = State::SHOWING_START_GAME;
  Lead(-25.0f);
  // The flag is cleared by asking, not by being answered. The car therefore does not ask again
  // each frame until it has reached the cap once more.
  EXPECT_FALSE(meander->needShowCutIn);
  EXPECT_EQ(screen->gameState, State::SHOWING_START_GAME);
  EXPECT_EQ(Time::timeScale(), 2.0f);
}

TEST_F(MeanderTrafficTest, MoreThanFortyBehindItDropsItsGimmickAndBoostsEveryFrame) {
  traffic->carGimmick = G::THROW_RUBBISH;
  // 30 behind lies between the two limits: past 20, so a cut-in is asked for, but not past 40, so
  // boost and gimmick are left alone.
  Lead(-30.0f);
  EXPECT_TRUE(CutInShown());
  EXPECT_FALSE(traffic->isBoost);
  EXPECT_EQ(traffic->carGimmick, G::THROW_RUBBISH);
  ResetScreen();
  Lead(-40.0f);
  EXPECT_FALSE(traffic->isBoost);
  traffic->carGimmick = G::SPIN_DRIVE;
  // Ten frames let the spin turn the car visibly, so the upright rotation checked later is a real
  // reset.
  Step(10);  // spinning
  EXPECT_GT(std::fabs(meander->transform().eulerAngles().y), 1.0f);
  Lead(-41.0f);
  EXPECT_TRUE(traffic->isBoost);
  EXPECT_EQ(traffic->carGimmick, G::NORMAL);
  // Compares the components themselves, so the rotation has to be the identity and not merely
  // close to upright.
  EXPECT_LT(glm::length(meander->transform().rotation() - math::Identity()), 1e-5f);
  EXPECT_FALSE(meander->GetComponent<AnimationPlayer>()->IsPlaying("Spin"));
  // A gimmick given while it is already boosting is dropped as well, since the rule applies again
  // in each frame beyond 40.
  traffic->carGimmick = G::STOPPING;
  Lead(-45.0f);
  EXPECT_EQ(traffic->carGimmick, G::NORMAL);
}

TEST_F(MeanderTrafficTest, FarBehindOrOffTheRoadItIsPutBackSixtyBehindInThePlayersLane) {
  player->transform().SetPosition(Vec3(road::kLaneX[0], 0.5f, 300.0f));
  meander->transform().SetRotation(math::Euler(0, 40, 0));
  // 300 - 120 = 180, and the car stays there because the limit is strict.
  Lead(-120.0f);  // exactly 120: stays
  EXPECT_FLOAT_EQ(MeanderZ(), 180.0f);
  // Turned again, so that the upright result below is not left over from the frame before.
  meander->transform().SetRotation(math::Euler(0, 40, 0));
  Lead(-121.0f);
  // From 179 the car goes to 300 - 60 = 240, in the player's lane rather than its own x of 0.
  EXPECT_EQ(meander->transform().position(), Vec3(road::kLaneX[0], 0.5f, 240.0f));
  EXPECT_LT(glm::length(meander->transform().rotation() - math::Identity()), 1e-5f);
  // Half a unit past either bound is enough, even though the car is 10 ahead and not behind at
  // all.
  for (float x : {-15.5f, 15.5f}) {
    Lead(10.0f, x);
    EXPECT_EQ(meander->transform().position(), Vec3(road::kLaneX[0], 0.5f, 240.0f)) << x;
  }
  Lead(10.0f, 15.0f);  // on the bound: stays
  EXPECT_FLOAT_EQ(MeanderZ(), 310.0f);
}

TEST_F(MeanderTrafficTest, OnceTheRunHasEndedItIsNeverPutBack) {
  run->MarkEnded(false);
  // -16 is past the bound of -15, and the 200 behind tried next is past 120. Either would put the
  // car back during a run.
  Lead(10.0f, -16.0f);
  EXPECT_EQ(meander->transform().position(), Vec3(-16.0f, 0.0f, 10.0f));
  Lead(-200.0f);
  EXPECT_FLOAT_EQ(MeanderZ(), -200.0f);
}

TEST_F(MeanderTrafficTest, WithoutThePlayerOnlyTheSidewaysBoundsAreLookedAtAndNothingMoves) {
  scene().Destroy(player.get());
  Step();
  traffic->isBoost = false;
  // Past the sideways bound, so a put-back would be due, but there is no player to place the car
  // behind.
  meander->transform().SetPosition(Vec3(-20.0f, 0.0f, 500.0f));
  Step(3);
  EXPECT_EQ(meander->transform().position(), Vec3(-20.0f, 0.0f, 500.0f));
  EXPECT_FALSE(traffic->isBoost);
  EXPECT_FALSE(CutInShown());
}

TEST_F(MeanderTrafficTest, ItSoundsItsHornOnlyWhenANewTrickStarts) {
  // The horn needs both a change and a trick as the new value: repeating STOPPING is silent, and
  // so is going back to NORMAL.
  const struct {
    G from;
    G to;
    int horns;
  } cases[] = {
      {G::NORMAL, G::STOP_SUDDENLY, 1},
      {G::NORMAL, G::GO_BACK_SUDDENLY, 1},
      {G::RANDOM_STEERING, G::SPIN_DRIVE, 1},
      {G::NORMAL, G::FLYING_WHEEL, 1},
      {G::STOPPING, G::STOPPING, 0},
      {G::RANDOM_STEERING, G::NORMAL, 0},
      {G::NORMAL, G::NORMAL, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to));
    // Set directly rather than through UpdateGimmick, so preparing a case cannot sound the horn.
    traffic->carGimmick = c.from;
    const int before = hornSound->playCount();
    meander->UpdateGimmick(c.to);
    EXPECT_EQ(traffic->carGimmick, c.to);
    EXPECT_EQ(hornSound->playCount(), before + c.horns);
  }
  EXPECT_EQ(crashSound->playCount(), 0);
}

TEST_F(MeanderTrafficTest, InTheTitleSceneItStandsStill) {
  world.scenes().Register("TopTest", [](Scene& s) {
    GameObject* car = s.CreateObject("MeanderCar");
    car->AddComponent<TrafficCar>();
    car->AddComponent<MeanderTraffic>();
    GameObject* p = s.CreateObject("Player");
    p->SetTag(tags::kPlayer);
    // The car at 0 leads this player by 500, so a working cap would pull it back to -450.
    p->transform().SetPosition(Vec3(0, 0, -500));
  });
  world.LoadSceneNow("TopTest");
  Step(3);
  // Looked up afresh, because the fixture's handles refer to objects of the scene that was
  // replaced.
  GameObject* car = scene().Find("MeanderCar");
  EXPECT_FALSE(car->GetComponent<MeanderTraffic>()->enabled());
  EXPECT_EQ(car->transform().position(), Vec3(0.0f));
}

// Hands the meander car collisions built by hand, so speed, tag and number of contact points are
// exact and do not depend on the physics. Only the last test lets the bodies really meet.
class MeanderRamTest : public MeanderTrafficTest {
 protected:
  MeanderRamTest() {
    other = Spawn(vehicle_templates::kSedan, Vec3(road::kLaneX[2], 0.0f, 100.0f));
    Step();
  }
  /// A contact with `other` (tag `tag`) at relative speed `speed` and `contacts` points.
  Collision Contact(float speed, int contacts, const std::string& tag = tags::kCar) {
    // The tag stays on the sedan after the call, so each contact has to name the one it needs.
    other->SetTag(tag);
    Collision c;
    c.collider = other->GetComponent<Collider>();
    c.gameObject = other;
    c.rigidbody = other->GetComponent<Rigidbody>();
    c.relativeVelocity = Vec3(0, 0, -speed);
    c.contactCount = contacts;
    for (int i = 0; i < contacts; ++i) {
      // The points lie one unit apart from z = 96, and the normals face back along z, the way the
      // sparks are expected to fly.
      c.contacts[static_cast<std::size_t>(i)].point =
          Vec3(road::kLaneX[2], 1.0f, 96.0f + static_cast<float>(i));
      c.contacts[static_cast<std::size_t>(i)].normal = Vec3(0, 0, -1);
    }
    return c;
  }
  int Health() { return other->GetComponent<TrafficHealth>()->totalHealth; }

  Handle<GameObject> other;
};

TEST_F(MeanderRamTest, AFastRamPushesTheCarAlongItsWaySparksAndTakesThirtyHealth) {
  other->GetComponent<Rigidbody>()->SetVelocity(Vec3(0, 0, -10));
  // Forces left from the spawn would be added to the push, so they are dropped before measuring.
  other->GetComponent<Rigidbody>()->ClearPendingForces();
  meander->OnCollisionEnter(Contact(5.0f, 1));
  // Its own crunch: the player's crash is the sound of losing.
  EXPECT_TRUE(trafficCrashSound->isPlaying());
  EXPECT_EQ(crashSound->playCount(), 0);
  const Vec3 push = other->GetComponent<Rigidbody>()->pendingForce();
  // The velocity (0, 0, -10) has the direction (0, 0, -1), so the push is 300 along the sedan's
  // own way, whatever its speed.
  EXPECT_NEAR(glm::distance(push, Vec3(0, 0, -300)), 0.0f, 1e-3f);
  EXPECT_EQ(CountNamed("Spark"), 1);  // one contact point, though two sparks are allowed
  GameObject* spark = scene().Find("Spark");
  EXPECT_EQ(spark->transform().position(), Vec3(road::kLaneX[2], 1.0f, 96.0f));
  EXPECT_NEAR(glm::distance(spark->transform().forward(), Vec3(0, 0, -1)), 0.0f, 1e-5f);
  EXPECT_EQ(Health(), 70);
  meander->OnCollisionEnter(Contact(5.0f, 4));
  // One spark from the first ram and two from the second, whose four points are cut to the limit:
  // 1 + 2 = 3.
  EXPECT_EQ(CountNamed("Spark"), 3);  // at most particleCount a ram
}

TEST_F(MeanderRamTest, AtTheCollisionSpeedOrBelowOnlyTheSoundPlays) {
  other->GetComponent<Rigidbody>()->ClearPendingForces();
  // 2 is exactly the collision speed, and only a faster contact pushes, sparks or hurts.
  meander->OnCollisionEnter(Contact(2.0f, 2));
  EXPECT_TRUE(trafficCrashSound->isPlaying());
  EXPECT_EQ(other->GetComponent<Rigidbody>()->pendingForce(), Vec3(0.0f));
  EXPECT_EQ(CountNamed("Spark"), 0);
  EXPECT_EQ(Health(), 100);
}

TEST_F(MeanderRamTest, ACarStandingStillIsNotPushed) {
  // A zero velocity has no direction, and normalising it would give NaN, which would spread into
  // the body's motion.
  other->GetComponent<Rigidbody>()->SetVelocity(Vec3(0.0f));
  other->GetComponent<Rigidbody>()->ClearPendingForces();
  meander->OnCollisionEnter(Contact(8.0f, 1));
  const Vec3 push = other->GetComponent<Rigidbody>()->pendingForce();
  EXPECT_FALSE(std::isnan(push.x) || std::isnan(push.y) || std::isnan(push.z));
  EXPECT_EQ(push, Vec3(0.0f));
  // Only the push is left out: the ram still costs 30.
  EXPECT_EQ(Health(), 70);
}

TEST_F(MeanderRamTest, TheRoadIsIgnoredAndALostWheelIsKnockedAway) {
  // At 9 the contact is well above the collision speed, so it is the tag alone that stops it.
  meander->OnCollisionEnter(Contact(9.0f, 1, tags::kRoad));
  EXPECT_FALSE(trafficCrashSound->isPlaying());
  EXPECT_EQ(Health(), 100);
  EXPECT_EQ(CountNamed("Spark"), 0);
  meander->OnCollisionEnter(Contact(9.0f, 1, tags::kWheel));
  // No step comes between, so the object tagged as a wheel is destroyed within the call.
  EXPECT_FALSE(other);
  EXPECT_FALSE(trafficCrashSound->isPlaying());
}

TEST_F(MeanderRamTest, RammingTrafficOnTheRoadHurtsIt) {
  // Through the physics: the meander car with a body, driven into the sedan from behind.
  auto* rb = meander->gameObject().AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  auto* box = meander->gameObject().AddComponent<BoxCollider>();
  box->size = Vec3(3.6f, 2.4f, 8.0f);
  box->center = Vec3(0, 1.3f, 0);
  // A lead of 8 at the start, and of 28 at most after the drive, keeps the cap, cut-in and
  // put-back rules out of this test.
  player->transform().SetPosition(Vec3(road::kLaneX[2], 0.5f, 80.0f));
  meander->transform().SetPosition(Vec3(road::kLaneX[2], 0.2f, 88.0f));
  Step();
  rb->SetVelocity(Vec3(0, 0, 20));
  // Half a real second at time scale 2 is one game second, up to 20 units of travel. The nose
  // starts at 88 + 4 = 92, so it reaches the sedan near 100.
  StepSeconds(0.5);
  // Each contact that starts takes 30; the cars may touch more than once as they bump.
  EXPECT_LT(Health(), 100);
  EXPECT_EQ((100 - Health()) % 30, 0);
  EXPECT_GE(CountNamed("Spark"), 1);
}

}  // namespace
}  // namespace meander::test
