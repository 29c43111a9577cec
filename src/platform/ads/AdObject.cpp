/*
 * Passes loads and destruction of an ad on to the installed backend, and turns the backend's
 * Raise* answers into trace entries and events for subscribers. A load marks the state first and
 * then calls the backend, whose answer comes back through a Raise* call. Destruction is final:
 * once destroyed_ is set, further loads and answers are dropped without a trace entry or event.
 */
#include "platform/ads/AdObject.h"

#include "platform/ads/AdBackend.h"
#include "platform/ads/MobileAds.h"
#include "platform/system/Trace.h"

namespace meander {

AdObject::AdObject(std::string adUnitId, Format format)
    : adUnitId_(std::move(adUnitId)), format_(format) {}

const char* AdObject::placementName() const {
  switch (format_) {
    case Format::Banner:
      return "banner";
    case Format::MediumRectangle:
      return "rectangle";
    case Format::Interstitial:
      return "interstitial";
    case Format::Rewarded:
      return "rewarded";
  }
  // Reached only by a Format value outside the four cases, which is then traced as a banner.
  return "banner";
}

void AdObject::TraceAction(const char* action) const {
  if (Trace::IsOpen()) Trace::Emit("ad", {{"placement", placementName()}, {"action", action}});
}

void AdObject::StartLoad(const AdRequest& request) {
  if (destroyed_) return;
  backend.loadState = LoadState::Loading;
  // Counts accepted requests: a repeated load gets a new number, while one refused after
  // destruction leaves it unchanged.
  ++backend.generation;
  backend.lastRequest = request;
  if (Trace::IsOpen()) {
    Trace::Emit("ad", {{"placement", placementName()},
                       {"action", "requested"},
                       {"unit", adUnitId_},
                       {"test_devices", static_cast<int>(request.testDevices.size())}});
  }
  // shared_from_this needs a shared_ptr to own this ad already. With no backend the state stays at
  // Loading.
  if (AdBackend* b = MobileAds::Backend()) b->Load(shared_from_this(), request);
}

void AdObject::MarkDestroyed() {
  if (destroyed_) return;
  // Set before the backend call, so a Raise* or second MarkDestroyed made from inside Destroy does
  // nothing.
  destroyed_ = true;
  if (AdBackend* b = MobileAds::Backend()) b->Destroy(*this);
}

void AdObject::RaiseLoaded() {
  if (destroyed_) return;
  TraceAction("loaded");
  OnLoaded();
}

void AdObject::RaiseFailedToLoad(const std::string& message) {
  if (destroyed_) return;
  if (Trace::IsOpen()) {
    Trace::Emit("ad", {{"placement", placementName()}, {"action", "failed"}, {"message", message}});
  }
  OnFailedToLoad(AdFailedToLoadEventArgs{message});
}

void AdObject::RaiseOpening() {
  if (destroyed_) return;
  TraceAction("opened");
  OnOpening();
}

void AdObject::RaiseClosed() {
  if (destroyed_) return;
  // Traced before the handlers run, so if one starts a new load, "requested" follows "closed" in
  // the trace.
  TraceAction("closed");
  OnClosed();
}

void AdObject::RaiseLeavingApplication() {
  if (destroyed_) return;
  TraceAction("left_app");
  OnLeavingApplication();
}

void AdObject::RaiseFailedToShow(const std::string& message) {
  if (destroyed_) return;
  if (Trace::IsOpen()) {
    Trace::Emit("ad",
                {{"placement", placementName()}, {"action", "show_failed"}, {"message", message}});
  }
  OnFailedToShow(AdErrorEventArgs{message});
}

void AdObject::RaiseEarnedReward(const Reward& reward) {
  if (destroyed_) return;
  if (Trace::IsOpen()) {
    Trace::Emit("ad", {{"placement", placementName()},
                       {"action", "earned"},
                       {"type", reward.type},
                       {"amount", reward.amount}});
  }
  OnEarnedReward(reward);
}

}  // namespace meander
