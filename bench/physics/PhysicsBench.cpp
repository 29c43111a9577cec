// One fixed physics step of a typical stage's bodies: the player car on four wheel colliders,
// the meander car, ten traffic cars, five roadside obstacles, twenty pieces of debris and three
// road segments. Once through our physics layer (forces, step, pose write-back, contact
// entries delivered to a component), once with the same bodies and shapes in raw Bullet.
//
//   build/bench/bench_physics
//
// Both worlds are put back to their start every 1000 steps (20 s of game time), outside the
// timing, so that the cars never run off the road.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/time/Time.h"

namespace meander {
namespace {

constexpr float kStep = 0.02f;
constexpr int kResetEvery = 1000;
// Drag is per second: a step of 0.02 s keeps 1 - 2 x 0.02 = 0.96 of the speed and 1 - 5 x 0.02 =
// 0.9 of the spin.
constexpr float kDrag = 2.0f;
constexpr float kAngularDrag = 5.0f;

// Both stages are built from these plans, so a change here reaches both sides of the comparison. A
// plan with mass 0 never enters the lists that Reset and Step walk.
struct BodyPlan {
  Vec3 position;
  Vec3 size;
  float lift;   // the box's centre above the body's origin
  float mass;   // 0: static
  float drive;  // forward force every step
  float friction;
  bool wheels;
};

// The stage: lanes at -8.6, 0, 8.6, roadside at +-14, the road's top at y = 0.
std::vector<BodyPlan> Stage() {
  std::vector<BodyPlan> s;
  // Segments 300 long, centred at 150, 450 and 750, cover z from 0 to 900 without a gap. A lift of
  // -0.5 under a height of 1 puts the top at 0.
  for (int i = 0; i < 3; ++i)
    s.push_back({{0, 0, 150.0f + 300.0f * i}, {30, 1, 300}, -0.5f, 0, 0, 0.8f, false});
  s.push_back({{0, 0, 0}, {3.6f, 1.8f, 8}, 1.45f, 1, 70, 0.3f, true});   // player
  s.push_back({{0, 0, 30}, {3.6f, 2.4f, 8}, 1.2f, 1, 60, 0.0f, false});  // meander car
  const float lanes[] = {-8.6f, 0.0f, 8.6f};
  for (int i = 0; i < 10; ++i) {
    // Cars 3 and 7 are the heavy ones. The lift of half the height rests either size on the road.
    bool heavy = i % 4 == 3;
    Vec3 size = heavy ? Vec3(4, 4.2f, 13) : Vec3(3.6f, 2.4f, 8);
    s.push_back({{lanes[i % 3], 0, 60.0f + 35.0f * i},
                 size,
                 size.y * 0.5f,
                 heavy ? 2.0f : 1.0f,
                 heavy ? 100.0f : 58.0f,
                 0.0f,
                 false});
  }
  for (int i = 0; i < 5; ++i)
    s.push_back(
        {{i % 2 ? 14.0f : -14.0f, 0, 80.0f + 90.0f * i}, {2, 4, 2}, 2.0f, 0, 0, 0.6f, false});
  // Each stage calls this function for itself; seeding here gives both the same debris.
  Random::Seed(7);
  for (int i = 0; i < 20; ++i) {
    Vec3 at(Random::Range(-12.0f, 12.0f), Random::Range(0.5f, 3.0f), Random::Range(120.0f, 220.0f));
    s.push_back({at, {1.2f, 1.2f, 1.2f}, 0.0f, 0.4f, 0, 0.6f, false});
  }
  return s;
}

// The front pair comes first, which RawStage relies on when it marks wheels 0 and 1 as front. A
// height of 0.95 less the suspension's 0.3 and the radius 0.65 is 0, so a fully extended wheel
// just reaches the road.
const Vec3 kWheelAt[] = {
    {-1.55f, 0.95f, 2.7f}, {1.55f, 0.95f, 2.7f}, {-1.55f, 0.95f, -2.7f}, {1.55f, 0.95f, -2.7f}};

// Gives the contact entries a receiver, so that their delivery is part of the measured step.
// RawStage has no counterpart, so this cost shows in the difference between the two.
class ContactCounter : public Component {
 public:
  void OnCollisionEnter(const Collision&) override { ++contacts; }
  void OnTriggerEnter(Collider&) override { ++contacts; }
  long contacts = 0;
};

// --- Our layer ---------------------------------------------------------------------------------

struct OurStage {
  OurStage() {
    Log::SetStderrLevel(LogLevel::Error);
    // The scene's builder adds nothing: the stage holds just what the loop below makes.
    world.scenes().Register("Bench", [](Scene&) {});
    world.LoadSceneNow("Bench");
    Scene& scene = *world.scene();
    for (const BodyPlan& b : Stage()) {
      GameObject* o = scene.CreateObject("Body");
      o->transform().SetPosition(b.position);
      // Stays null for static plans, which get a collider alone and are left out of the list of
      // bodies.
      Rigidbody* rb = nullptr;
      if (b.mass > 0) {
        rb = o->AddComponent<Rigidbody>();
        rb->SetMass(b.mass);
        rb->SetDrag(kDrag);
        rb->SetAngularDrag(kAngularDrag);
        o->AddComponent<ContactCounter>();
      }
      auto* box = o->AddComponent<BoxCollider>();
      box->size = b.size;
      box->center = Vec3(0, b.lift, 0);
      box->friction = b.friction;
      if (b.wheels) {
        for (Vec3 at : kWheelAt) {
          GameObject* w = scene.CreateObject("Wheel", o);
          w->transform().SetLocalPosition(at);
          auto* wc = w->AddComponent<WheelCollider>();
          wc->radius = 0.65f;
          wc->suspensionDistance = 0.3f;
        }
      }
      // The plan is copied, because the vector from Stage() is gone after the loop.
      if (rb) bodies.push_back({rb, b});
    }
    physics = &scene.System<PhysicsWorld>();
    physics->Flush();
  }
  void Reset() {
    for (auto& [rb, plan] : bodies) {
      rb->transform().SetPositionAndRotation(plan.position, math::Identity());
      rb->SetVelocity(Vec3(0.0f));
      rb->SetAngularVelocity(Vec3(0.0f));
    }
  }
  // Forces go in before the step that uses them, along the car's own forward, so a turned car
  // drives where it faces. Stepping the physics directly keeps the rest of World::Step out of the
  // figure.
  void Step() {
    for (auto& [rb, plan] : bodies) {
      if (plan.drive > 0) rb->AddForce(rb->transform().forward() * plan.drive);
    }
    physics->FixedStep(kStep);
  }

  World world;
  PhysicsWorld* physics = nullptr;
  std::vector<std::pair<Rigidbody*, BodyPlan>> bodies;
};

// --- Raw Bullet --------------------------------------------------------------------------------

struct RawStage {
  RawStage() {
    world.setGravity(btVector3(0, PhysicsWorld::kDefaultGravity, 0));
    for (const BodyPlan& b : Stage()) {
      // Bullet's box takes half extents, where BoxCollider above is given the full size.
      btVector3 half(b.size.x * 0.5f, b.size.y * 0.5f, b.size.z * 0.5f);
      auto* box = new btBoxShape(half);
      shapes.emplace_back(box);
      btCollisionShape* shape = box;
      if (b.lift != 0.0f) {
        // The body's origin is below its box, as in the game: one offset child.
        auto* compound = new btCompoundShape(false, 1);
        // A compound does not own its children, so the box and the compound both go into the list
        // of shapes.
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, b.lift, 0)),
                                box);
        shapes.emplace_back(compound);
        shape = compound;
      }
      btVector3 inertia(0, 0, 0);
      if (b.mass > 0) shape->calculateLocalInertia(b.mass, inertia);
      // Without a motion state, Bullet takes the starting pose from the info's own transform. Mass
      // 0 with zero inertia makes a static body.
      btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape, inertia);
      info.m_startWorldTransform.setOrigin(btVector3(b.position.x, b.position.y, b.position.z));
      info.m_friction = b.friction;
      auto* body = new btRigidBody(info);
      rigids.emplace_back(body);
      if (b.mass > 0) {
        // The same per-step drag as the game's: 1 - drag x step.
        float keep = 1.0f - kDrag * kStep, keepA = 1.0f - kAngularDrag * kStep;
        // Bullet multiplies the velocity by (1 - damping)^step, so the damping is worked back from
        // the share to keep: 0.96^50 is about 0.13, which gives 0.87, and 0.87 over one step of
        // 0.02 s keeps 0.96 again.
        body->setDamping(1.0f - std::pow(keep, 1.0f / kStep), 1.0f - std::pow(keepA, 1.0f / kStep));
        world.addRigidBody(body);
        dynamic.push_back({body, b});
      } else {
        world.addRigidBody(body);
      }
      if (b.wheels) {
        // There is room for one wheeled plan. A second would replace this raycaster and vehicle
        // while the world still held the first vehicle as an action.
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 30;
        tuning.m_suspensionCompression = 2.3f;
        tuning.m_suspensionDamping = 4.4f;
        tuning.m_maxSuspensionForce = 1e6f;
        // In centimetres: the same 0.3 of travel as the wheels of OurStage.
        tuning.m_maxSuspensionTravelCm = 30;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, body, raycaster.get());
        // Right, up and forward are the x, y and z axes, matching the column that Step takes as
        // forward.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i) {
          Vec3 at = kWheelAt[i];
          vehicle->addWheel(btVector3(at.x, at.y, at.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                            0.3f, 0.65f, tuning, i < 2);
        }
        // Keeps the car from falling asleep, since the vehicle's suspension works on it every
        // step.
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addAction(vehicle.get());
      }
    }
  }
  // The vehicle and the bodies are destroyed before the world, as they are declared after it, so
  // it has to let go of them first.
  ~RawStage() {
    if (vehicle) world.removeAction(vehicle.get());
    for (auto& r : rigids)
      world.removeRigidBody(r.get());
  }
  void Reset() {
    for (auto& [body, plan] : dynamic) {
      btTransform t(btQuaternion::getIdentity(),
                    btVector3(plan.position.x, plan.position.y, plan.position.z));
      body->setWorldTransform(t);
      // Setting the world transform leaves the interpolation one at the old pose, so both are
      // written.
      body->setInterpolationWorldTransform(t);
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      // Debris that has come to rest may be asleep and would otherwise hang where it is put.
      body->activate(true);
    }
  }
  void Step() {
    for (auto& [body, plan] : dynamic) {
      if (plan.drive > 0) {
        btVector3 forward = body->getWorldTransform().getBasis().getColumn(2);
        body->applyCentralForce(forward * plan.drive);
        // Applying a force does not wake a sleeping body in Bullet.
        body->activate(true);
      }
    }
    // With 0 substeps Bullet takes exactly one step of the given length, with no accumulator or
    // interpolation, to match the single FixedStep of the other stage.
    world.stepSimulation(kStep, 0, kStep);
  }

  // The order of these members matters: the world is built from the four before it, and the bodies
  // go before their shapes, the vehicle before its raycaster.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> rigids;
  std::vector<std::pair<btRigidBody*, BodyPlan>> dynamic;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
};

// StageT needs a default constructor, Step and Reset. The stage is built before the timed loop,
// and each run starts with a fresh one.
template <class StageT>
void RunSteps(benchmark::State& state) {
  StageT stage;
  long n = 0;
  for (auto _ : state) {
    stage.Step();
    if (++n % kResetEvery == 0) {
      state.PauseTiming();
      stage.Reset();
      state.ResumeTiming();
    }
  }
  // One item is one step, so the items per second are physics steps per second.
  state.SetItemsProcessed(state.iterations());
}

void BM_StageStepOurLayer(benchmark::State& state) {
  RunSteps<OurStage>(state);
}
void BM_StageStepRawBullet(benchmark::State& state) {
  RunSteps<RawStage>(state);
}

BENCHMARK(BM_StageStepOurLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageStepRawBullet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace meander

BENCHMARK_MAIN();
