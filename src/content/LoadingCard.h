#pragma once
// The loading screen's card: the picture of the level being played and a short tip, over a
// turning wheel, shown while the next scene loads. Each time it shows it takes the level's
// picture and picks the tip in turn, stage by stage, so a player going through a level reads
// them all.
//
// A load is often over before a tip can be read: the title's stage load takes a frame. So a card
// that is up as its scene is replaced is handed over (World::SetLoadingScreenSince), and the
// next scene's LoadingCardHold puts its own card up over its first frames until the card has
// been up kLeastSeconds in all, the same level's picture and the same tip.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace meander {

class Scene;
class TopPage;

class LoadingCard : public Component {
 public:
  static constexpr std::array<std::string_view, 6> kTips = {
      "Pull the joystick down to slow; pull it further to brake.",
      "The meander car can stop dead or back up: keep a gap behind it.",
      "What it throws is as deadly as a car: steer round it.",
      "Get past the meander car and its driver has a word for you.",
      "One touch of anything loses the stage. Room is safety.",
      "Oncoming cars keep their lane: read the road ahead.",
  };
  /// The least real seconds a card stays up, across a scene load, so that its tip can be read.
  static constexpr double kLeastSeconds = 0.8;

  /// The tip shown when stage `stage` of level `level` is played.
  static std::string_view TipFor(int level, int stage);

  /// The caption under the wheel; the same on every card, as one card goes on into the next
  /// scene's.
  static constexpr const char* kCaption = "LOADING";

  /// Builds the card under `parent` (a screen of 450 units across times `unit`) and returns it.
  static LoadingCard* Build(Scene& scene, GameObject* parent, float unit);

  Handle<Image> picture;
  Handle<Text> tip;
  /// The level pictures, entry level - 1 for the playing level.
  std::vector<Sprite> levelSprites;
  /// On the title: the page whose stage tap the card shows, as the playing level and stage are
  /// stored only when the stage's scene loads.
  Handle<TopPage> title;

  /// The next time the card shows it goes on from `realTime`, when the card of the scene before
  /// came up, instead of starting afresh.
  void GoOnFrom(double realTime) { goOnFrom_ = realTime; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  double goOnFrom_ = -1.0;
};

/// In a scene whose loading card can be handed one: when the scene before was replaced with its
/// card up, shows this scene's card at the start until it has been up LoadingCard::kLeastSeconds
/// since that one came up, then takes it down (fading the cover out when it has a fade), unless
/// this scene is being left by then.
class LoadingCardHold : public Component {
 public:
  /// What covers the screen while the card shows; it is shown and hidden.
  Handle<GameObject> cover;
  /// What holds the card inside the cover when the cover shows without it otherwise (the
  /// title's overlay also covers its page changes); shown and hidden with the cover.
  Handle<GameObject> holder;
  /// The card, inside the cover.
  Handle<LoadingCard> card;
  /// The cover's animation state that fades it out before it is hidden, and how long it takes;
  /// empty: the cover is hidden at once.
  std::string fadeOut;
  float fadeSeconds = 0.0f;

  void Start() override;

 private:
  Routine Hold(double seconds);
};

}  // namespace meander
