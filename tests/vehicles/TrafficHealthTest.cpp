// Traffic car health: the smoke below half, the wreck at 9 or less, the time award and the
// health that leaves the 1..100 range.

#include "PlayFixture.h"
#include "state/Road.h"
#include "vehicles/TrafficHealth.h"

namespace meander::test {
namespace {

class TrafficHealthTest : public PlayFixture {
 protected:
  TrafficHealthTest() {
    BuildPlayScene();
    // A wreck of one floating piece, so the push alone moves it.
    world.templates().Register("TestWreck", [](GameObject& root) {
      auto* rb = root.scene().CreateObject("Piece", &root)->AddComponent<Rigidbody>();
      rb->SetUseGravity(false);
      rb->SetMass(4.0f);
    });
  }
  TrafficHealth* MakeCar(int health) {
    GameObject* car = Spawn(vehicle_templates::kSedan, Vec3(road::kLaneX[2], 0, 50));
    auto* h = car->GetComponent<TrafficHealth>();
    h->totalHealth = health;
    h->deadModel = world.LoadTemplate("TestWreck");
    Step();
    return h;
  }
};

TEST_F(TrafficHealthTest, FourRamsOfThirtyWreckAFullCar) {
  struct Hit {
    int health;
    bool smoke;
    bool alive;
  };
  TrafficHealth* h = MakeCar(100);
  Handle<GameObject> car = &h->gameObject();
  // Read through the raw pointer: the smoke goes with the car, at the end of this frame.
  ParticleEmitter* smoke = h->damageParticle.get();
  EXPECT_FALSE(smoke->emitting);
  const int before = score->timeSeccond;
  for (Hit hit :
       {Hit{70, false, true}, Hit{40, true, true}, Hit{10, true, true}, Hit{-20, true, false}}) {
    h->ChangeHealth(-30);
    EXPECT_EQ(h->totalHealth, hit.health);
    EXPECT_EQ(smoke->emitting, hit.smoke) << hit.health;
    EXPECT_EQ(static_cast<bool>(car), hit.alive) << hit.health;
  }
  EXPECT_EQ(score->timeSeccond, before + 10);
  ASSERT_EQ(CountNamed("TestWreck"), 1);
  // A second ram in the same frame wrecks nothing more.
  h->ChangeHealth(-30);
  EXPECT_EQ(CountNamed("TestWreck"), 1);
  EXPECT_EQ(score->timeSeccond, before + 10);
  // Where the car was, pushed up 800 and forward 1500 for one step.
  GameObject* wreck = scene().Find("TestWreck");
  EXPECT_NEAR(glm::distance(wreck->transform().position(), Vec3(road::kLaneX[2], 0, 50)), 0.0f,
              0.1f);
  Step();
  auto* piece = wreck->transform().GetChild(0)->gameObject().GetComponent<Rigidbody>();
  EXPECT_NEAR(glm::distance(piece->velocity(), Vec3(0, 800, 1500) / 4.0f * 0.02f), 0.0f, 1e-3f);
}

TEST_F(TrafficHealthTest, HealthOutsideOneToHundredNeverChanges) {
  // Healed past 100: it can no longer be wrecked.
  TrafficHealth* healed = MakeCar(100);
  healed->ChangeHealth(20);
  EXPECT_EQ(healed->totalHealth, 120);
  for (int i = 0; i < 6; ++i)
    healed->ChangeHealth(-30);
  EXPECT_EQ(healed->totalHealth, 120);
  EXPECT_FALSE(healed->gameObject().IsDestroyed());
  EXPECT_FALSE(healed->damageParticle->emitting);
  // A car that starts at 0: the first ram leaves 0, lights the smoke and wrecks it.
  TrafficHealth* zero = MakeCar(0);
  Handle<GameObject> car = &zero->gameObject();
  ParticleEmitter* smoke = zero->damageParticle.get();
  zero->ChangeHealth(-30);
  EXPECT_EQ(zero->totalHealth, 0);
  EXPECT_TRUE(smoke->emitting);
  EXPECT_FALSE(car);
}

TEST_F(TrafficHealthTest, WithoutACountdownTheCarIsStillWrecked) {
  scene().Destroy(score.get());
  Step();
  TrafficHealth* h = MakeCar(10);
  Handle<GameObject> car = &h->gameObject();
  h->ChangeHealth(-30);
  EXPECT_FALSE(car);
  EXPECT_EQ(CountNamed("TestWreck"), 1);
}

}  // namespace
}  // namespace meander::test
