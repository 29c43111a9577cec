/*
 * Sets up a scene for trying out the ads by hand: an interstitial shown as soon as one loads, and
 * three buttons that ask the shared ad manager for an interstitial, a rewarded video or the
 * banner. Registering only stores the builder, which creates the component and its buttons when
 * the scene is built. Once started, the component listens to the manager's interstitial events
 * until it is destroyed, and outcomes go to the log.
 */
#include "content/AdsDemo.h"

#include "ads/AnalyticsManager.h"
#include "ads/MyAdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

namespace meander {

void AdsDemo::Register(World& world) {
  world.scenes().Register("AdsDemo", [](Scene& scene) {
    scene.CreateObject("Main Camera");
    scene.CreateObject("Analytics")->AddComponent<AnalyticsManager>();
    AdsDemo* demo = scene.CreateObject("AdsDemo")->AddComponent<AdsDemo>();

    Canvas* canvas = UiBuilder::CreateCanvas(scene, "Canvas");
    UiBuilder::CreateStretched(scene, "imgBackground", &canvas->gameObject())
        ->gameObject()
        .AddComponent<Image>()
        ->color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    GameObject* root =
        &UiBuilder::CreateSafeArea(scene, "safeArea", &canvas->gameObject())->gameObject();
    UiBuilder::CreateText(scene, "txtTitle", root, ElementSpec::At({0, 700}, {900, 160}),
                          "Ads demo", 96, Color(1, 1, 1, 1));
    Handle<AdsDemo> d = demo;
    // The click holds a handle by value and tests it first, so a click that finds no component
    // does nothing.
    auto bind = [d](Button* b, void (AdsDemo::*handler)()) {
      b->onClick.Add([d, handler] {
        if (d) (d.get()->*handler)();
      });
    };
    bind(UiBuilder::CreateButton(scene, "btnShowInterstitial", root,
                                 ElementSpec::At({0, 200}, {700, 160}), "Interstitial"),
         &AdsDemo::OnClickShowInterstitial);
    bind(UiBuilder::CreateButton(scene, "btnShowRewarded", root,
                                 ElementSpec::At({0, 0}, {700, 160}), "Rewarded video"),
         &AdsDemo::OnClickShowRewarded);
    bind(UiBuilder::CreateButton(scene, "btnToggleBanner", root,
                                 ElementSpec::At({0, -200}, {700, 160}), "Banner"),
         &AdsDemo::OnClickToggleBanner);
  });
}

void AdsDemo::Start() {
  MyAdManager* ads = MyAdManager::GetInstance();
  ads->OnInterstitialOpened += MyAdEventHandler::Bind(this, &AdsDemo::OnInterstitialOpened);
  ads->OnInterstitialClosed += MyAdEventHandler::Bind(this, &AdsDemo::OnInterstitialClosed);
  subscribed_ = true;
  StartCoroutine(ShowFirstInterstitial());
}

void AdsDemo::OnDestroy() {
  // Reads the instance directly because GetInstance() would create a manager, with its four ad
  // requests, just to unsubscribe from it. The flag covers a component destroyed before Start()
  // ran.
  if (!subscribed_ || !MyAdManager::instance) return;
  MyAdManager::instance->OnInterstitialOpened -=
      MyAdEventHandler::Bind(this, &AdsDemo::OnInterstitialOpened);
  MyAdManager::instance->OnInterstitialClosed -=
      MyAdEventHandler::Bind(this, &AdsDemo::OnInterstitialClosed);
}

Routine AdsDemo::ShowFirstInterstitial() {
  // The deadline is set once: starting at 2 s with a timeout of 5, the first failed try at 7 s or
  // later ends the wait. Showing comes before the check, so even a zero timeout gets one try.
  const double giveUp = Time::realtimeSinceStartup() + firstInterstitialTimeout;
  while (!MyAdManager::GetInstance()->ShowInterstitial()) {
    if (Time::realtimeSinceStartup() >= giveUp) {
      Log::Info("AdsDemo: no interstitial has loaded");
      co_return;
    }
    // The SDK delivers its callbacks at the start of a frame, so looping without yielding would
    // keep the load from being reported.
    co_await NextFrame{};
  }
  Log::Info("AdsDemo: interstitial shown");
}

void AdsDemo::OnInterstitialOpened() {
  Log::Info("AdsDemo: interstitial opened");
}

void AdsDemo::OnInterstitialClosed() {
  Log::Info("AdsDemo: interstitial closed");
}

void AdsDemo::OnClickShowInterstitial() {
  if (!MyAdManager::GetInstance()->ShowInterstitial()) Log::Info("AdsDemo: no interstitial ready");
}

void AdsDemo::OnClickShowRewarded() {
  if (!MyAdManager::GetInstance()->ShowRewardedSkipStage()) {
    Log::Info("AdsDemo: no rewarded video ready");
  }
}

void AdsDemo::OnClickToggleBanner() {
  // Tracks what was last asked for, not whether a banner has loaded.
  bannerShown_ = !bannerShown_;
  MyAdManager::GetInstance()->ShowBanner(bannerShown_);
}

}  // namespace meander
