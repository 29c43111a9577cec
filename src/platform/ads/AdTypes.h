#pragma once
// Values of the advertising SDK as the game sees it: banner sizes and positions, ad requests,
// the data of its events, and the outcome modes of the offline SDK.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace meander {

/// The two banner formats; sizes in density-independent pixels (160 per inch).
enum class AdSize : std::uint8_t { Banner, MediumRectangle };
struct AdDimensions {
  int width = 0;
  int height = 0;
};
AdDimensions AdSizeDimensions(AdSize size);

enum class AdPosition : std::uint8_t { Top, Bottom };

/// One ad request: the devices that are to get test ads, in order.
struct AdRequest {
  std::vector<std::string> testDevices;

  AdRequest& AddTestDevice(std::string id) {
    testDevices.push_back(std::move(id));
    return *this;
  }
};

/// Data of events that carry nothing.
struct EventArgs {};
struct AdFailedToLoadEventArgs {
  std::string message;
};
struct AdErrorEventArgs {
  std::string message;
};
struct Reward {
  std::string type;
  double amount = 0.0;
};
struct InitializationStatus {
  bool ready = true;
};

/// What the offline SDK does with requests: serve its house ads, answer "no fill", or fail every
/// request at once as an SDK with no network would.
enum class AdsMode : std::uint8_t { Fill, NoFill, Off };
/// "fill", "nofill" or "off"; nothing for any other text.
std::optional<AdsMode> ParseAdsMode(std::string_view text);

}  // namespace meander
