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

SoundRenderer::SoundRenderer(std::shared_ptr<ClipBank> bank,
                             std::function<void(const Report&)> finished)
    : bank_(std::move(bank)), finished_(std::move(finished)) {
  thread_ = std::thread([this] { Run(); });
}

SoundRenderer::~SoundRenderer() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

void SoundRenderer::Run() {
#ifdef __linux__
  // Below the game's own threads: on a two-core phone or CI machine the frame loop and the
  // mixer come first, the clips can wait a little.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
#endif
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto since = [&] {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  Report report;
  for (const std::string& name : GameSounds::Names()) {
    if (stop_.load()) {
      report.stopped = true;
      break;
    }
    bank_->Add(name, std::make_shared<const PcmBuffer>(GameSounds::Render(name)));
    ++report.clips;
    if (name == GameSounds::kTitleMusic) report.titleMs = since();
  }
  report.allMs = since();
  if (finished_) finished_(report);
  done_.store(true);
}

}  // namespace meander
