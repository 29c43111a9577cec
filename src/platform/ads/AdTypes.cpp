/*
 * Maps banner sizes to their dimensions and mode names to modes.
 */
#include "platform/ads/AdTypes.h"

namespace meander {

AdDimensions AdSizeDimensions(AdSize size) {
  switch (size) {
    case AdSize::Banner:
      return {320, 50};
    case AdSize::MediumRectangle:
      return {300, 250};
  }
  return {320, 50};
}

// Matches the exact text, case included: "Fill" or an empty text gives nullopt.
std::optional<AdsMode> ParseAdsMode(std::string_view text) {
  if (text == "fill") return AdsMode::Fill;
  if (text == "nofill") return AdsMode::NoFill;
  if (text == "off") return AdsMode::Off;
  return std::nullopt;
}

}  // namespace meander
