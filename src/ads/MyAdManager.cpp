/*
 * Creates the one ad manager on first use, gives each placement an ad object that starts loading
 * at once, and turns the SDK's callbacks into log lines or game events. Banners are loaded hidden
 * and from then on only shown or hidden. A full-screen ad is spent by one showing, so its close
 * handler requests the successor. The handlers are bound to the manager's own address, which ties
 * the ads' callbacks to its lifetime.
 */
#include "ads/MyAdManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ads/MobileAds.h"
#include "platform/core/CharConv.h"
#include "platform/resources/Config.h"
#include "platform/system/Log.h"

namespace meander {

namespace {

constexpr const char* kBannerIdKey = "ads.bannerId";
constexpr const char* kRectangleIdKey = "ads.rectangleId";
constexpr const char* kInterstitialIdKey = "ads.interstitialId";
constexpr const char* kRewardedSkipStageIdKey = "ads.rewardedSkipStageId";
constexpr const char* kTestDevicesKey = "ads.testDevices";

// A double as the ads SDK's own language writes it by default: the shortest text that reads
// back to the same value, plain for exponents from -5 to 14 and with "E+dd" / "E-dd" otherwise
// (1.0 gives "1", 0.5 gives "0.5", 1e20 gives "1E+20").
std::string DefaultDecimal(double v) {
  // NaN and the infinities go first, because their text has no exponent for the parsing below to
  // split at.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Negative zero compares equal too, so it is written as "0" without a sign.
  if (v == 0.0) return "0";
  char buf[64];
  // The shortest scientific form of a double takes at most 24 characters, so the buffer has room
  // to spare.
  auto res = ToChars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  // sci: [-]d[.ddd]e[+-]xx
  std::size_t e = sci.find('e');
  // The text after the 'e' keeps its sign, which atoi reads: "e-05" gives -5 and "e+20" gives 20.
  int exponent = std::atoi(sci.c_str() + e + 1);
  bool negative = sci[0] == '-';
  std::string digits;
  // Collects the significant digits without sign and point: -12.5 arrives as "-1.25e+01" and
  // leaves "125". The branches below put the point back from the exponent alone.
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (sci[i] != '.') digits.push_back(sci[i]);
  }
  std::string out = negative ? "-" : "";
  // 1e14 is still written out in full, while 1.5e15 becomes "1.5E+15"; at the small end 0.00001
  // stays plain and 0.000001 becomes "1E-06".
  if (exponent >= 15 || exponent < -5) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char exp[16];
    // The sign is written by hand, hence the absolute value. The exponent has at least two digits
    // and grows when needed: "E-07", "E+100".
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + exp;
  }
  if (exponent < 0) {
    // The first digit stands at place -exponent after the point, so one zero fewer goes before it:
    // 0.05 is "5" with exponent -2, which gives "0." + "0" + "5".
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    return out;
  }
  // The exponent is 0 to 14 here, so 1 to 15 digits belong before the point. 1200 has digits "12"
  // and needs four, so two zeros are appended; 12.5 has "125" and needs two, so the point goes
  // after "12".
  auto intDigits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= intDigits) {
    out += digits + std::string(intDigits - digits.size(), '0');
  } else {
    out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
  }
  return out;
}

}  // namespace

MyAdManager* MyAdManager::GetInstance() {
  if (instance) return instance;
  // Stored before anything else, so that whatever the set-up reaches sees the one manager.
  instance = new MyAdManager();  // lives for the whole run
  // Nothing waits for the SDK's set-up to report: the callback is empty and the requests follow
  // immediately.
  MobileAds::Initialize([](const InitializationStatus&) {});
  instance->RequestBanner();
  instance->RequestRectangle();
  instance->RequestInterstitial();
  instance->RequestRewardedSkipStage();
  return instance;
}

// Harmless when no manager exists. The events are members, so their subscriptions go with the
// manager, and pointers obtained earlier from GetInstance() must not be used again.
void MyAdManager::ResetInstance() {
  delete instance;
  instance = nullptr;
}

MyAdManager::~MyAdManager() {
  // Destroyed ads raise nothing more, so no callback can reach a manager that is gone.
  if (bannerView) bannerView->Destroy();
  if (rectangleView) rectangleView->Destroy();
  if (interstitial) interstitial->Destroy();
  if (rewardedSkipStageAd) rewardedSkipStageAd->Destroy();
}

// The device list is read from the configuration for each request, so a changed setting takes
// effect with the next ad requested.
AdRequest MyAdManager::BuildRequest() {
  AdRequest request;
  for (std::string& id : Config::GetStringList(kTestDevicesKey))
    request.AddTestDevice(std::move(id));
  return request;
}

void MyAdManager::RequestBanner() {
  bannerView = std::make_shared<BannerView>(Config::GetString(kBannerIdKey), AdSize::Banner,
                                            AdPosition::Bottom);
  bannerView->LoadAd(BuildRequest());
  // Keeps the loading banner off the screen until ShowBanner(true) asks for it.
  bannerView->Hide();
}

void MyAdManager::RequestRectangle() {
  rectangleView = std::make_shared<BannerView>(Config::GetString(kRectangleIdKey),
                                               AdSize::MediumRectangle, AdPosition::Bottom);
  rectangleView->LoadAd(BuildRequest());
  rectangleView->Hide();
}

void MyAdManager::RequestInterstitial() {
  interstitial = std::make_shared<InterstitialAd>(Config::GetString(kInterstitialIdKey));
  // All handlers are attached before LoadAd, so no outcome of the load can be missed.
  interstitial->OnAdLoaded += decltype(interstitial->OnAdLoaded)::Handler::Bind(
      this, &MyAdManager::HandleOnInterstitialAdLoaded);
  interstitial->OnAdFailedToLoad += decltype(interstitial->OnAdFailedToLoad)::Handler::Bind(
      this, &MyAdManager::HandleOnInterstitialAdFailedToLoad);
  interstitial->OnAdOpening += decltype(interstitial->OnAdOpening)::Handler::Bind(
      this, &MyAdManager::HandleOnInterstitialAdOpened);
  interstitial->OnAdClosed += decltype(interstitial->OnAdClosed)::Handler::Bind(
      this, &MyAdManager::HandleOnInterstitialAdClosed);
  interstitial->OnAdLeavingApplication +=
      decltype(interstitial->OnAdLeavingApplication)::Handler::Bind(
          this, &MyAdManager::HandleOnInterstitialAdLeavingApplication);
  interstitial->LoadAd(BuildRequest());
}

void MyAdManager::RequestRewardedSkipStage() {
  // The previous video, if any, is dropped, not destroyed.
  rewardedSkipStageAd = std::make_shared<RewardedAd>(Config::GetString(kRewardedSkipStageIdKey));
  RewardedAd& ad = *rewardedSkipStageAd;
  ad.OnAdLoaded +=
      decltype(ad.OnAdLoaded)::Handler::Bind(this, &MyAdManager::HandleRewardedSkipStageAdLoaded);
  ad.OnAdFailedToLoad += decltype(ad.OnAdFailedToLoad)::Handler::Bind(
      this, &MyAdManager::HandleRewardedSkipStageAdFailedToLoad);
  ad.OnAdOpening +=
      decltype(ad.OnAdOpening)::Handler::Bind(this, &MyAdManager::HandleRewardedSkipStageAdOpening);
  ad.OnAdFailedToShow += decltype(ad.OnAdFailedToShow)::Handler::Bind(
      this, &MyAdManager::HandleRewardedSkipStageAdFailedToShow);
  // The reward has its own event, separate from closing, so a video closed early is not mistaken
  // for one that earned it.
  ad.OnUserEarnedReward += decltype(ad.OnUserEarnedReward)::Handler::Bind(
      this, &MyAdManager::HandleUserEarnedRewardSkipStage);
  ad.OnAdClosed +=
      decltype(ad.OnAdClosed)::Handler::Bind(this, &MyAdManager::HandleRewardedSkipStageAdClosed);
  ad.LoadAd(BuildRequest());
}

void MyAdManager::ShowBanner(bool show) {
  if (!bannerView) return;
  if (show) {
    bannerView->Show();
  } else {
    bannerView->Hide();
  }
}

void MyAdManager::ShowRectangle(bool show) {
  if (!rectangleView) return;
  if (show) {
    rectangleView->Show();
  } else {
    rectangleView->Hide();
  }
}

bool MyAdManager::ShowInterstitial() {
  // An ad still loading counts as absent; the false result lets the caller carry on without
  // waiting for a close event.
  if (!interstitial || !interstitial->IsLoaded()) return false;
  interstitial->Show();
  return true;
}

bool MyAdManager::ShowRewardedSkipStage() {
  if (!rewardedSkipStageAd || !rewardedSkipStageAd->IsLoaded()) return false;
  rewardedSkipStageAd->Show();
  return true;
}

void MyAdManager::HandleOnInterstitialAdLoaded(const AdObject&, const EventArgs&) {
  Log::Info("HandleOnInterstitialAdLoaded");
}

void MyAdManager::HandleOnInterstitialAdFailedToLoad(const AdObject&,
                                                     const AdFailedToLoadEventArgs& args) {
  Log::Info("HandleOnInterstitialAdFailedToLoad " + args.message);
}

void MyAdManager::HandleOnInterstitialAdOpened(const AdObject&, const EventArgs&) {
  OnInterstitialOpened.Invoke();
}

void MyAdManager::HandleOnInterstitialAdClosed(const AdObject&, const EventArgs&) {
  // Subscribers run first, while the closed ad is still the current one. It is destroyed before
  // the request, which overwrites the pointer to it.
  OnInterstitialClosed.Invoke();
  if (interstitial) interstitial->Destroy();
  RequestInterstitial();
}

void MyAdManager::HandleOnInterstitialAdLeavingApplication(const AdObject&, const EventArgs&) {}

void MyAdManager::HandleRewardedSkipStageAdLoaded(const AdObject&, const EventArgs&) {
  Log::Info("HandleRewardedAdLoaded event received");
}

void MyAdManager::HandleRewardedSkipStageAdFailedToLoad(const AdObject&,
                                                        const AdFailedToLoadEventArgs& args) {
  Log::Info("HandleRewardedAdFailedToLoad event received with message: " + args.message);
}

void MyAdManager::HandleRewardedSkipStageAdOpening(const AdObject&, const EventArgs&) {
  OnRewaredSkipStageOpening.Invoke();
}

void MyAdManager::HandleRewardedSkipStageAdFailedToShow(const AdObject&,
                                                        const AdErrorEventArgs& args) {
  Log::Info("HandleRewardedAdFailedToShow event received with message: " + args.message);
}

void MyAdManager::HandleRewardedSkipStageAdClosed(const AdObject&, const EventArgs&) {
  Log::Info("HandleRewardedAdClosed event received");
  // Subscribers hear of the close before the replacement is requested, so the next video is not
  // yet available to them at this point.
  OnRewaredSkipStageClosed.Invoke();
  RequestRewardedSkipStage();
}

void MyAdManager::HandleUserEarnedRewardSkipStage(const AdObject&, const Reward& args) {
  // The event carries no amount or type; those reach only the log, where an amount of 1.0 reads
  // "1".
  OnRewaredSkipStageEarned.Invoke();
  Log::Info("HandleRewardedAdRewarded event received for " + DefaultDecimal(args.amount) + " " +
            args.type);
}

}  // namespace meander
