// One write of the settings store as the game makes them, on the disk the data directory is on:
// a whole campaign's store (191 entries) read again under its lock, merged, the old file kept as
// the backup, the new one written, flushed and renamed in. What a stage's clear (half a dozen
// writes) holds the main thread for.
//
//   build/bench/bench_store [--benchmark_min_time=2]
//
// MEANDER_BENCH_DIR names the directory to write in (default: the system's temporary one).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/store/SettingsStore.h"
#include "platform/system/Log.h"

namespace meander {
namespace {

namespace fs = std::filesystem;

void BM_StoreWrite(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Error);
  const char* where = std::getenv("MEANDER_BENCH_DIR");
  const fs::path dir = fs::path(where ? where : fs::temp_directory_path().string()) /
                       ("meander-bench-store-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  SettingsStore::Open(dir.string());
  for (int level = 1; level <= 3; ++level) {
    for (int stage = 1; stage <= 16; ++stage) {
      const std::string at = std::to_string(stage) + "_in_" + std::to_string(level);
      SettingsStore::SetInt("key_is_stage_cleared_" + at, 1);
      if (stage > 1) SettingsStore::SetInt("key_is_stage_unlocked_" + at, 1);
      SettingsStore::SetInt("key_best_share_" + at, 100);
      SettingsStore::SetInt("key_best_stars_" + at, 3);
    }
  }
  SettingsStore::SetInt("key_playing_level", 3);
  int i = 0;
  for (auto _ : state)
    SettingsStore::SetInt("key_playing_stage", ++i % 16 + 1);
  state.counters["entries"] = static_cast<double>(SettingsStore::values().size());
  SettingsStore::OpenInMemory();
  fs::remove_all(dir);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace meander

BENCHMARK_MAIN();
