// A whole stage simulated headless, as `meander --headless --autopilot --level L --stage S`
// runs it: fixed frames of 1/60 s, the autopilot at the wheel, from the scene load until the
// run is over (the stage ended and its end sequence ran), no rendering.
//
//   build/bench/bench_stage
//
// Counters: game_s_per_wall_s is simulated game time per second of wall time (the goal is at
// least 100 times real time: 200 game seconds per wall second at the play scenes' time scale
// of 2); frame_us is the cost of a frame, split into physics_us (the Bullet world's steps) and
// logic_us (everything else: the game's components, the scene's bookkeeping, the autopilot).

#include <benchmark/benchmark.h>

#include <chrono>

#include "Autopilot.h"
#include "content/ContentRegistry.h"
#include "menus/PauseMenu.h"
#include "platform/core/SceneSystem.h"
#include "platform/core/World.h"
#include "platform/resources/Resources.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/UiLayer.h"
#include "state/GameController.h"
#include "state/StageData.h"
#include "state/Tags.h"

namespace meander {
namespace {

using Clock = std::chrono::steady_clock;

// Brackets the physics world's fixed step: the first is made before it, the second after.
struct PhysicsClock {
  Clock::time_point started;
  double seconds = 0.0;
};
class PhysicsStart : public SceneSystem {
 public:
  explicit PhysicsStart(Scene& s) : SceneSystem(s) {}
  void FixedStep(float) override { clock->started = Clock::now(); }
  PhysicsClock* clock = nullptr;
};
class PhysicsEnd : public SceneSystem {
 public:
  explicit PhysicsEnd(Scene& s) : SceneSystem(s) {}
  void FixedStep(float) override {
    clock->seconds += std::chrono::duration<double>(Clock::now() - clock->started).count();
  }
  PhysicsClock* clock = nullptr;
};

void BM_Stage(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const int stage = static_cast<int>(state.range(1));
  Log::SetStderrLevel(LogLevel::Error);
  Resources::SetContentDir(Resources::DefaultContentDir());
  auto levelData = StageData::LoadLevel(level);
  const Stage* record = levelData ? StageData::FindStage(*levelData, stage) : nullptr;
  if (!record) {
    state.SkipWithError("no such stage");
    return;
  }
  const std::string sceneName = record->background;
  double wall = 0.0;
  double game = 0.0;
  double physics = 0.0;
  long frames = 0;
  long wins = 0;
  for (auto _ : state) {
    SettingsStore::OpenInMemory();
    Random::Seed(1);
    GameController::GetInstance()->SetPlayingLevel(level);
    GameController::GetInstance()->SetPlayingStage(stage);
    World world;
    RegisterContent(world);
    Time::SetTimeScale(2.0f);
    Autopilot autopilot(world, AutopilotPlan::OneStage());
    PhysicsClock clock;
    const SceneBuilder* build = world.scenes().Find(sceneName);
    world.scenes().Register("Bench", [build, &clock](Scene& s) {
      s.System<PhysicsStart>().clock = &clock;
      (*build)(s);
    });
    world.SetSceneLoadedHook([&autopilot, &clock](Scene& s) {
      s.System<PhysicsEnd>().clock = &clock;
      s.System<UiLayer>();
      autopilot.OnSceneLoaded(s);
    });
    world.SetFrameBeginHook([&autopilot] { autopilot.BeginFrame(); });
    world.LoadSceneNow("Bench");
    const auto start = Clock::now();
    long n = 0;
    // Until the end screen opens (the stage is over and time stands still), or ten minutes.
    while (!world.quitRequested() && n < 36000) {
      world.Step(1.0 / 60.0);
      ++n;
      auto* menu = world.scene()->FindFirst<PauseMenu>();
      if (menu && menu->isFinished() && Time::timeScale() == 0.0f) break;
    }
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    game += Time::time();
    physics += clock.seconds;
    frames += n;
    for (const auto& o : world.scene()->objects()) {
      if (o->CompareTag(tags::kPlayer)) ++wins;  // the car is still there only after a win
    }
  }
  const double perFrame = frames > 0 ? 1e6 / static_cast<double>(frames) : 0.0;
  state.counters["game_s_per_wall_s"] = game / wall;
  state.counters["frame_us"] = wall * perFrame;
  state.counters["physics_us"] = physics * perFrame;
  state.counters["logic_us"] = (wall - physics) * perFrame;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["cleared"] = static_cast<double>(wins) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_Stage)
    ->ArgNames({"level", "stage"})
    ->Args({1, 1})
    ->Args({2, 8})
    ->Args({3, 16})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace meander

BENCHMARK_MAIN();
