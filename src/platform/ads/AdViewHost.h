#pragma once
// What an ad's screen view asks of the SDK that put it on screen.

namespace meander {

class AdScreenView;

class AdViewHost {
 public:
  virtual ~AdViewHost() = default;
  /// Every frame while the view exists (countdowns, the close button).
  virtual void UpdateView(AdScreenView& view) = 0;
  /// The close button was tapped.
  virtual void CloseTapped(AdScreenView& view) = 0;
  /// The ad itself was tapped.
  virtual void AdTapped(AdScreenView& view) = 0;
  /// The view's objects are going away (closed, hidden, or their scene ended).
  virtual void ViewDestroyed(AdScreenView& view) = 0;
};

}  // namespace meander
