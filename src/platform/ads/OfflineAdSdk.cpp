#include "platform/ads/OfflineAdSdk.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "platform/ads/AdObject.h"
#include "platform/ads/AdScreenView.h"
#include "platform/ads/AdViewHost.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/MobileAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/system/JobQueue.h"
#include "platform/system/Links.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

namespace meander {

namespace {

// In front of any canvas of the game.
constexpr int kBannerSortingOrder = 30000;
constexpr int kOverlaySortingOrder = 31000;
// The full-screen ad's picture, drawn for a 960 x 2080 card, as large as the smallest safe area
// (1080 x 1920 units) holds it with the countdown below it.
constexpr float kCardScale = 0.82f;
// Real seconds are sums of frame lengths; a little slack keeps 60 frames of 1/60 s at 1 second.
constexpr double kSlack = 1e-9;

const char* kNotReady = "The ad is not ready";
const char* kAnotherShowing = "Another ad is on screen";
const char* kShowFailed = "The ad failed to show";

/// The advertised app's own picture, square, centred at `at` in `parent`; a creative without one
/// shows the frame's empty plate.
void AppPicture(Scene& s, GameObject* parent, const std::string& picture, Vec2 at, float side) {
  if (picture.empty()) return;
  UiBuilder::Picture(s, "imgAdApp", parent, ElementSpec::At(at, {side, side}), picture);
}

}  // namespace

// Everything the SDK keeps; shared with the screen views (which hold it weakly) and worked on by
// its lane of the job queue through `inbox` only.
struct OfflineAdSdk::Core : AdViewHost, MainThreadPoller, std::enable_shared_from_this<Core> {
  // A callback on its way to the game.
  struct Pending {
    const AdObject* key = nullptr;  // callbacks of one ad keep their order
    double dueReal = 0.0;
    std::int64_t dueFrame = 0;
    std::function<void(Core&)> work;
  };
  // What a job made of a load.
  struct Outcome {
    bool filled = false;
    std::string message;
    HouseAd creative;
  };

  Core(World& w, OfflineAdSettings s, JobQueue& queue)
      : world(&w), settings(std::move(s)), jobs(queue), lane(queue.NewLane()) {
    pending.reserve(32);
    blocked.reserve(16);
    inboxScratch.reserve(16);
  }

  // Job side.
  /// Hands `job` to the SDK's lane; it must Hand over exactly one answer, due at `dueReal`.
  void Enqueue(std::function<void()> job, double dueReal);
  void Hand(Pending p);

  // Main thread.
  void Poll() override;
  void DeliverDue();
  void Deliver(Pending& p);
  void Later(std::shared_ptr<AdObject> ad, std::function<void(Core&)> work, double dueReal = 0.0,
             std::int64_t dueFrame = 0);
  /// When a callback meant for `dueReal` reaches the game (late, with AdFault::Late).
  double Due(double dueReal) const {
    if (settings.fault != AdFault::Late) return dueReal;
    return std::max(dueReal, Time::realtimeSinceStartup()) + settings.callbackDelay;
  }
  void EnsureViews();
  void BuildFullScreenView();
  void BuildBannerView(const std::shared_ptr<AdObject>& ad, Handle<GameObject>& slotView);
  void CloseFullScreen();
  void DestroyView(Handle<GameObject>& view);

  // AdViewHost.
  void UpdateView(AdScreenView& view) override;
  void CloseTapped(AdScreenView& view) override;
  void AdTapped(AdScreenView& view) override;
  void ViewDestroyed(AdScreenView& view) override;

  World* world;
  OfflineAdSettings settings;

  // The lane its answers are worked out on, one at a time, and their hand-over.
  JobQueue& jobs;
  const JobQueue::Lane lane;
  mutable std::mutex mutex;
  std::vector<Pending> inbox;    // answers worked out by the jobs, for the main thread
  std::size_t nextCreative = 0;  // the lane's jobs only

  // Main thread.
  struct Outstanding {
    JobQueue::Ticket ticket;
    double dueReal;
  };
  std::deque<Outstanding> outstanding;  // jobs that may not have handed their answer over yet
  std::vector<Pending> pending;
  std::vector<Pending> inboxScratch;
  std::vector<const AdObject*> blocked;
  int initializeCount = 0;
  std::vector<RequestRecord> requests;
  std::string failNextShow;
  bool failNextShowSet = false;
  bool viewsDirty = false;

  struct FullScreen {
    std::shared_ptr<AdObject> ad;
    double shownAt = 0.0;
    bool rewardGranted = false;
    Handle<GameObject> view;
  } full;
  struct BannerSlot {
    std::weak_ptr<AdObject> ad;
    Handle<GameObject> view;
  };
  std::vector<BannerSlot> banners;
};

// ---------------------------------------------------------------------------------------------
// Jobs

void OfflineAdSdk::Core::Enqueue(std::function<void()> job, double dueReal) {
  outstanding.push_back({jobs.PostOnce(std::move(job), lane), dueReal});
}

void OfflineAdSdk::Core::Hand(Pending p) {
  // Raised by a job; the main thread picks it up at the start of a frame.
  std::lock_guard<std::mutex> lock(mutex);
  inbox.push_back(std::move(p));
}

// ---------------------------------------------------------------------------------------------
// Main thread: delivery

void OfflineAdSdk::Core::Later(std::shared_ptr<AdObject> ad, std::function<void(Core&)> work,
                               double dueReal, std::int64_t dueFrame) {
  dueReal = Due(dueReal);
  const AdObject* key = ad.get();
  pending.push_back(
      {key, dueReal, dueFrame, [ad = std::move(ad), work = std::move(work)](Core& c) { work(c); }});
}

void OfflineAdSdk::Core::Deliver(Pending& p) {
  std::function<void(Core&)> work = std::move(p.work);
  work(*this);
}

void OfflineAdSdk::Core::Poll() {
  {
    const double now = Time::realtimeSinceStartup();
    // A worker answers in microseconds, long before an answer is due in real time. Only when
    // frames run faster than real time (headless), or the jobs wait for the frames to run them,
    // can an answer be due before it was handed over; the frame then waits for it (running it,
    // where the queue runs on this thread), so that a run repeats frame for frame.
    while (!outstanding.empty()) {
      const Outstanding next = outstanding.front();
      if (jobs.Done(next.ticket)) {
        outstanding.pop_front();
        continue;
      }
      if (now + kSlack < next.dueReal) break;
      jobs.Wait(next.ticket);
    }
    std::lock_guard<std::mutex> lock(mutex);
    inboxScratch.swap(inbox);
  }
  for (Pending& p : inboxScratch)
    pending.push_back(std::move(p));
  inboxScratch.clear();

  if (viewsDirty) EnsureViews();
  if (pending.empty()) return;
  DeliverDue();
  // A banner that loaded while asked to be on screen appears in this frame.
  if (viewsDirty) EnsureViews();
}

void OfflineAdSdk::Core::DeliverDue() {
  const double now = Time::realtimeSinceStartup();
  const std::int64_t frame = Time::frameCount();
  blocked.clear();
  // Callbacks added while these run wait for the next frame.
  std::size_t limit = pending.size();
  std::size_t i = 0;
  while (i < limit) {
    Pending& p = pending[i];
    bool waiting = std::find(blocked.begin(), blocked.end(), p.key) != blocked.end();
    bool due = now + kSlack >= p.dueReal && frame >= p.dueFrame;
    if (!waiting && due) {
      Pending taken = std::move(p);
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
      --limit;
      Deliver(taken);
    } else {
      // Later callbacks of the same ad wait behind this one.
      if (p.key && !waiting) blocked.push_back(p.key);
      ++i;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Main thread: views

void OfflineAdSdk::Core::DestroyView(Handle<GameObject>& view) {
  if (GameObject* v = view.get()) v->scene().Destroy(v);
  view.reset();
}

void OfflineAdSdk::Core::EnsureViews() {
  viewsDirty = false;
  if (!world->scene()) {
    viewsDirty = true;
    return;
  }
  if (full.ad && !full.view) BuildFullScreenView();
  std::erase_if(banners, [](const BannerSlot& s) {
    auto ad = s.ad.lock();
    return !ad || ad->destroyed();
  });
  for (BannerSlot& slot : banners) {
    auto ad = slot.ad.lock();
    bool wanted = ad->backend.visible && ad->loadState() == AdObject::LoadState::Loaded;
    if (wanted && !slot.view) BuildBannerView(ad, slot.view);
    if (!wanted && slot.view) DestroyView(slot.view);
  }
}

void OfflineAdSdk::Core::BuildFullScreenView() {
  Scene& s = *world->scene();
  AdObject& ad = *full.ad;
  const bool rewarded = ad.format() == AdObject::Format::Rewarded;
  Canvas* canvas = UiBuilder::CreateCanvas(s, "AdOverlay", kOverlaySortingOrder);
  GameObject* root = &canvas->gameObject();
  auto* view = root->AddComponent<AdScreenView>();
  view->host = weak_from_this();
  view->ad = full.ad;
  Handle<AdScreenView> viewHandle = view;

  // Covers the whole screen and so takes every tap that misses the buttons.
  RectTransform* backdrop = UiBuilder::CreateStretched(s, "imgAdBackdrop", root);
  backdrop->gameObject().AddComponent<Image>()->color = Color(0.0f, 0.0f, 0.0f, 0.92f);
  // The rest keeps clear of a notch and the home indicator.
  GameObject* safe = &UiBuilder::CreateSafeArea(s, "safeArea", root)->gameObject();

  // The house ad's picture fills the portrait screen, as much of it as the shortest safe area
  // leaves beside the countdown; the app's name sits on its label plate.
  const std::string& app = ad.backend.creative;
  Button* card =
      UiBuilder::PictureButton(s, "btnAdInstall", safe, ElementSpec::At({0, 40}, {960, 2080}),
                               rewarded ? "ad_video" : "ad_interstitial", {}, [viewHandle] {
                                 if (!viewHandle) return;
                                 if (auto h = viewHandle->host.lock()) h->AdTapped(*viewHandle);
                               });
  GameObject* cardObj = &card->gameObject();
  cardObj->transform().SetLocalScale(Vec3(kCardScale, kCardScale, 1.0f));
  // On the plate the frame leaves for it, above the name.
  AppPicture(s, cardObj, ad.backend.creativePicture, rewarded ? Vec2(0, 335) : Vec2(0, 400),
             rewarded ? 560.0f : 600.0f);
  const Color ink(0.13f, 0.16f, 0.24f, 1.0f);
  Text* title =
      UiBuilder::CreateText(s, "txtAdTitle", cardObj, ElementSpec::At({0, -215}, {820, 120}),
                            app.empty() ? std::string("Advertisement") : app, 84, ink);
  title->font = "bold";
  UiBuilder::CreateText(s, "txtAdBody", cardObj, ElementSpec::At({0, -305}, {820, 70}),
                        rewarded ? "Watch to the end for your reward" : "Tap to get it free", 44,
                        ink);
  Text* countdown = UiBuilder::Label(s, "txtAdCountdown", safe,
                                     ElementSpec::Anchored({0.5f, 0.0f}, {0, 60}, {1000, 90}), "",
                                     48, Color(1.0f, 1.0f, 1.0f, 1.0f));
  view->countdownText = countdown;

  Button* close = UiBuilder::PictureButton(
      s, "btnAdClose", safe, ElementSpec::Anchored({1, 1}, {-40, -40}, {140, 140}, {1, 1}),
      "btn_close", {}, [viewHandle] {
        if (!viewHandle) return;
        if (auto h = viewHandle->host.lock()) h->CloseTapped(*viewHandle);
      });
  view->closeButton = close;
  // An interstitial can be closed only after its delay; UpdateView shows the button then.
  if (!rewarded) close->gameObject().SetActive(false);
  full.view = root;
  UpdateView(*view);
}

void OfflineAdSdk::Core::BuildBannerView(const std::shared_ptr<AdObject>& ad,
                                         Handle<GameObject>& slotView) {
  Scene& s = *world->scene();
  auto* banner = dynamic_cast<BannerView*>(ad.get());
  if (!banner) return;
  const bool rect = banner->size() == AdSize::MediumRectangle;
  Canvas* canvas =
      UiBuilder::CreateCanvas(s, rect ? "AdRectangle" : "AdBanner", kBannerSortingOrder);
  // Banner sizes are density-independent pixels.
  canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  canvas->scaleFactor = world->screen().dpi() / 160.0f;
  canvas->Refresh();
  GameObject* root = &canvas->gameObject();
  auto* view = root->AddComponent<AdScreenView>();
  view->host = weak_from_this();
  view->ad = ad;
  Handle<AdScreenView> viewHandle = view;
  // At the edge of the safe area, clear of a notch and the home indicator.
  GameObject* safe = &UiBuilder::CreateSafeArea(s, "safeArea", root)->gameObject();

  AdDimensions d = AdSizeDimensions(banner->size());
  bool top = banner->position() == AdPosition::Top;
  Vec2 edge = top ? Vec2(0.5f, 1.0f) : Vec2(0.5f, 0.0f);
  const Vec2 size(static_cast<float>(d.width), static_cast<float>(d.height));
  Button* body = UiBuilder::PictureButton(s, rect ? "btnAdRectangle" : "btnAdBanner", safe,
                                          ElementSpec::Anchored(edge, {0, 0}, size, edge),
                                          rect ? "ad_rectangle" : "ad_banner", {}, [viewHandle] {
                                            if (!viewHandle) return;
                                            if (auto h = viewHandle->host.lock())
                                              h->AdTapped(*viewHandle);
                                          });
  const std::string& app = ad->backend.creative;
  // On the plate the frame leaves for it: left of the name bar, or under the stars.
  AppPicture(s, &body->gameObject(), ad->backend.creativePicture,
             rect ? Vec2(-20.0f, -25.0f) : Vec2(-135.0f, 0.0f), rect ? 96.0f : 36.0f);
  // On the picture's name bar: left of the middle, near the top.
  const Vec2 at = rect ? Vec2(-30.0f, 101.0f) : Vec2(-32.0f, 12.0f);
  const Vec2 box = rect ? Vec2(200.0f, 24.0f) : Vec2(130.0f, 16.0f);
  Text* label = UiBuilder::Label(s, "txtAdBanner", &body->gameObject(), ElementSpec::At(at, box),
                                 app.empty() ? std::string("Ad") : "Ad - " + app, rect ? 18 : 12,
                                 Color(1.0f, 1.0f, 1.0f, 1.0f));
  label->font = "bold";
  slotView = root;
}

void OfflineAdSdk::Core::UpdateView(AdScreenView& view) {
  if (!full.ad || view.ad != full.ad) return;
  const double elapsed = Time::realtimeSinceStartup() - full.shownAt;
  const bool rewarded = full.ad->format() == AdObject::Format::Rewarded;
  const double delay = rewarded ? settings.rewardDelay : settings.interstitialCloseDelay;
  const double remaining = delay - elapsed;
  int seconds = remaining > kSlack ? static_cast<int>(std::ceil(remaining - kSlack)) : 0;
  if (rewarded && seconds == 0 && !full.rewardGranted) {
    full.rewardGranted = true;
    // Through the ad's own queue, so it stays between opening and closed.
    Later(full.ad,
          [ad = full.ad, reward = settings.reward](Core&) { ad->RaiseEarnedReward(reward); });
  }
  if (!rewarded && seconds == 0 && view.closeButton &&
      !view.closeButton->gameObject().activeSelf()) {
    view.closeButton->gameObject().SetActive(true);
  }
  if (seconds != view.shownSeconds && view.countdownText) {
    view.shownSeconds = seconds;
    std::string text;
    if (rewarded) {
      text = seconds > 0 ? "Reward in " + std::to_string(seconds) : "Reward earned";
    } else if (seconds > 0) {
      text = "You can close this ad in " + std::to_string(seconds);
    }
    view.countdownText->text = std::move(text);
  }
}

void OfflineAdSdk::Core::CloseFullScreen() {
  std::shared_ptr<AdObject> ad = std::move(full.ad);
  DestroyView(full.view);
  full = FullScreen{};
  if (ad) Later(ad, [ad](Core&) { ad->RaiseClosed(); });
}

void OfflineAdSdk::Core::CloseTapped(AdScreenView& view) {
  if (full.ad && view.ad == full.ad) CloseFullScreen();
}

void OfflineAdSdk::Core::AdTapped(AdScreenView& view) {
  std::shared_ptr<AdObject> ad = view.ad;
  if (!ad || ad->destroyed()) return;
  if (!ad->backend.creativeLink.empty()) Links::Open(ad->backend.creativeLink);
  Later(ad, [ad](Core&) { ad->RaiseLeavingApplication(); });
}

void OfflineAdSdk::Core::ViewDestroyed(AdScreenView& /*view*/) {
  // Closed or hidden views are wanted no more; a view whose scene ended under it is built again
  // in the next scene at the start of the next frame.
  viewsDirty = true;
}

// ---------------------------------------------------------------------------------------------
// OfflineAdSdk

OfflineAdSdk::OfflineAdSdk(World& world, OfflineAdSettings settings, JobQueue& jobs)
    : core_(std::make_shared<Core>(world, std::move(settings), jobs)) {
  Core* c = core_.get();
  world.mainThread().AddPoller(c);
  MobileAds::SetBackend(this);
}

OfflineAdSdk::~OfflineAdSdk() {
  if (MobileAds::Backend() == this) MobileAds::SetBackend(nullptr);
  core_->world->mainThread().RemovePoller(core_.get());
  // Its jobs know the core by address: they all end before it does.
  core_->jobs.WaitLane(core_->lane);
}

void OfflineAdSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  Core* c = core_.get();
  ++c->initializeCount;
  c->Enqueue(
      [c, done = std::move(onComplete)]() mutable {
        c->Hand({nullptr, 0.0, 0, [done = std::move(done)](Core&) {
                   if (done) done(InitializationStatus{true});
                 }});
      },
      c->Due(Time::realtimeSinceStartup()));
}

void OfflineAdSdk::Load(const std::shared_ptr<AdObject>& ad, const AdRequest& request) {
  Core* c = core_.get();
  c->requests.push_back({ad->placementName(), ad->adUnitId(), request.testDevices});
  if (ad->format() == AdObject::Format::Banner ||
      ad->format() == AdObject::Format::MediumRectangle) {
    auto known = std::find_if(c->banners.begin(), c->banners.end(),
                              [&ad](const Core::BannerSlot& s) { return s.ad.lock() == ad; });
    if (known == c->banners.end()) c->banners.push_back({ad, {}});
  }
  const AdsMode mode = c->settings.mode;
  const double due =
      c->Due(Time::realtimeSinceStartup() + (mode == AdsMode::Off ? 0.0 : c->settings.loadLatency));
  const std::uint64_t generation = ad->backend.generation;
  std::string unit = ad->adUnitId();
  // The job takes the ad only to hand it back with the answer: it is released on the main
  // thread, never on a worker.
  c->Enqueue(
      [c, ad, generation, mode, due, unit = std::move(unit)]() mutable {
        Core::Outcome o;
        if (mode == AdsMode::Off) {
          o.message = "Ads are switched off";
        } else if (unit.empty()) {
          o.message = "No ad unit id";
        } else if (mode == AdsMode::NoFill) {
          o.message = "No fill";
        } else {
          o.filled = true;
          if (!c->settings.houseAds.empty()) {
            o.creative = c->settings.houseAds[c->nextCreative++ % c->settings.houseAds.size()];
          }
        }
        const AdObject* key = ad.get();
        c->Hand({key, due, 0, [ad = std::move(ad), generation, o = std::move(o)](Core& core) {
                   // A newer load or a destroy makes this answer moot.
                   if (ad->destroyed() || ad->backend.generation != generation) return;
                   if (o.filled) {
                     ad->backend.loadState = AdObject::LoadState::Loaded;
                     ad->backend.creative = o.creative.app;
                     ad->backend.creativeLink = o.creative.link;
                     ad->backend.creativePicture = o.creative.picture;
                     core.viewsDirty = true;
                     ad->RaiseLoaded();
                   } else {
                     ad->backend.loadState = AdObject::LoadState::Failed;
                     ad->RaiseFailedToLoad(o.message);
                   }
                 }});
      },
      due);
}

void OfflineAdSdk::SetBannerVisible(const std::shared_ptr<AdObject>& ad, bool /*visible*/) {
  Core* c = core_.get();
  auto known = std::find_if(c->banners.begin(), c->banners.end(),
                            [&ad](const Core::BannerSlot& s) { return s.ad.lock() == ad; });
  if (known == c->banners.end()) c->banners.push_back({ad, {}});
  // At once, so a banner hidden right after its request is never drawn.
  c->EnsureViews();
}

bool OfflineAdSdk::ShowFullScreen(const std::shared_ptr<AdObject>& ad) {
  Core* c = core_.get();
  std::string failure;
  if (c->failNextShowSet) {
    failure = std::move(c->failNextShow);
    c->failNextShowSet = false;
  } else if (c->settings.fault == AdFault::FailShow) {
    failure = kShowFailed;
  } else if (ad->loadState() != AdObject::LoadState::Loaded) {
    failure = kNotReady;
  } else if (c->full.ad) {
    failure = kAnotherShowing;
  }
  if (!failure.empty()) {
    c->Later(ad, [ad, failure](Core&) { ad->RaiseFailedToShow(failure); });
    return false;
  }
  ad->backend.loadState = AdObject::LoadState::None;  // an ad is shown once
  c->full = Core::FullScreen{};
  c->full.ad = ad;
  c->full.shownAt = Time::realtimeSinceStartup();
  if (c->world->scene()) {
    c->BuildFullScreenView();
  } else {
    c->viewsDirty = true;
  }
  c->Later(
      ad, [ad](Core&) { ad->RaiseOpening(); }, 0.0,
      Time::frameCount() + std::max(c->settings.openingDelayFrames, 1));
  // Gone before anyone could look at it; the closing follows the opening.
  if (c->settings.fault == AdFault::CloseAtOnce) c->CloseFullScreen();
  return true;
}

void OfflineAdSdk::Destroy(AdObject& ad) {
  Core* c = core_.get();
  if (c->full.ad.get() == &ad) {
    c->DestroyView(c->full.view);
    c->full = Core::FullScreen{};
  }
  for (Core::BannerSlot& slot : c->banners) {
    auto a = slot.ad.lock();
    if (!a || a.get() == &ad) c->DestroyView(slot.view);
  }
  std::erase_if(c->banners, [&ad](const Core::BannerSlot& s) {
    auto a = s.ad.lock();
    return !a || a.get() == &ad;
  });
}

void OfflineAdSdk::SetMode(AdsMode mode) {
  core_->settings.mode = mode;
}

AdsMode OfflineAdSdk::mode() const {
  return core_->settings.mode;
}

void OfflineAdSdk::SetFault(AdFault fault) {
  core_->settings.fault = fault;
}

void OfflineAdSdk::SetLoadLatency(double seconds) {
  core_->settings.loadLatency = std::max(seconds, 0.0);
}

void OfflineAdSdk::SetReward(Reward reward) {
  core_->settings.reward = std::move(reward);
}

void OfflineAdSdk::FailNextShow(std::string message) {
  core_->failNextShow = message.empty() ? std::string(kShowFailed) : std::move(message);
  core_->failNextShowSet = true;
}

void OfflineAdSdk::WaitForWorker() {
  core_->jobs.WaitLane(core_->lane);
}

int OfflineAdSdk::initializeCount() const {
  return core_->initializeCount;
}

const std::vector<OfflineAdSdk::RequestRecord>& OfflineAdSdk::requests() const {
  return core_->requests;
}

const AdObject* OfflineAdSdk::fullScreenAd() const {
  return core_->full.ad.get();
}

std::size_t OfflineAdSdk::pendingCallbacks() const {
  std::lock_guard<std::mutex> lock(core_->mutex);
  return core_->pending.size() + core_->inbox.size();
}

}  // namespace meander
