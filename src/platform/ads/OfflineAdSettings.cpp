/*
 * Builds the offline ad settings from the configuration and picks the mode to run with. Values
 * start from the struct's defaults and are replaced only by configured ones that pass their check;
 * a rejected one is logged and the default stays, so a bad configuration never stops the game.
 */
#include "platform/ads/OfflineAdSettings.h"

#include <cctype>
#include <cmath>

#include "platform/resources/Config.h"
#include "platform/system/Log.h"

namespace meander {

std::optional<AdFault> ParseAdFault(std::string_view text) {
  if (text == "failshow") return AdFault::FailShow;
  if (text == "closeatonce") return AdFault::CloseAtOnce;
  if (text == "late") return AdFault::Late;
  return std::nullopt;
}

OfflineAdSettings OfflineAdSettings::FromConfig(AdsMode mode) {
  OfflineAdSettings s;
  s.mode = mode;
  double latency = Config::GetNumber("ads.loadLatency", s.loadLatency);
  // Written as an accepted range, so NaN fails it too and keeps the default; 0 and 60 themselves
  // pass.
  if (latency >= 0.0 && latency <= 60.0) {
    s.loadLatency = latency;
  } else {
    Log::Warning("ads.loadLatency must be between 0 and 60 seconds; using " +
                 std::to_string(s.loadLatency));
  }
  if (Config::Has("ads.fault")) {
    if (auto fault = ParseAdFault(Config::GetString("ads.fault"))) {
      s.fault = *fault;
    } else {
      Log::Warning("ads.fault must be \"failshow\", \"closeatonce\" or \"late\"; ignored");
    }
  }
  double delay = Config::GetNumber("ads.callbackDelay", s.callbackDelay);
  if (delay >= 0.0 && delay <= 60.0) {
    s.callbackDelay = delay;
  } else {
    Log::Warning("ads.callbackDelay must be between 0 and 60 seconds; using " +
                 std::to_string(s.callbackDelay));
  }
  for (const std::string& app : Config::GetStringList("ads.houseAds")) {
    // An app named "MyGame" is looked up at "links.mygame". Only the key is lowered; the name
    // shown keeps its case.
    std::string key = "links.";
    for (char c : app)
      key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    s.houseAds.push_back({app, Config::GetString(key), {}});
  }
  return s;
}

AdsMode OfflineAdSettings::ResolveMode(std::optional<AdsMode> commandLine, bool windowed) {
  if (commandLine) return *commandLine;
  if (Config::Has("ads.mode")) {
    if (auto m = ParseAdsMode(Config::GetString("ads.mode"))) return *m;
    // An unreadable mode falls through to the window or headless default.
    Log::Warning("ads.mode must be \"fill\", \"nofill\" or \"off\"; ignored");
  }
  return windowed ? AdsMode::Fill : AdsMode::NoFill;
}

}  // namespace meander
