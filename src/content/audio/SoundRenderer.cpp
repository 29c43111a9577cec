#include "content/audio/SoundRenderer.h"

#include <chrono>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "content/audio/GameSounds.h"
#include "platform/audio/ClipBank.h"

namespace meander {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

SoundRenderer::SoundRenderer(std::shared_ptr<ClipBank> bank,
                             std::function<void(const Report&)> ready, Made made)
    : bank_(std::move(bank)), onReady_(std::move(ready)), onMade_(std::move(made)) {
  bank_->SetMaker([this](const std::string& name) { Ask(name); });
  // The title plays first, before any source can ask for it.
  bank_->Request(GameSounds::kTitleMusic);
  thread_ = std::thread([this] { Run(); });
}

SoundRenderer::~SoundRenderer() {
  bank_->SetMaker({});
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stopping_.store(true);
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SoundRenderer::Ask(const std::string& name) {
  {
    std::lock_guard lock(mutex_);
    asked_.push_back(name);
  }
  wake_.notify_one();
}

bool SoundRenderer::MakeRequested(const std::string& name) {
  // Withdrawn, there already, or not one of the game's clips.
  if (!GameSounds::Clip(name) || !bank_->IsRequested(name)) return false;
  const auto start = Clock::now();
  auto pcm = std::make_shared<const PcmBuffer>(GameSounds::Render(name));
  const double ms = MsSince(start);
  madeCount_.fetch_add(1);
  // A request withdrawn while the clip was made leaves it unwanted: it goes with `pcm`.
  if (!bank_->Deliver(name, std::move(pcm))) return false;
  if (onMade_) onMade_(name, ms);
  return true;
}

void SoundRenderer::Run() {
#ifdef __linux__
  // Below the game's own threads: on a two-core phone or CI machine the frame loop and the
  // mixer come first, the clips can wait a little.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
#endif
  const auto start = Clock::now();
  Report report;
  if (MakeRequested(GameSounds::kTitleMusic)) ++report.clips;
  report.titleMs = MsSince(start);
  for (const std::string& name : GameSounds::Names()) {
    if (stopping_.load()) {
      report.stopped = true;
      break;
    }
    if (GameSounds::Clip(name)->isMusic) continue;
    bank_->Add(name, std::make_shared<const PcmBuffer>(GameSounds::Render(name)));
    madeCount_.fetch_add(1);
    ++report.clips;
  }
  report.readyMs = MsSince(start);
  if (onReady_) onReady_(report);
  ready_.store(!report.stopped);
  for (;;) {
    std::string name;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || !asked_.empty(); });
      if (stop_) return;
      name = std::move(asked_.front());
      asked_.pop_front();
    }
    MakeRequested(name);
  }
}

}  // namespace meander
