#pragma once
// Settings of the offline advertising SDK: what its requests come to, how long they take, and
// the house ads it serves.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace meander {

struct HouseAd {
  std::string app;      // the name shown
  std::string link;     // its store link (may be empty)
  std::string picture;  // the app's own picture, drawn on the ad (none when empty)
};

/// How the offline SDK misbehaves, as SDKs in the field do (for tests): every show fails; a
/// full-screen ad closes by itself as soon as it is up; every callback arrives late.
enum class AdFault : std::uint8_t { None, FailShow, CloseAtOnce, Late };
/// "failshow", "closeatonce" or "late"; nothing for any other text.
std::optional<AdFault> ParseAdFault(std::string_view text);

struct OfflineAdSettings {
  AdsMode mode = AdsMode::NoFill;
  /// Real seconds from a request to its answer (an "off" SDK answers at once).
  double loadLatency = 1.0;
  /// Real seconds before an interstitial can be closed.
  double interstitialCloseDelay = 2.0;
  /// Real seconds a rewarded video plays before it grants its reward.
  double rewardDelay = 5.0;
  Reward reward{"skip", 1.0};
  /// Frames from Show to the opening event: a phone SDK reports opening once the ad is on
  /// screen, by when the scene that asked (or the one loading under it) has started.
  int openingDelayFrames = 2;
  /// Served in turn; without any, ads advertise nothing in particular. The configuration
  /// gives names and links; whoever runs the SDK gives each app its picture.
  std::vector<HouseAd> houseAds;
  AdFault fault = AdFault::None;
  /// Real seconds every callback is held back with AdFault::Late.
  double callbackDelay = 3.0;

  /// The settings of the configuration: "ads.loadLatency" (seconds), "ads.houseAds" (app
  /// names, each with its store link at "links.<name in lower case>"), "ads.fault" (see
  /// ParseAdFault) and "ads.callbackDelay" (seconds).
  static OfflineAdSettings FromConfig(AdsMode mode);
  /// The mode to run with: the command line's choice, else "ads.mode" of the configuration,
  /// else fill in a window and nofill headless.
  static AdsMode ResolveMode(std::optional<AdsMode> commandLine, bool windowed);
};

}  // namespace meander
