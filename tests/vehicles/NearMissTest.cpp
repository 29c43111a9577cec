// The near-miss whoosh: once for each car passed less than a lane's width to the side, never
// for cars farther over, never twice for one pass, and only while the run is being played.

#include <string>
#include <vector>

#include "PlayFixture.h"
#include "platform/core/Transform.h"
#include "state/Road.h"
#include "state/Tags.h"
#include "support/EngineAccess.h"
#include "vehicles/FrontCrash.h"
#include "vehicles/NearMiss.h"
#include "vehicles/RacerController.h"

namespace meander::test {
namespace {

class NearMissTest : public PlayFixture {
 protected:
  NearMissTest() {
    BuildPlayScene();
    // The player's car without a body, so only the test moves it.
    EngineAccess::BeginConstruction(scene());
    player = scene().CreateObject("Player");
    player->SetTag(tags::kPlayer);
    racer = player->AddComponent<RacerController>();
    racer->moveSpeed = 40.0f;
    crash = player->AddComponent<FrontCrash>();
    player->AddComponent<NearMiss>();
    EngineAccess::EndConstruction(scene());
    player->transform().SetPosition(Vec3(0.0f, 0.0f, 100.0f));
    racer->StartGame();
    Step();
  }
  /// A car tagged `tag` that the test places; not driven.
  GameObject* Car(const std::string& tag = tags::kCar) {
    GameObject* car = scene().CreateObject("Other" + tag);
    car->SetTag(tag);
    return car;
  }
  /// Puts `car` at `dx` beside and `dz` ahead of the player (behind when negative) and runs a
  /// frame, the player staying where it is.
  void Place(GameObject* car, float dx, float dz) {
    const Vec3 p = player->transform().position();
    car->transform().SetPosition(Vec3(p.x + dx, 0.0f, p.z + dz));
    Step();
  }
  int Whooshes() { return nearMissSound->playCount(); }

  Handle<GameObject> player;
  Handle<RacerController> racer;
  Handle<FrontCrash> crash;
};

TEST_F(NearMissTest, EachCarPassedWithinALaneWhooshesOnceAndFartherCarsDoNot) {
  const float lane = road::kLaneWidth;
  struct Case {
    const char* what;
    const char* tag;
    float dx;
    std::vector<float> dzs;  // where the car is, frame after frame, ahead of the player
    int whooshes;
  };
  const Case cases[] = {
      {"overtaken on the right", tags::kCar, 2.0f, {30, 10, 3, -1, -10}, 1},
      {"overtaken on the left", tags::kCar, -5.0f, {20, -2}, 1},
      {"just inside a lane", tags::kCar, lane - 0.1f, {20, -2}, 1},
      {"a whole lane over", tags::kCar, lane, {20, -2}, 0},
      {"two lanes over", tags::kCar, 2.0f * lane, {20, -2}, 0},
      {"a bus", tags::kBus, 1.0f, {20, -2}, 1},
      {"a truck", tags::kTruck, 1.0f, {20, -2}, 1},
      {"a cardboard box", tags::kCardboardBox, 1.0f, {20, -2}, 0},
      {"an oncoming car rushing by", tags::kCar, 3.0f, {50, 25, 0.5f, -24, -50}, 1},
      {"level with the player, see-sawing", tags::kCar, 2.0f, {20, -1, 1, -1, 3, -2, 0.5f}, 1},
      {"passed, then ahead again and passed again", tags::kCar, 2.0f, {20, -1, 10, -1}, 2},
      {"met alongside and left behind", tags::kCar, 2.0f, {2, -5, -20}, 0},
      {"never passed", tags::kCar, 2.0f, {40, 20, 6, 20}, 0},
      {"passed from behind the window", tags::kCar, 2.0f, {-80, 80, -80}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* car = Car(c.tag);
    const int before = Whooshes();
    for (float dz : c.dzs)
      Place(car, c.dx, dz);
    EXPECT_EQ(Whooshes(), before + c.whooshes);
    scene().Destroy(car);
    Step();
  }
  EXPECT_EQ(crashSound->playCount(), 0);
}

TEST_F(NearMissTest, SeveralCarsAreFollowedAtOnce) {
  GameObject* left = Car();
  GameObject* right = Car();
  GameObject* far = Car();
  const Vec3 p = player->transform().position();
  auto put = [&](GameObject* car, float dx, float dz) {
    car->transform().SetPosition(Vec3(p.x + dx, 0.0f, p.z + dz));
  };
  put(left, -3.0f, 20.0f);
  put(right, 3.0f, 30.0f);
  put(far, 12.0f, 25.0f);
  Step();
  put(left, -3.0f, -1.0f);
  put(far, 12.0f, -1.0f);
  Step();
  EXPECT_EQ(Whooshes(), 1);
  put(right, 3.0f, -1.0f);
  Step();
  EXPECT_EQ(Whooshes(), 2);
}

TEST_F(NearMissTest, NothingWhooshesBeforeTheRunStartsOrAfterItEnds) {
  GameObject* car = Car();
  racer->isStartGame = false;
  Place(car, 2.0f, 20.0f);
  Place(car, 2.0f, -2.0f);
  EXPECT_EQ(Whooshes(), 0);

  racer->isStartGame = true;
  crash->isFinishedGame = true;
  Place(car, 2.0f, 20.0f);
  Place(car, 2.0f, -2.0f);
  EXPECT_EQ(Whooshes(), 0);
}

}  // namespace
}  // namespace meander::test
