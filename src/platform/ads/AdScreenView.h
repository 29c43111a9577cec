#pragma once
// The screen elements of one ad on screen (a banner at the bottom, or a full-screen ad over
// everything), on their own canvas in front of the game's. The view only shows; the SDK that
// made it (its host) decides what it shows and when it goes. Views live in the current scene;
// when the scene ends under an ad that is still on screen, the host builds the view again in the
// next scene.

#include <memory>

#include "platform/ads/AdObject.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace meander {

class AdViewHost;

class AdScreenView : public Component {
 public:
  std::weak_ptr<AdViewHost> host;
  std::shared_ptr<AdObject> ad;
  /// Full-screen ads: the close button and the countdown label.
  Handle<Button> closeButton;
  Handle<Text> countdownText;
  /// The whole seconds last written into the countdown label.
  int shownSeconds = -1;

  void Update() override;
  void OnDestroy() override;
};

}  // namespace meander
