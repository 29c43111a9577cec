// The renderer's costs: the particle simulation at the High level's budget (CPU only), and one
// whole frame of the vehicle test track (the game's step, the 3D scene and the screen elements,
// finished on the GL driver) at 540 x 1170 on SDL's offscreen driver, at each quality level.
//
//   build/bench/bench_render
//
// The frame benchmark is skipped with a message where no GL context can be had.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/ContentRegistry.h"
#include "platform/core/World.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/system/Log.h"
#include "platform/system/QualitySettings.h"
#include "platform/time/Time.h"
#include "platform/window/SdlWindow.h"

namespace meander {
namespace {

void BM_ParticlesAtTheBudget(benchmark::State& state) {
  World world;
  world.scenes().Register("Bench", [](Scene& s) {
    for (int i = 0; i < 6; ++i) {
      GameObject* o = s.CreateObject("Emitter");
      o->transform().SetPosition(Vec3(static_cast<float>(i) * 4.0f, 1.0f, 0.0f));
      auto* e = o->AddComponent<ParticleEmitter>();
      e->rate = 400.0f;
      e->lifetime = 1.0f;
      e->glow = i % 2 == 0;
    }
  });
  world.LoadSceneNow("Bench");
  ParticleSystem particles;
  std::vector<ParticleVertex> quads;
  for (int i = 0; i < 120; ++i) {
    world.Step(1.0 / 60.0);
    particles.Update(*world.scene(), Time::deltaTime(), 1500);
  }
  int glowStart = 0;
  for (auto _ : state) {
    world.Step(1.0 / 60.0);
    particles.Update(*world.scene(), Time::deltaTime(), 1500);
    particles.BuildQuads(Vec3(0, 10, -30), Vec3(1, 0, 0), Vec3(0, 1, 0), quads, glowStart);
    benchmark::DoNotOptimize(quads.data());
  }
  state.counters["particles"] = particles.aliveCount();
}
BENCHMARK(BM_ParticlesAtTheBudget)->Unit(benchmark::kMicrosecond);

void BM_VehicleTestFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Log::SetStderrLevel(LogLevel::Warning);
  SdlWindow window;
  WindowSettings settings;
  settings.width = 540;
  settings.height = 1170;
  settings.vsync = false;
  std::string error;
  if (!window.Open(settings, error)) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  const int level = QualitySettings::GetQualityLevel();
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  {
    World world;
    RegisterContent(world);
    world.screen().SetSize(window.letterbox().width(), window.letterbox().height());
    Renderer renderer;
    renderer.StartPictures(540.0f / 450.0f);
    if (!renderer.Init(world)) {
      state.SkipWithError("the renderer's shaders do not build");
      return;
    }
    world.SetRenderHook([&] {
      renderer.Render(world, window.letterbox());
      glFinish();
    });
    world.LoadSceneNow("VehicleTest");
    Time::SetTimeScale(2.0f);
    for (int i = 0; i < 60; ++i)
      world.Step(1.0 / 60.0);
    for (auto _ : state) {
      world.Step(1.0 / 60.0);
      window.Present();
    }
    state.counters["draw_calls"] = renderer.sceneStats().drawCalls;
    state.counters["instances"] = renderer.sceneStats().meshInstances;
    state.counters["vertices"] = renderer.sceneStats().vertices;
  }
  QualitySettings::SetQualityLevel(level);
}
BENCHMARK(BM_VehicleTestFrame)
    ->ArgName("quality")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace
}  // namespace meander

BENCHMARK_MAIN();
