// The offline advertising SDK: answers worked out on its worker reach the game only on the main
// thread after the load latency, full-screen ads are an overlay that takes every tap and survives
// scene changes, banners are drawn at the bottom while shown and loaded.

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/system/JobQueue.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuilder.h"
#include "support/AdTestWorld.h"

namespace meander::test {
namespace {

class OfflineAdSdkTest : public AdWorldTest {
 protected:
  OfflineAdSdkTest() : AdWorldTest(AdsMode::Fill, 0.5) {}

  std::shared_ptr<InterstitialAd> Interstitial(std::vector<std::string>& events) {
    auto ad = std::make_shared<InterstitialAd>("unit-interstitial");
    auto note = [&events](const char* what) {
      return [&events, what](const AdObject&, const auto&) { events.push_back(what); };
    };
    ad->OnAdLoaded.Add(note("loaded"));
    ad->OnAdFailedToLoad.Add([&events](const AdObject&, const AdFailedToLoadEventArgs& e) {
      events.push_back("failed: " + e.message);
    });
    ad->OnAdOpening.Add(note("opening"));
    ad->OnAdClosed.Add(note("closed"));
    ad->OnAdLeavingApplication.Add(note("left"));
    return ad;
  }
  std::shared_ptr<RewardedAd> Rewarded(std::vector<std::string>& events) {
    auto ad = std::make_shared<RewardedAd>("unit-rewarded");
    auto note = [&events](const char* what) {
      return [&events, what](const AdObject&, const auto&) { events.push_back(what); };
    };
    ad->OnAdLoaded.Add(note("loaded"));
    ad->OnAdOpening.Add(note("opening"));
    ad->OnAdFailedToShow.Add([&events](const AdObject&, const AdErrorEventArgs& e) {
      events.push_back("show failed: " + e.message);
    });
    ad->OnUserEarnedReward.Add([&events](const AdObject&, const Reward& r) {
      events.push_back("earned " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
    });
    ad->OnAdClosed.Add(note("closed"));
    return ad;
  }
  static AdRequest Request() {
    AdRequest r;
    for (const std::string& d : TestDevices())
      r.AddTestDevice(d);
    return r;
  }
};

TEST_F(OfflineAdSdkTest, WorkerAnswersReachSubscribersOnlyOnTheMainThreadAfterTheLatency) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> threads;
  std::vector<std::int64_t> frames;
  auto ad = std::make_shared<InterstitialAd>("unit-interstitial");
  ad->OnAdLoaded.Add([&](const AdObject&, const EventArgs&) {
    threads.push_back(std::this_thread::get_id());
    frames.push_back(Time::frameCount());
  });
  ad->LoadAd(Request());
  sdk->WaitForWorker();          // the answer is worked out and raised on the worker ...
  EXPECT_TRUE(threads.empty());  // ... but no subscriber has heard of it
  EXPECT_FALSE(ad->IsLoaded());
  Step(29);
  EXPECT_TRUE(threads.empty());
  Step();  // 0.5 real seconds
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads[0], mainThread);
  EXPECT_EQ(frames[0], 30);
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(sdk->requests().back().testDevices, TestDevices());
}

TEST_F(OfflineAdSdkTest, OnAMainThreadQueueAnswersComeAtTheSameFramesAndInOrder) {
  JobQueue jobs(JobQueue::Mode::MainThread);
  OfflineAdSettings settings = OfflineAdSettings::FromConfig(AdsMode::Fill);
  settings.loadLatency = 0.5;
  sdk = std::make_unique<OfflineAdSdk>(world, settings, jobs);
  std::vector<std::string> events;
  std::vector<std::int64_t> frames;
  auto first = Interstitial(events);
  auto second = Rewarded(events);
  std::vector<int> order;
  first->OnAdLoaded.Add([&](const AdObject&, const EventArgs&) {
    order.push_back(1);
    frames.push_back(Time::frameCount());
  });
  second->OnAdLoaded.Add([&](const AdObject&, const EventArgs&) { order.push_back(2); });
  first->LoadAd(Request());
  second->LoadAd(Request());
  // Nothing pumps the queue here: the frame that needs an answer works it out itself.
  EXPECT_EQ(jobs.pending(), 2u);
  Step(29);
  EXPECT_TRUE(events.empty());
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "loaded"}));
  EXPECT_EQ(frames, std::vector<std::int64_t>{30});
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(jobs.pending(), 0u);
  // Gone with an answer still to work out: the queue keeps nothing of it.
  first->LoadAd(Request());
  sdk.reset();
  EXPECT_EQ(jobs.pending(), 0u);
}

TEST_F(OfflineAdSdkTest, ModeDecidesWhatALoadComesToAndWhen) {
  struct Case {
    AdsMode mode;
    std::string unit;
    std::string outcome;
    int frames;
  };
  const Case cases[] = {
      {AdsMode::Fill, "unit-interstitial", "loaded", 30},
      {AdsMode::NoFill, "unit-interstitial", "failed: No fill", 30},
      {AdsMode::Off, "unit-interstitial", "failed: Ads are switched off", 1},
      {AdsMode::Fill, "", "failed: No ad unit id", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    sdk->SetMode(c.mode);
    std::vector<std::string> events;
    auto ad = std::make_shared<InterstitialAd>(c.unit);
    ad->OnAdLoaded.Add([&](const AdObject&, const EventArgs&) { events.push_back("loaded"); });
    ad->OnAdFailedToLoad.Add([&](const AdObject&, const AdFailedToLoadEventArgs& e) {
      events.push_back("failed: " + e.message);
    });
    ad->LoadAd(Request());
    Step(c.frames - 1);
    EXPECT_TRUE(events.empty());
    Step();
    EXPECT_EQ(events, std::vector<std::string>{c.outcome});
    EXPECT_EQ(ad->IsLoaded(), c.outcome == "loaded");
  }
}

TEST_F(OfflineAdSdkTest, InterstitialIsAnOverlayThatTakesEveryTapAndClosesAfterItsDelay) {
  // A game button under the overlay.
  Canvas* canvas = UiBuilder::CreateCanvas(scene(), "Canvas");
  int gameTaps = 0;
  UiBuilder::CreateButton(scene(), "btnGame", &canvas->gameObject(), {}, "Game")
      ->onClick.Add([&gameTaps] { ++gameTaps; });
  std::vector<std::string> events;
  auto ad = Interstitial(events);
  ad->LoadAd(Request());
  ASSERT_TRUE(StepUntil([&] { return ad->IsLoaded(); }));
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());  // shown once
  ASSERT_NE(Find("AdOverlay"), nullptr);
  EXPECT_EQ(Find("btnAdClose"), nullptr);  // not yet closable
  Step(2);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));

  Tap("btnGame");
  EXPECT_EQ(gameTaps, 0);
  EXPECT_TRUE(logs.Contains("tap on \"btnGame\": covered by"));
  StepSeconds(1.5);
  EXPECT_EQ(Find("btnAdClose"), nullptr);
  StepSeconds(0.5);
  ASSERT_NE(Find("btnAdClose"), nullptr);

  Tap("btnAdInstall");  // the ad itself: its store link, the player leaves the app
  Tap("btnAdClose");
  EXPECT_EQ(Find("AdOverlay"), nullptr);
  EXPECT_EQ(events.back(), "left");
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "left", "closed"}));
  Tap("btnGame");
  EXPECT_EQ(gameTaps, 1);
}

TEST_F(OfflineAdSdkTest, RewardedVideoGrantsItsRewardAfterTheCountdownUnlessClosedEarly) {
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "closed early");
    std::vector<std::string> events;
    auto ad = Rewarded(events);
    ad->LoadAd(Request());
    ASSERT_TRUE(StepUntil([&] { return ad->IsLoaded(); }));
    ad->Show();
    ASSERT_NE(Find("btnAdClose"), nullptr);  // a video can be closed at any time
    StepSeconds(watched ? 5.0 : 4.9);
    Tap("btnAdClose");
    Step();
    std::vector<std::string> expected = {"loaded", "opening"};
    if (watched) expected.push_back("earned 1 skip");
    expected.push_back("closed");
    EXPECT_EQ(events, expected);
  }
}

TEST_F(OfflineAdSdkTest, ShowingAVideoThatIsNotReadyReportsFailedToShow) {
  std::vector<std::string> events;
  auto ad = Rewarded(events);
  ad->Show();
  Step();
  ad->LoadAd(Request());
  ASSERT_TRUE(StepUntil([&] { return ad->IsLoaded(); }));
  sdk->FailNextShow("Internal error");
  ad->Show();
  Step();
  EXPECT_EQ(Find("AdOverlay"), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"show failed: The ad is not ready", "loaded",
                                              "show failed: Internal error"}));
}

TEST_F(OfflineAdSdkTest, OverlaySurvivesASceneChangeAndKeepsItsCountdown) {
  world.scenes().Register("Next", [](Scene& s) { s.CreateObject("NextRoot"); });
  std::vector<std::string> events;
  auto ad = Rewarded(events);
  ad->LoadAd(Request());
  ASSERT_TRUE(StepUntil([&] { return ad->IsLoaded(); }));
  ad->Show();
  StepSeconds(3.0);
  world.LoadScene("Next");
  Step();  // the scene is replaced at the end of this frame ...
  ASSERT_NE(Find("NextRoot"), nullptr);
  Step();  // ... and the overlay is there again at the start of the next
  ASSERT_NE(Find("AdOverlay"), nullptr);
  StepSeconds(2.0);
  Tap("btnAdClose");
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "earned 1 skip", "closed"}));
  EXPECT_EQ(Find("AdOverlay"), nullptr);
}

TEST_F(OfflineAdSdkTest, BannerIsDrawnAtTheBottomOnlyWhileShownAndLoaded) {
  auto banner = std::make_shared<BannerView>("unit-banner", AdSize::Banner, AdPosition::Bottom);
  auto hidden =
      std::make_shared<BannerView>("unit-rectangle", AdSize::MediumRectangle, AdPosition::Bottom);
  banner->LoadAd(Request());
  hidden->LoadAd(Request());
  hidden->Hide();
  Step();
  EXPECT_EQ(Find("btnAdBanner"), nullptr);  // not loaded yet
  StepSeconds(0.5);
  ASSERT_NE(Find("btnAdBanner"), nullptr);  // a new banner view shows once loaded
  EXPECT_EQ(Find("btnAdRectangle"), nullptr);

  auto* rect = Find("btnAdBanner")->GetComponent<RectTransform>();
  Vec3 c[4];
  rect->GetWorldCorners(c);
  float px = world.screen().dpi() / 160.0f;
  EXPECT_NEAR(c[0].y, 0.0f, 1e-3f);
  EXPECT_NEAR(c[3].x - c[0].x, 320.0f * px, 1e-2f);
  EXPECT_NEAR((c[0].x + c[3].x) / 2, world.screen().width() / 2.0f, 1e-2f);

  banner->Hide();
  EXPECT_EQ(Find("btnAdBanner"), nullptr);
  hidden->Show();
  EXPECT_NE(Find("btnAdRectangle"), nullptr);
  hidden->Destroy();
  EXPECT_EQ(Find("btnAdRectangle"), nullptr);

  sdk->SetMode(AdsMode::NoFill);
  auto failed = std::make_shared<BannerView>("unit-banner", AdSize::Banner, AdPosition::Bottom);
  banner->Destroy();
  failed->LoadAd(Request());
  failed->Show();
  StepSeconds(1.0);
  EXPECT_EQ(Find("btnAdBanner"), nullptr);
}

// The faults of SDKs in the field, on an interstitial and a video: what each callback comes to,
// in order, and the frame it arrives in (the load latency is 0.5 s, 30 frames).
TEST_F(OfflineAdSdkTest, FaultsFailTheShowCloseAtOnceOrHoldEveryCallbackBack) {
  struct Case {
    AdFault fault;
    bool rewarded;
    std::vector<std::string> events;
    int loadedAt;  // frames after the request
    int tapAt;     // frames after the show at which the close is tapped, or -1
    int closedAt;  // frames after the show, or -1
  };
  const Case cases[] = {
      {AdFault::FailShow, false, {"loaded"}, 30, -1, -1},
      {AdFault::FailShow, true, {"loaded", "show failed: The ad failed to show"}, 30, -1, -1},
      {AdFault::CloseAtOnce, false, {"loaded", "opening", "closed"}, 30, -1, 2},
      {AdFault::CloseAtOnce, true, {"loaded", "opening", "closed"}, 30, -1, 2},
      // Each callback is held back by 3 s (180 frames): the closing comes 3 s after the frame
      // of the tap.
      {AdFault::Late, false, {"loaded", "opening", "closed"}, 210, 150, 150 + 1 + 180},
      {AdFault::Late,
       true,
       {"loaded", "opening", "earned 1 skip", "closed"},
       210,
       330,
       330 + 1 + 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.fault)) + (c.rewarded ? " rewarded" : ""));
    sdk->SetFault(c.fault);
    std::vector<std::string> events;
    std::shared_ptr<AdObject> ad;
    if (c.rewarded) {
      auto r = Rewarded(events);
      r->LoadAd(Request());
      ad = r;
    } else {
      auto i = Interstitial(events);
      i->LoadAd(Request());
      ad = i;
    }
    Step(c.loadedAt - 1);
    EXPECT_TRUE(events.empty());
    Step();
    ASSERT_EQ(events, std::vector<std::string>{"loaded"});
    if (c.rewarded) {
      std::static_pointer_cast<RewardedAd>(ad)->Show();
    } else {
      std::static_pointer_cast<InterstitialAd>(ad)->Show();
    }
    int frames = 0;
    bool tapped = false;
    while (frames < 600 && std::find(events.begin(), events.end(), "closed") == events.end()) {
      if (frames == c.tapAt && sdk->fullScreenAd()) {
        Tap("btnAdClose");
        tapped = true;
      } else {
        Step();
      }
      ++frames;
    }
    EXPECT_EQ(events, c.events);
    if (c.closedAt >= 0) {
      EXPECT_EQ(frames, c.closedAt);
      EXPECT_EQ(tapped, c.tapAt >= 0);
    }
    EXPECT_EQ(sdk->fullScreenAd(), nullptr);
    if (sdk->fullScreenAd()) Tap("btnAdClose");
    Step(400);  // nothing more comes
    EXPECT_EQ(events, c.events);
  }
}

}  // namespace
}  // namespace meander::test
