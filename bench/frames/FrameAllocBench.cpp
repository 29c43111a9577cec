// Heap allocations per frame while the autopilot plays whole stages headless, counted by a hook:
// this program replaces the global operator new and delete, through which Bullet's allocator also
// reaches the heap, and counts what the main thread allocates inside World::Step (the autopilot's
// own look and plan, which no player's game runs, is left out).
//
//   build/bench/bench_frames                    figures per stage
//   build/bench/bench_frames --alloc_sites      also where the quiet play frames allocate
//
// Frames are told apart by the trace: a frame with an event (something made from a template or
// destroyed, a sound started, a state of the play screen, a stored value) may allocate, and so
// may the frame after a spawn or destroy, in which the new objects start and join the physics
// world. Every other frame of play, from the car's start to the end of the run, is a quiet frame
// and should allocate nothing. Counters:
//   play_frames, quiet_frames       frames of play, and the quiet ones among them
//   quiet_allocs                    allocations in all quiet frames together (the goal is 0)
//   quiet_allocs_bullet             of those, made for Bullet (its allocator asking for room)
//   quiet_frames_allocating         quiet frames with at least one allocation
//   allocs_per_event_frame          the average of the other frames of play
//   allocs_per_frame_all            the average over every frame of the run, start-up included

#include <benchmark/benchmark.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Autopilot.h"
#include "content/ContentRegistry.h"
#include "menus/PauseMenu.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsAllocator.h"
#include "platform/resources/Resources.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/system/Trace.h"
#include "platform/time/Time.h"
#include "platform/ui/UiLayer.h"
#include "state/GameController.h"
#include "state/StageData.h"

namespace {

// The hook's state: counted only on the thread that asked, only while it asks.
thread_local bool t_counting = false;
thread_local long t_allocs = 0;
bool g_sites = false;
constexpr int kDepth = 14;
struct Site {
  void* frames[kDepth];
  int depth;
};
thread_local Site* t_siteBuffer = nullptr;  // room for the sites of one frame
thread_local int t_siteCount = 0;
constexpr int kSitesPerFrame = 64;

void Count() {
  if (!t_counting) return;
  ++t_allocs;
  if (g_sites && t_siteBuffer && t_siteCount < kSitesPerFrame) {
    t_counting = false;  // backtrace may allocate on its first call
    Site& s = t_siteBuffer[t_siteCount++];
    s.depth = backtrace(s.frames, kDepth);
    t_counting = true;
  }
}

void* Allocate(std::size_t n) {
  Count();
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void* AllocateAligned(std::size_t n, std::size_t alignment) {
  Count();
  void* p = nullptr;
  if (posix_memalign(&p, std::max(alignment, sizeof(void*)), n ? n : 1) != 0) {
    throw std::bad_alloc();
  }
  return p;
}

}  // namespace

void* operator new(std::size_t n) {
  return Allocate(n);
}
void* operator new[](std::size_t n) {
  return Allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return AllocateAligned(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return AllocateAligned(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace meander {
namespace {

struct Frames {
  std::vector<long> allocs;  // per frame, index = frame number - 1
  std::vector<long> bullet;
  std::vector<std::vector<Site>> sites;
};

void BM_FrameAllocations(benchmark::State& state) {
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
  const std::string tracePath =
      (std::filesystem::temp_directory_path() /
       ("meander-frames-" + std::to_string(level) + "-" + std::to_string(stage) + ".jsonl"))
          .string();
  Frames frames;
  for (auto _ : state) {
    SettingsStore::OpenInMemory();
    Random::Seed(1);
    GameController::GetInstance()->SetPlayingLevel(level);
    GameController::GetInstance()->SetPlayingStage(stage);
    Trace::Open(tracePath);
    {
      World world;
      RegisterContent(world);
      Time::SetTimeScale(2.0f);
      Autopilot autopilot(world, AutopilotPlan::OneStage());
      world.SetSceneLoadedHook([&autopilot](Scene& s) {
        s.System<UiLayer>();
        autopilot.OnSceneLoaded(s);
      });
      world.SetFrameBeginHook([&autopilot] {
        const bool was = t_counting;
        t_counting = false;
        autopilot.BeginFrame();
        t_counting = was;
      });
      world.LoadSceneNow(record->background);
      std::vector<Site> buffer(kSitesPerFrame);
      for (long n = 0; n < 36000 && !world.quitRequested(); ++n) {
        t_allocs = 0;
        const long bulletBefore = PhysicsAllocator::stats().heapRequests;
        t_siteCount = 0;
        t_siteBuffer = buffer.data();
        t_counting = true;
        world.Step(1.0 / 60.0);
        t_counting = false;
        frames.allocs.push_back(t_allocs);
        frames.bullet.push_back(PhysicsAllocator::stats().heapRequests - bulletBefore);
        if (g_sites) frames.sites.emplace_back(buffer.begin(), buffer.begin() + t_siteCount);
        auto* menu = world.scene()->FindFirst<PauseMenu>();
        if (menu && menu->isFinished() && Time::timeScale() == 0.0f) break;
      }
    }
    Trace::Close();
  }

  // Which frames made or destroyed something, and when play ran.
  std::set<long> eventFrames;
  long playFrom = -1;
  long playTo = static_cast<long>(frames.allocs.size());
  FILE* f = std::fopen(tracePath.c_str(), "r");
  if (f) {
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_discarded()) continue;
      const long frame = j.value("frame", 0L);
      const std::string event = j.value("event", "");
      // What is made or destroyed joins the physics world and starts in the next frame.
      eventFrames.insert(frame);
      if (event == "spawn" || event == "destroy") eventFrames.insert(frame + 1);
      if (event == "play_state" && j.value("state", "") == "STARTED_GAME" && playFrom < 0) {
        playFrom = frame;
      }
      if (event == "finish") playTo = frame;
    }
    std::fclose(f);
  }
  std::filesystem::remove(tracePath);

  long total = 0, quietFrames = 0, quietAllocs = 0, quietAllocating = 0, eventAllocs = 0;
  long quietBullet = 0;
  long playFrames = 0, eventFramesInPlay = 0;
  std::map<std::string, long> sites;
  for (std::size_t i = 0; i < frames.allocs.size(); ++i) {
    const long frame = static_cast<long>(i) + 1;
    const long n = frames.allocs[i];
    total += n;
    if (playFrom < 0 || frame <= playFrom || frame > playTo) continue;
    ++playFrames;
    if (eventFrames.count(frame)) {
      ++eventFramesInPlay;
      eventAllocs += n;
      continue;
    }
    ++quietFrames;
    quietAllocs += n;
    quietBullet += frames.bullet[i];
    quietAllocating += n > 0 ? 1 : 0;
    if (g_sites) {
      for (const Site& s : frames.sites[i]) {
        char** names = backtrace_symbols(s.frames, s.depth);
        std::string key;
        for (int k = 2; k < s.depth && names; ++k)
          key += std::string("    ") + names[k] + "\n";
        std::free(names);
        ++sites[key];
      }
    }
  }
  state.counters["play_frames"] = static_cast<double>(playFrames);
  state.counters["quiet_frames"] = static_cast<double>(quietFrames);
  state.counters["quiet_allocs"] = static_cast<double>(quietAllocs);
  state.counters["quiet_frames_allocating"] = static_cast<double>(quietAllocating);
  state.counters["quiet_allocs_bullet"] = static_cast<double>(quietBullet);
  state.counters["allocs_per_event_frame"] =
      eventFramesInPlay ? static_cast<double>(eventAllocs) / eventFramesInPlay : 0.0;
  state.counters["allocs_per_frame_all"] =
      frames.allocs.empty() ? 0.0 : static_cast<double>(total) / frames.allocs.size();
  if (g_sites) {
    std::vector<std::pair<long, std::string>> sorted;
    for (const auto& [key, n] : sites)
      sorted.push_back({n, key});
    std::sort(sorted.rbegin(), sorted.rend());
    for (const auto& [n, key] : sorted)
      std::fprintf(stderr, "%ld allocations in quiet frames at:\n%s\n", n, key.c_str());
  }
}

BENCHMARK(BM_FrameAllocations)
    ->ArgNames({"level", "stage"})
    ->Args({1, 1})
    ->Args({2, 8})
    ->Args({3, 16})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace meander

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--alloc_sites") == 0) {
      g_sites = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
