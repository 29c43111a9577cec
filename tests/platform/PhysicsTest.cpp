// The physics world through the real frame loop and Bullet: forces, steps, contacts, triggers,
// wheels and moving objects in code.

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Time.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Drives rigid bodies, colliders, triggers and wheels through whole frames and checks the motion
// and callbacks that result. Tests build objects with Box or by hand, run a step so their shapes
// are attached, then set velocities, forces or positions and step again. ContactRecorder turns
// each collision or trigger callback into an Entry, and StepCounter counts fixed updates. Entries
// hold handles rather than raw pointers, so they can be kept after the callback returns. Time
// scale is shared by everything, so a test that changes it puts it back to 1 before going on.
struct Entry {
  std::string tag;
  Handle<GameObject> other;
  Handle<Collider> collider;
  Handle<Rigidbody> body;
  Vec3 relativeVelocity{0.0f};
  int contactCount = 0;
  Vec3 normal{0.0f};
};

class ContactRecorder : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override {
    // The normal is taken from the first contact only, and a collision without contacts gets a
    // zero vector instead of a read past the valid ones.
    collisions.push_back({c.tag(), c.gameObject, c.collider, c.rigidbody, c.relativeVelocity,
                          c.contactCount, c.contactCount > 0 ? c.contacts[0].normal : Vec3(0.0f)});
  }
  void OnTriggerEnter(Collider& other) override {
    // Triggers carry no contact data, so velocity, count and normal keep their zero defaults, and
    // the body is left null even when the other object has one.
    triggers.push_back({other.gameObject().tag(), &other.gameObject(), &other, nullptr});
  }
  std::vector<Entry> collisions;
  std::vector<Entry> triggers;
};

class StepCounter : public Component {
 public:
  void FixedUpdate() override { ++steps; }
  int steps = 0;
};

class PhysicsTest : public WorldTest {
 protected:
  PhysicsWorld& physics() { return scene().System<PhysicsWorld>(); }

  /// A box; with `mass` > 0 a dynamic body without gravity unless asked.
  GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, float mass,
                  const std::string& tag = "Untagged", bool gravity = false) {
    GameObject* o = scene().CreateObject(name);
    o->SetTag(tag);
    o->transform().SetPosition(pos);
    // A mass of zero adds no Rigidbody at all, which makes the box static. Body() must not be used
    // on such a box, as it dereferences the component without a check.
    if (mass > 0.0f) {
      auto* rb = o->AddComponent<Rigidbody>();
      rb->SetMass(mass);
      rb->SetUseGravity(gravity);
    }
    o->AddComponent<BoxCollider>()->size = size;
    return o;
  }
  static Rigidbody& Body(GameObject* o) { return *o->GetComponent<Rigidbody>(); }
  /// One fixed step: a frame of 0.02 s at time scale 1.
  void OneStep() { Step(1, Time::kFixedDeltaTime); }
};

TEST_F(PhysicsTest, ForceChangesVelocityByForceOverMassTimesStep) {
  struct Case {
    Vec3 force;
    float mass;
  };
  const Case cases[] = {{{10, 0, 0}, 1.0f}, {{0, 0, 30}, 3.0f}, {{5, -2, -4}, 0.5f}};
  int i = 0;
  for (const Case& c : cases) {
    ++i;
    // The boxes stay in the scene from case to case, so they are placed 100 apart to keep them
    // from touching.
    GameObject* o = Box("B" + std::to_string(i), Vec3(100.0f * i, 50, 0), Vec3(1), c.mass);
    OneStep();  // attach the shape
    Body(o).AddForce(c.force);
    OneStep();
    // For the second case this is 30 / 3 * 0.02 = 0.2 along z. Gravity is off in Box, so nothing
    // else adds to the velocity.
    Vec3 expected = c.force / c.mass * Time::kFixedDeltaTime;
    EXPECT_NEAR(glm::distance(Body(o).velocity(), expected), 0.0f, 1e-5f) << i;
    // The force acted for one step only.
    OneStep();
    EXPECT_NEAR(glm::distance(Body(o).velocity(), expected), 0.0f, 1e-5f) << i;
  }
}

TEST_F(PhysicsTest, ForcesAccumulateUntilTheNextStepAndWaitWhileFrozen) {
  GameObject* o = Box("B", Vec3(0, 50, 0), Vec3(1), 2.0f);
  OneStep();
  // At scale 0 frames still pass but no fixed step runs, so nothing consumes the forces. The two
  // calls add up to 4 + 6 = 10, and the first step after the thaw turns that into 10 / 2 * 0.02 =
  // 0.1.
  Time::SetTimeScale(0.0f);
  Body(o).AddForce(Vec3(4, 0, 0));
  Step(5);
  Body(o).AddForce(Vec3(6, 0, 0));
  Step(5);
  EXPECT_EQ(Body(o).velocity(), Vec3(0.0f));
  EXPECT_EQ(Body(o).pendingForce(), Vec3(10, 0, 0));
  Time::SetTimeScale(1.0f);
  OneStep();
  EXPECT_NEAR(Body(o).velocity().x, 10.0f / 2.0f * 0.02f, 1e-6f);
  EXPECT_EQ(Body(o).pendingForce(), Vec3(0.0f));
}

TEST_F(PhysicsTest, FixedStepsFollowTheTimeScale) {
  struct Case {
    float scale;
    int steps;  // in one real second of 60 frames
  };
  // The expected count is one second times the scale, divided by 0.02: at 0.5 that is 0.5 / 0.02 =
  // 25. At 3 units a second the box then covers 3 * 0.02 * 25 = 1.5.
  for (Case c : {Case{1.0f, 50}, Case{2.0f, 100}, Case{0.0f, 0}, Case{0.5f, 25}}) {
    GameObject* o = Box("B", Vec3(0, 50, 0), Vec3(1), 1.0f);
    auto* counter = o->AddComponent<StepCounter>();
    OneStep();
    Body(o).SetVelocity(Vec3(0, 0, 3));
    // Counts and position are compared as differences, because setup and earlier cases have
    // already run steps.
    long before = physics().stepCount();
    float z0 = o->transform().position().z;
    Time::SetTimeScale(c.scale);
    int counted = counter->steps;
    StepSeconds(1.0);
    EXPECT_EQ(physics().stepCount() - before, c.steps) << c.scale;
    EXPECT_EQ(counter->steps - counted, c.steps) << c.scale;
    EXPECT_NEAR(o->transform().position().z - z0, 3.0f * 0.02f * c.steps, 1e-3f) << c.scale;
    // Must come before the next case: left at 0, the scale would keep that case's setup step from
    // running.
    Time::SetTimeScale(1.0f);
    scene().Destroy(o);
    Step();
  }
}

TEST_F(PhysicsTest, CollisionEntryReachesBothObjectsOnceWithTagAndRelativeSpeed) {
  struct Case {
    const char* name;
    float targetMass;  // 0: static
    float speed;
  };
  // The facing sides start at x = 0.5 and 2.5, a gap of 2. At speed 8 the mover covers 0.16 a step
  // and arrives in about 13 steps, at speed 5 in about 20, so the 60 steps leave plenty of time
  // for a repeated entry to show up.
  for (Case c : {Case{"dynamic", 1.0f, 8.0f}, Case{"static", 0.0f, 5.0f}}) {
    GameObject* mover = Box("Mover", Vec3(0, 0, 0), Vec3(1), 1.0f, "Car");
    GameObject* target = Box("Target", Vec3(3, 0, 0), Vec3(1), c.targetMass, "Road");
    auto* mine = mover->AddComponent<ContactRecorder>();
    auto* theirs = target->AddComponent<ContactRecorder>();
    OneStep();
    Body(mover).SetVelocity(Vec3(c.speed, 0, 0));
    // Long enough to touch and then stay in contact (the static target keeps the mover there).
    for (int i = 0; i < 60; ++i)
      OneStep();
    ASSERT_EQ(mine->collisions.size(), 1u) << c.name;
    ASSERT_EQ(theirs->collisions.size(), 1u) << c.name;
    const Entry& a = mine->collisions[0];
    const Entry& b = theirs->collisions[0];
    EXPECT_EQ(a.tag, "Road") << c.name;
    EXPECT_EQ(b.tag, "Car") << c.name;
    EXPECT_EQ(a.other.get(), target) << c.name;
    EXPECT_EQ(b.other.get(), mover) << c.name;
    EXPECT_EQ(b.body.get(), &Body(mover)) << c.name;
    // A static target has no Rigidbody, so the mover is told of a null body in that case.
    EXPECT_EQ(a.body.get() != nullptr, c.targetMass > 0.0f) << c.name;
    // The bodies' speeds just before they met: the target stood still.
    EXPECT_NEAR(glm::length(a.relativeVelocity), c.speed, 0.05f) << c.name;
    // Relative velocity is the other object's minus one's own: the mover sees 0 - 8 = -8 and the
    // target sees 8 - 0 = 8.
    EXPECT_NEAR(a.relativeVelocity.x, -c.speed, 0.05f) << c.name;
    EXPECT_NEAR(b.relativeVelocity.x, c.speed, 0.05f) << c.name;
    EXPECT_GE(a.contactCount, 1) << c.name;
    EXPECT_LE(a.contactCount, Collision::kMaxContacts) << c.name;
    // Normals point from the other object toward the one told.
    EXPECT_LT(a.normal.x, -0.9f) << c.name;
    EXPECT_GT(b.normal.x, 0.9f) << c.name;
    scene().Destroy(mover);
    scene().Destroy(target);
    // Lets the teardown finish before the next case builds its boxes in the same places.
    Step();
  }
}

TEST_F(PhysicsTest, TwoObjectsTouchingInOneStepGiveTwoEntries) {
  GameObject* middle = Box("Middle", Vec3(0, 0, 0), Vec3(1), 1.0f, "Player");
  // The walls' inner faces start at -1 and 1, clear of the middle box's faces at -0.5 and 0.5.
  // Moved to 0.99 from the centre, each overlaps the box by 0.01, enough to touch without a deep
  // penetration.
  GameObject* left = Box("Left", Vec3(-1.5f, 0, 0), Vec3(1), 0.0f, "Car");
  GameObject* right = Box("Right", Vec3(1.5f, 0, 0), Vec3(1), 0.0f, "Bus");
  auto* rec = middle->AddComponent<ContactRecorder>();
  OneStep();
  // Grow into both at once: move both walls in by code.
  left->transform().SetPosition(Vec3(-0.99f, 0, 0));
  right->transform().SetPosition(Vec3(0.99f, 0, 0));
  OneStep();
  ASSERT_EQ(rec->collisions.size(), 2u);
  std::vector<std::string> tags{rec->collisions[0].tag, rec->collisions[1].tag};
  // The order of two entries from the same step is not part of the rule under test, so the tags
  // are sorted before comparing.
  std::sort(tags.begin(), tags.end());
  EXPECT_EQ(tags, (std::vector<std::string>{"Bus", "Car"}));
}

TEST_F(PhysicsTest, TriggerEntryOncePerOverlapAndTriggersPushNothing) {
  GameObject* mover = Box("Mover", Vec3(0, 0, 0), Vec3(1), 1.0f, "Player");
  GameObject* gate = Box("Gate", Vec3(5, 0, 0), Vec3(2), 0.0f, "Gate");
  gate->GetComponent<BoxCollider>()->isTrigger = true;
  auto* moverRec = mover->AddComponent<ContactRecorder>();
  auto* gateRec = gate->AddComponent<ContactRecorder>();
  OneStep();
  // The gate spans x from 4 to 6. Fifty steps at speed 10 carry the mover from 0 to about 10, so
  // it enters, overlaps for several steps and leaves again.
  Body(mover).SetVelocity(Vec3(10, 0, 0));
  for (int i = 0; i < 50; ++i)
    OneStep();  // through the gate and out
  ASSERT_EQ(gateRec->triggers.size(), 1u);
  ASSERT_EQ(moverRec->triggers.size(), 1u);
  EXPECT_EQ(gateRec->triggers[0].tag, "Player");
  EXPECT_EQ(gateRec->triggers[0].collider.get(), mover->GetComponent<BoxCollider>());
  EXPECT_EQ(moverRec->triggers[0].tag, "Gate");
  EXPECT_TRUE(moverRec->collisions.empty());
  // An unchanged speed shows that the gate neither slowed nor deflected the mover.
  EXPECT_FLOAT_EQ(Body(mover).velocity().x, 10.0f);
  EXPECT_GT(mover->transform().position().x, 7.0f);
  // A new overlap is a new entry.
  mover->transform().SetPosition(Vec3(2, 0, 0));
  for (int i = 0; i < 30; ++i)
    OneStep();
  // Put back at x = 2 with its velocity kept, the mover travels another 6 units in 30 steps and
  // crosses the gate a second time.
  EXPECT_EQ(gateRec->triggers.size(), 2u);
}

TEST_F(PhysicsTest, MovingAnObjectInCodeMovesItsBodyAtOnce) {
  GameObject* o = Box("B", Vec3(0, 0, 0), Vec3(1), 1.0f);
  OneStep();
  Body(o).SetVelocity(Vec3(0, 0, 1));
  o->transform().SetPosition(Vec3(20, 0, 0));
  OneStep();
  // Moved, not pulled back, and the velocity kept.
  EXPECT_NEAR(o->transform().position().x, 20.0f, 1e-5f);
  // One step at speed 1 adds 1 * 0.02, so the body moved on from the new place within the same
  // step.
  EXPECT_NEAR(o->transform().position().z, 0.02f, 1e-5f);
  EXPECT_FLOAT_EQ(Body(o).velocity().z, 1.0f);

  // A static wall moved into the path in code is hit there.
  GameObject* wall = Box("Wall", Vec3(0, 0, 100), Vec3(4, 4, 1), 0.0f, "Wall");
  auto* rec = o->AddComponent<ContactRecorder>();
  OneStep();
  wall->transform().SetPosition(Vec3(20, 0, 2));
  // Unhindered, 30 steps at speed 10 would carry the box 6 units. The wall's near face is at z =
  // 1.5, so a centre still below 1.6 means it was stopped there.
  Body(o).SetVelocity(Vec3(0, 0, 10));
  for (int i = 0; i < 30; ++i)
    OneStep();
  ASSERT_EQ(rec->collisions.size(), 1u);
  EXPECT_EQ(rec->collisions[0].tag, "Wall");
  EXPECT_LT(o->transform().position().z, 1.6f);
}

TEST_F(PhysicsTest, ChildCollidersMoveWithTheBodyAndReportThemselves) {
  GameObject* car = scene().CreateObject("Car");
  car->SetTag("Player");
  auto* rb = car->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  GameObject* nose = scene().CreateObject("Nose", car);
  nose->SetTag("Nose");
  nose->transform().SetLocalPosition(Vec3(0, 0, 2));
  // The nose has no Rigidbody of its own, so its collider belongs to the car's body and must
  // travel with it.
  nose->AddComponent<BoxCollider>()->size = Vec3(1);
  car->AddComponent<BoxCollider>()->size = Vec3(1);
  GameObject* wall = Box("Wall", Vec3(0, 0, 6), Vec3(4, 4, 1), 0.0f, "Wall");
  auto* wallRec = wall->AddComponent<ContactRecorder>();
  auto* carRec = car->AddComponent<ContactRecorder>();
  OneStep();
  rb->SetVelocity(Vec3(0, 0, 5));
  for (int i = 0; i < 60; ++i)
    OneStep();
  ASSERT_EQ(wallRec->collisions.size(), 1u);
  // The nose hit first: the wall is told of the nose collider and of the car object.
  EXPECT_EQ(wallRec->collisions[0].collider.get(), nose->GetComponent<BoxCollider>());
  // The tag comes from the object that holds the collider, while gameObject names the one that
  // holds the body, so the two differ for a child collider.
  EXPECT_EQ(wallRec->collisions[0].tag, "Nose");
  EXPECT_EQ(wallRec->collisions[0].other.get(), car);
  ASSERT_EQ(carRec->collisions.size(), 1u);
  // The nose stopped at the wall: its front at 5.5, the car's origin 2 behind its centre.
  EXPECT_NEAR(car->transform().position().z, 3.0f, 0.3f);
}

TEST_F(PhysicsTest, DragEndsAtForceOverMassTimesDrag) {
  GameObject* o = Box("B", Vec3(0, 50, 0), Vec3(1), 2.0f);
  Body(o).SetDrag(4.0f);
  OneStep();
  // A force lasts one step, so it is added again each time. Speed levels off where drag cancels
  // the push: 40 / 2 = 20 equals 4 times the speed, which gives 5. Ten seconds of steps is ample
  // to get there.
  for (int i = 0; i < 500; ++i) {
    Body(o).AddForce(Vec3(0, 0, 40));
    OneStep();
  }
  EXPECT_NEAR(Body(o).velocity().z, 40.0f / (2.0f * 4.0f), 0.01f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformOnly) {
  GameObject* k = Box("K", Vec3(0, 0, 0), Vec3(1), 1.0f);
  Body(k).SetKinematic(true);
  // Gravity and the force below are both there to be ignored: the position must stay exactly zero.
  Body(k).SetUseGravity(true);
  OneStep();
  Body(k).AddForce(Vec3(100, 0, 0));
  for (int i = 0; i < 10; ++i)
    OneStep();
  EXPECT_EQ(k->transform().position(), Vec3(0.0f));
  // It pushes a dynamic body it is moved into.
  GameObject* d = Box("D", Vec3(0, 0, 3), Vec3(1), 1.0f, "Box");
  auto* rec = k->AddComponent<ContactRecorder>();
  OneStep();
  // The kinematic box advances 0.1 a step and its front reaches the other's back face, at z = 2.5,
  // after about 20 steps. It ends at z = 4 with its front at 4.5, so the dynamic box must have
  // been pushed well past its start at 3.
  for (int i = 1; i <= 40; ++i) {
    k->transform().SetPosition(Vec3(0, 0, 0.1f * i));
    OneStep();
  }
  EXPECT_EQ(rec->collisions.size(), 1u);
  EXPECT_GT(d->transform().position().z, 4.0f);
}

TEST_F(PhysicsTest, DestroyedObjectStopsCollidingInTheSameFrame) {
  GameObject* mover = Box("Mover", Vec3(0, 0, 0), Vec3(1), 1.0f);
  GameObject* wall = Box("Wall", Vec3(0, 0, 2), Vec3(4, 4, 1), 0.0f, "Wall");
  auto* rec = mover->AddComponent<ContactRecorder>();
  OneStep();
  Body(mover).SetVelocity(Vec3(0, 0, 10));
  // Destroyed before the frame begins, while the object's teardown waits for the frame's end. The
  // steps in between must already ignore the wall.
  scene().Destroy(wall);
  // One frame of ten fixed steps carries the mover through where the wall stood.
  Step(1, 0.2);
  EXPECT_TRUE(rec->collisions.empty());
  // Ten steps of 0.2 units reach z = 2. A wall still in place would have stopped the centre near
  // 1, since its near face is at 1.5.
  EXPECT_GT(mover->transform().position().z, 1.9f);
}

TEST_F(PhysicsTest, WheelCarDrivesUnderMotorTorqueAndSteersTowardPositiveX) {
  // The ground is 1 thick and centred at -0.5, which puts its surface at y = 0.
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(200, 1, 400), 0.0f, "Road");
  struct Case {
    float steer;
  };
  for (Case c : {Case{0.0f}, Case{20.0f}}) {
    GameObject* car = scene().CreateObject("Car");
    car->transform().SetPosition(Vec3(0, 0.2f, 0));
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(10.0f);
    GameObject* hull = scene().CreateObject("Hull", car);
    // The hull's underside is at local y = 0.7, while a wheel of radius 0.5 centred at 0.9 reaches
    // down to 0.4, so the car stands on its wheels and not on the hull.
    hull->transform().SetLocalPosition(Vec3(0, 1.2f, 0));
    hull->AddComponent<BoxCollider>()->size = Vec3(2, 1, 4);
    std::vector<WheelCollider*> wheels;
    // The order matters below: wheels 0 and 1 are the front pair and steer, 2 and 3 are the rear
    // pair and drive.
    const Vec3 at[] = {{-1, 0.9f, 1.5f}, {1, 0.9f, 1.5f}, {-1, 0.9f, -1.5f}, {1, 0.9f, -1.5f}};
    for (Vec3 p : at) {
      GameObject* w = scene().CreateObject("Wheel", car);
      w->transform().SetLocalPosition(p);
      auto* wc = w->AddComponent<WheelCollider>();
      wc->radius = 0.5f;
      wc->suspensionDistance = 0.3f;
      wheels.push_back(wc);
    }
    StepSeconds(1.0);  // settle on the suspension
    ASSERT_TRUE(wheels[0]->isGrounded());
    // Measured after settling, so that the drop onto the suspension does not count as driving.
    Vec3 start = car->transform().position();
    Vec3 pose;
    Quat rot;
    wheels[1]->GetWorldPose(pose, rot);
    // Wheel 1 was attached at x = 1, z = 1.5, and its world pose must keep that offset from the
    // car while the car is still unturned.
    EXPECT_NEAR(pose.x, start.x + 1.0f, 0.05f);
    EXPECT_NEAR(pose.z, start.z + 1.5f, 0.05f);
    wheels[0]->steerAngle = wheels[1]->steerAngle = c.steer;
    wheels[2]->motorTorque = wheels[3]->motorTorque = 20.0f;
    StepSeconds(2.0);
    Vec3 end = car->transform().position();
    EXPECT_GT(end.z - start.z, 2.0f) << c.steer;
    if (c.steer > 0.0f) {
      EXPECT_GT(end.x - start.x, 0.3f);
    } else {
      // With no steering, the tight bound also catches a sideways pull from uneven wheels.
      EXPECT_NEAR(end.x - start.x, 0.0f, 0.05f);
    }
    scene().Destroy(car);
    // Clears the first car away before the second is built on the same spot.
    Step();
  }
}

}  // namespace
}  // namespace meander::test
