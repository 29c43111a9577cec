#pragma once
// The loading screen's card: the picture of the level being played and a short tip, over a
// turning wheel, shown while the next scene loads. Each time it shows it takes the level's
// picture and picks the tip in turn, stage by stage, so a player going through a level reads
// them all.

#include <array>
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
  /// The tip shown when stage `stage` of level `level` is played.
  static std::string_view TipFor(int level, int stage);

  /// Builds the card under `parent` (a screen of 450 units across times `unit`) and returns it.
  static LoadingCard* Build(Scene& scene, GameObject* parent, float unit, const char* caption);

  Handle<Image> picture;
  Handle<Text> tip;
  /// When set, the picture is the one this shows (the title's chosen level); otherwise the
  /// playing level's picture from `levelSprites`.
  Handle<Image> levelPicture;
  std::vector<Sprite> levelSprites;

  void OnEnable() override;
};

}  // namespace meander
