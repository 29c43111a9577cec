// The ad manager over the offline SDK: one set-up and four requests per run, the five events in
// their order and on the main thread, the log lines of every outcome, and the replacement of
// closed ads.

#include <string>
#include <thread>
#include <vector>

#include "ads/MyAdManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuilder.h"
#include "support/AdTestWorld.h"

namespace meander::test {
namespace {

// Points at the running fixture's list, shared by its listeners so that the order between them can
// be checked. Note uses it unchecked, so events may arrive only while a fixture lives.
std::vector<std::string>* g_events = nullptr;

// A screen that listens to the manager, as the title page and the pause menu do.
class Listener : public Component {
 public:
  void Subscribe(MyAdManager* m) {
    m->OnInterstitialOpened += MyAdEventHandler::Bind(this, &Listener::InterstitialOpened);
    m->OnInterstitialClosed += MyAdEventHandler::Bind(this, &Listener::InterstitialClosed);
    m->OnRewaredSkipStageOpening += MyAdEventHandler::Bind(this, &Listener::VideoOpening);
    m->OnRewaredSkipStageClosed += MyAdEventHandler::Bind(this, &Listener::VideoClosed);
    m->OnRewaredSkipStageEarned += MyAdEventHandler::Bind(this, &Listener::VideoEarned);
  }
  void InterstitialOpened() { Note("interstitial opened"); }
  void InterstitialClosed() { Note("interstitial closed"); }
  void VideoOpening() { Note("video opening"); }
  void VideoClosed() { Note("video closed"); }
  void VideoEarned() { Note("video earned"); }

  std::vector<std::thread::id> threads;
  /// Requests the SDK had received when each event arrived.
  std::vector<std::size_t> requestsSeen;
  // Must be set before the first event arrives, because Note reads the request count through it.
  const OfflineAdSdk* sdk = nullptr;

 private:
  // Adds one entry to each list, so index i of threads and requestsSeen belongs to this listener's
  // i-th event, while the shared text list mixes the listeners in order of arrival.
  void Note(const char* what) {
    g_events->push_back(gameObject().name() + ": " + what);
    threads.push_back(std::this_thread::get_id());
    requestsSeen.push_back(sdk->requests().size());
  }
};

// A menu that subscribes when it starts, as the pause menu of a play scene does.
class StartingListener : public Listener {
 public:
  // Subscribes on start rather than on creation, so it hears only what is raised after its scene
  // has begun running.
  void Start() override { Subscribe(MyAdManager::GetInstance()); }
  void OnDestroy() override {
    // Reads instance instead of calling GetInstance, which would create a new manager during
    // teardown if there were none.
    MyAdManager* m = MyAdManager::instance;
    if (!m) return;
    // Naming Listener as the type makes this the same kind of binding that Subscribe added, where
    // the object is seen as a Listener.
    m->OnInterstitialOpened -=
        MyAdEventHandler::Bind<Listener>(this, &Listener::InterstitialOpened);
    m->OnInterstitialClosed -=
        MyAdEventHandler::Bind<Listener>(this, &Listener::InterstitialClosed);
  }
};

class MyAdManagerTest : public AdWorldTest {
 protected:
  // The mode is passed on to the base fixture, so a derived fixture can rerun the same set-up with
  // an SDK that fills no requests.
  explicit MyAdManagerTest(AdsMode mode = AdsMode::Fill) : AdWorldTest(mode, 1.0) {
    g_events = &events;
  }
  ~MyAdManagerTest() override { g_events = nullptr; }
  // Calls GetInstance, so the first listener also creates the manager if the test has not done so.
  // The SDK pointer is set before subscribing.
  Listener* AddListener(const std::string& name) {
    auto* l = scene().CreateObject(name)->AddComponent<Listener>();
    l->sdk = sdk.get();
    l->Subscribe(MyAdManager::GetInstance());
    return l;
  }
  /// The log lines of the manager, in order (the SDK's own lines and the warnings left out).
  std::vector<std::string> ManagerLines() const {
    std::vector<std::string> out;
    for (const auto& l : logs.lines()) {
      if (l.level == LogLevel::Info && l.text.rfind("Handle", 0) == 0) out.push_back(l.text);
    }
    return out;
  }
  // Looks the ad up afresh on each call, because the manager puts a new object in place of a
  // closed one.
  bool Loaded() { return MyAdManager::GetInstance()->interstitial->IsLoaded(); }
  bool VideoLoaded() { return MyAdManager::GetInstance()->rewardedSkipStageAd->IsLoaded(); }

  std::vector<std::string> events;
};

class MyAdManagerNoFillTest : public MyAdManagerTest {
 protected:
  MyAdManagerNoFillTest() : MyAdManagerTest(AdsMode::NoFill) {}
};

TEST_F(MyAdManagerTest, TheInstanceAndTheSdkAreSetUpOnceWithFourRequests) {
  MyAdManager* first = MyAdManager::GetInstance();
  MyAdManager* second = MyAdManager::GetInstance();
  EXPECT_EQ(first, second);
  EXPECT_EQ(MyAdManager::instance, first);
  EXPECT_EQ(sdk->initializeCount(), 1);
  ASSERT_EQ(sdk->requests().size(), 4u);
  // The requests are expected in exactly this order, each with its own unit and the test devices
  // attached.
  const char* placements[] = {"banner", "rectangle", "interstitial", "rewarded"};
  const char* units[] = {"unit-banner", "unit-rectangle", "unit-interstitial", "unit-rewarded"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sdk->requests()[i].placement, placements[i]);
    EXPECT_EQ(sdk->requests()[i].adUnitId, units[i]);
    EXPECT_EQ(sdk->requests()[i].testDevices, TestDevices());
  }
  // Long enough for the loads to finish, which must cause neither a second set-up nor further
  // requests.
  StepSeconds(2.0);
  EXPECT_EQ(MyAdManager::GetInstance(), first);
  EXPECT_EQ(sdk->initializeCount(), 1);
  EXPECT_EQ(sdk->requests().size(), 4u);
}

TEST_F(MyAdManagerTest, BannersStayHiddenAfterStartUpUntilShown) {
  MyAdManager* ads = MyAdManager::GetInstance();
  StepSeconds(2.0);
  // The banner has to be loaded first; otherwise its absence from the screen would prove nothing
  // about hiding.
  ASSERT_EQ(ads->bannerView->loadState(), AdObject::LoadState::Loaded);
  EXPECT_EQ(Find("AdBanner"), nullptr);
  EXPECT_EQ(Find("AdRectangle"), nullptr);
  ads->ShowBanner(true);
  EXPECT_NE(Find("AdBanner"), nullptr);
  ads->ShowRectangle(true);
  EXPECT_NE(Find("AdRectangle"), nullptr);
  ads->ShowBanner(false);
  ads->ShowRectangle(false);
  EXPECT_EQ(Find("AdBanner"), nullptr);
  EXPECT_EQ(Find("AdRectangle"), nullptr);
}

TEST_F(MyAdManagerTest, ShowBeforeTheLoadDoesNothingAndTheNextCallAfterItShows) {
  MyAdManager* ads = MyAdManager::GetInstance();
  AddListener("Top");
  // A refused show is not remembered: no overlay appears on the next step, and the caller has to
  // ask again after the load.
  EXPECT_FALSE(ads->ShowInterstitial());
  EXPECT_FALSE(ads->ShowRewardedSkipStage());
  Step();
  EXPECT_EQ(Find("AdOverlay"), nullptr);
  ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
  // Four ads were requested, but only the interstitial and the video log their loading.
  EXPECT_EQ(ManagerLines(), (std::vector<std::string>{"HandleOnInterstitialAdLoaded",
                                                      "HandleRewardedAdLoaded event received"}));
  EXPECT_TRUE(ads->ShowInterstitial());
  EXPECT_NE(Find("AdOverlay"), nullptr);
  EXPECT_FALSE(ads->ShowInterstitial());  // on screen: no longer loaded
  // The opening event arrives in a later step, not inside the show call.
  Step(2);
  EXPECT_EQ(events, std::vector<std::string>{"Top: interstitial opened"});
}

TEST_F(MyAdManagerTest, CloseReachesEverySubscriberBeforeTheReplacementIsRequested) {
  MyAdManager* ads = MyAdManager::GetInstance();
  Listener* top = AddListener("Top");
  Listener* menu = AddListener("Menu");
  ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
  // A weak pointer keeps the test from holding the old ad alive, so the check further down can
  // accept either a freed ad or one marked destroyed.
  std::weak_ptr<InterstitialAd> shown = ads->interstitial;
  ASSERT_TRUE(ads->ShowInterstitial());
  StepSeconds(2.0);
  Tap("btnAdClose");
  // The tap alone does not deliver the close; the next step does.
  EXPECT_TRUE(events.size() == 2u);  // the two openings
  Step();
  EXPECT_EQ(events,
            (std::vector<std::string>{"Top: interstitial opened", "Menu: interstitial opened",
                                      "Top: interstitial closed", "Menu: interstitial closed"}));
  // Both listeners still saw four requests while handling the close, so the fifth was made only
  // after the last of them had been told.
  EXPECT_EQ(top->requestsSeen.back(), 4u);
  EXPECT_EQ(menu->requestsSeen.back(), 4u);
  // Then the old one is destroyed and a new one requested.
  ASSERT_EQ(sdk->requests().size(), 5u);
  EXPECT_EQ(sdk->requests()[4].placement, "interstitial");
  EXPECT_EQ(sdk->requests()[4].testDevices, TestDevices());
  EXPECT_TRUE(shown.expired() || shown.lock()->destroyed());
  EXPECT_FALSE(ads->ShowInterstitial());
  // The replacement needs about a second to load: it is refused after 0.9 seconds and accepted
  // after 1.1.
  StepSeconds(0.9);
  EXPECT_FALSE(ads->ShowInterstitial());
  StepSeconds(0.2);
  EXPECT_TRUE(ads->ShowInterstitial());
  for (std::thread::id t : top->threads)
    EXPECT_EQ(t, std::this_thread::get_id());
}

TEST_F(MyAdManagerTest, InterstitialShownAsTheSceneIsReplacedOpensToTheNextScenesMenu) {
  MyAdManager* ads = MyAdManager::GetInstance();
  const OfflineAdSdk* s = sdk.get();
  // The SDK pointer is handed to the menu as the scene is built, before its start subscribes it to
  // events.
  world.scenes().Register("Stage", [s](Scene& scene) {
    scene.CreateObject("NextMenu")->AddComponent<StartingListener>()->sdk = s;
  });
  auto* old = scene().CreateObject("OldMenu")->AddComponent<StartingListener>();
  old->sdk = s;
  // A retry button: the next scene loads at the end of the frame, the ad goes up now.
  Canvas* canvas = UiBuilder::CreateCanvas(scene(), "Canvas");
  bool shown = false;
  UiBuilder::CreateButton(scene(), "btnRetry", &canvas->gameObject(), {})->onClick.Add([&] {
    // This only schedules the change, so the ad is shown while the old scene is still current and
    // its opening event falls after the switch.
    world.LoadScene("Stage");
    shown = ads->ShowInterstitial();
  });
  ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
  Tap("btnRetry");
  ASSERT_TRUE(shown);
  Step(2);
  // The old menu has unsubscribed on its destruction, so the single opening event goes to the new
  // scene's menu alone.
  EXPECT_EQ(events, std::vector<std::string>{"NextMenu: interstitial opened"});
  ASSERT_NE(Find("AdOverlay"), nullptr);  // the overlay came along to the new scene
  StepSeconds(2.0);
  Tap("btnAdClose");
  Step();
  EXPECT_EQ(events.back(), "NextMenu: interstitial closed");
}

TEST_F(MyAdManagerTest, WatchedVideoRaisesOpeningEarnedClosedAndEarlyCloseHasNoEarned) {
  MyAdManager* ads = MyAdManager::GetInstance();
  AddListener("Menu");
  // The second round plays the video that the first round's close requested, which is why each
  // round begins by waiting for a load.
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "closed early");
    events.clear();
    std::size_t requestsBefore = sdk->requests().size();
    ASSERT_TRUE(StepUntil([&] { return VideoLoaded(); }));
    // Cleared after the load, so that the loaded line stays out of the exact comparison below.
    logs.Clear();
    ASSERT_TRUE(ads->ShowRewardedSkipStage());
    // At 5.5 seconds the reward has been earned; at 1.0 the video can already be closed but has
    // earned nothing.
    StepSeconds(watched ? 5.5 : 1.0);
    Tap("btnAdClose");
    Step();
    std::vector<std::string> expected = {"Menu: video opening"};
    if (watched) expected.push_back("Menu: video earned");
    expected.push_back("Menu: video closed");
    EXPECT_EQ(events, expected);
    std::vector<std::string> lines;
    if (watched) lines.push_back("HandleRewardedAdRewarded event received for 1 skip");
    lines.push_back("HandleRewardedAdClosed event received");
    EXPECT_EQ(ManagerLines(), lines);
    // Closing requests one replacement whether or not the reward was earned.
    ASSERT_EQ(sdk->requests().size(), requestsBefore + 1);
    EXPECT_EQ(sdk->requests().back().placement, "rewarded");
  }
}

TEST_F(MyAdManagerTest, RewardAmountIsWrittenAsTheDefaultDecimalText) {
  struct Case {
    double amount;
    const char* text;
  };
  // Covers both notations: 100000 and 0.0001 stay plain, while 1e20 and 1.5e-7 take an exponent
  // with a sign and at least two digits. Whole amounts carry no decimal point.
  const Case cases[] = {{1.0, "1"},         {2.5, "2.5"},       {0.1, "0.1"},
                        {100000, "100000"}, {1e20, "1E+20"},    {1.5e-7, "1.5E-07"},
                        {-3.0, "-3"},       {0.0001, "0.0001"}, {123456.789, "123456.789"}};
  MyAdManager* ads = MyAdManager::GetInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    sdk->SetReward({"coins", c.amount});
    logs.Clear();
    ASSERT_TRUE(StepUntil([&] { return VideoLoaded(); }));
    ASSERT_TRUE(ads->ShowRewardedSkipStage());
    // The reward is logged while the video is still open; the tap afterwards closes it, so that a
    // new one is loaded for the next case.
    StepSeconds(5.1);
    EXPECT_TRUE(logs.Contains(std::string("HandleRewardedAdRewarded event received for ") + c.text +
                              " coins"));
    Tap("btnAdClose");
    Step();
  }
}

TEST_F(MyAdManagerTest, WithoutSubscribersTheVideoEventsGoToNobody) {
  MyAdManager* ads = MyAdManager::GetInstance();
  AddListener("Top")->InterstitialOpened();  // (listening, but the title page hears no video)
  // Drops the note made by the direct call above, so the final check sees only what the video
  // raised.
  events.clear();
  // Removes the handlers that AddListener attached. Raising an event with no handlers must still
  // let the manager write its own log line.
  MyAdManager::GetInstance()->OnRewaredSkipStageOpening.Clear();
  MyAdManager::GetInstance()->OnRewaredSkipStageClosed.Clear();
  MyAdManager::GetInstance()->OnRewaredSkipStageEarned.Clear();
  ASSERT_TRUE(StepUntil([&] { return VideoLoaded(); }));
  ASSERT_TRUE(ads->ShowRewardedSkipStage());
  StepSeconds(5.5);
  Tap("btnAdClose");
  Step();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(logs.Contains("HandleRewardedAdClosed event received"));
}

TEST_F(MyAdManagerTest, FailedShowIsLoggedAndRequestsNoNewVideo) {
  MyAdManager* ads = MyAdManager::GetInstance();
  AddListener("Menu");
  ASSERT_TRUE(StepUntil([&] { return VideoLoaded(); }));
  // Set once the video has loaded, so it is the show that fails and not the load.
  sdk->FailNextShow("Internal error");
  EXPECT_TRUE(ads->ShowRewardedSkipStage());  // it had loaded; the SDK fails it afterwards
  StepSeconds(1.0);
  EXPECT_EQ(ManagerLines().back(),
            "HandleRewardedAdFailedToShow event received with message: Internal error");
  EXPECT_TRUE(events.empty());
  // Only the four requests from the start: unlike a close, a failed show brings no replacement.
  EXPECT_EQ(sdk->requests().size(), 4u);
}

TEST_F(MyAdManagerNoFillTest, FailedLoadsAreLoggedAndNotRetried) {
  MyAdManager* ads = MyAdManager::GetInstance();
  StepSeconds(1.0);
  EXPECT_EQ(ManagerLines(),
            (std::vector<std::string>{
                "HandleOnInterstitialAdFailedToLoad No fill",
                "HandleRewardedAdFailedToLoad event received with message: No fill"}));
  // Ample time for a retry to show up, if there were one.
  StepSeconds(30.0);
  EXPECT_EQ(sdk->requests().size(), 4u);
  EXPECT_FALSE(ads->ShowInterstitial());
  EXPECT_FALSE(ads->ShowRewardedSkipStage());
  EXPECT_EQ(ManagerLines().size(), 2u);  // banners' failures are not observed
}

TEST_F(MyAdManagerTest, ResetStartsAFreshManagerWhoseOldAdsRaiseNothing) {
  MyAdManager::GetInstance();
  AddListener("Top");
  // Comes before any step, so the first manager's ads are still loading when they are destroyed.
  MyAdManager::ResetInstance();
  EXPECT_EQ(MyAdManager::instance, nullptr);
  StepSeconds(2.0);  // the first manager's loads were destroyed: nothing logged
  EXPECT_TRUE(ManagerLines().empty());
  MyAdManager::GetInstance();
  EXPECT_EQ(sdk->initializeCount(), 2);
  // Four requests from each of the two managers, since the SDK's counts run on across the reset.
  EXPECT_EQ(sdk->requests().size(), 8u);
}

}  // namespace
}  // namespace meander::test
