#include "content/audio/SoundRenderer.h"

#include <vector>

#include "content/audio/GameSounds.h"
#include "platform/audio/ClipBank.h"

namespace meander {

namespace {

using Clock = std::chrono::steady_clock;

// How often a start-up held back asks again whether it may begin.
constexpr auto kStartPoll = std::chrono::milliseconds(5);

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

SoundRenderer::SoundRenderer(std::shared_ptr<ClipBank> bank,
                             std::function<void(const Report&)> ready, Made made, JobQueue& jobs,
                             StartWhen startWhen)
    : bank_(std::move(bank)),
      onReady_(std::move(ready)),
      onMade_(std::move(made)),
      jobs_(jobs),
      startWhen_(std::move(startWhen)),
      lane_(jobs.NewLane()) {
  // The title plays first, before any source can ask for it. Asked for before this is the
  // bank's maker, so the start-up job makes it rather than a request's job of its own.
  bank_->Request(GameSounds::kTitleMusic);
  bank_->SetMaker([this](const std::string& name) { Ask(name); });
  jobs_.Post([this] { return StartUpStep(); }, lane_);
}

SoundRenderer::~SoundRenderer() {
  bank_->SetMaker({});
  stopping_.store(true);
  jobs_.CancelLane(lane_);
  // A held-back start-up step under way above may have posted its next try meanwhile.
  jobs_.CancelLane(lane_);
  if (!reported_.exchange(true)) {
    report_.stopped = true;
    if (onReady_) onReady_(report_);
  }
}

void SoundRenderer::Ask(const std::string& name) {
  auto making = std::make_shared<Making>();
  making->name = name;
  jobs_.Post([this, making] { return MakeStep(*making); }, lane_);
}

bool SoundRenderer::MakeStep(Making& making) {
  // Withdrawn (before it began or since its last step), there already, or not one of the
  // game's clips: the rest of its steps would be thrown away.
  if (!GameSounds::Clip(making.name) || !bank_->IsRequested(making.name)) return false;
  if (!making.maker) making.maker.emplace(making.name);
  const auto start = Clock::now();
  const bool more = making.maker->Step();
  making.ms += MsSince(start);
  if (more) return true;
  auto pcm = std::make_shared<const PcmBuffer>(making.maker->Take());
  making.maker.reset();
  madeCount_.fetch_add(1);
  // A request withdrawn during the last step leaves it unwanted: it goes with `pcm`.
  making.delivered = bank_->Deliver(making.name, std::move(pcm));
  if (making.delivered && onMade_) onMade_(making.name, making.ms);
  return false;
}

bool SoundRenderer::StartUpStep() {
  if (stopping_.load()) return false;
  if (!titleMade_ && !title_ && startWhen_ && !startWhen_()) {
    // Asked again a little later as a job of its own: a step that came straight back would keep
    // a worker spinning, or fill a main-thread queue's whole budget.
    jobs_.Post([this] { return StartUpStep(); }, lane_, Clock::now() + kStartPoll);
    return false;
  }
  if (!titleMade_) {
    if (!title_) {
      start_ = Clock::now();
      title_.emplace();
      title_->name = GameSounds::kTitleMusic;
    }
    if (MakeStep(*title_)) return true;
    if (title_->delivered) ++report_.clips;
    title_.reset();
    titleMade_ = true;
    report_.titleMs = MsSince(start_);
    return true;
  }
  const std::vector<std::string>& names = GameSounds::Names();
  while (nextName_ < names.size() && GameSounds::Clip(names[nextName_])->isMusic)
    ++nextName_;
  if (nextName_ < names.size()) {
    const std::string& name = names[nextName_++];
    bank_->Add(name, std::make_shared<const PcmBuffer>(GameSounds::Render(name)));
    madeCount_.fetch_add(1);
    ++report_.clips;
    return true;
  }
  report_.readyMs = MsSince(start_);
  if (!reported_.exchange(true) && onReady_) onReady_(report_);
  ready_.store(true);
  return false;
}

}  // namespace meander
