/*
 * Builds a loading card with placeholder picture and tip, then refreshes both whenever the card is
 * enabled. Build returns the card so that its caller can fill levelSprites afterwards. OnEnable
 * reads the playing level and stage from GameController, so these must be set before the card is
 * shown.
 */
#include "content/LoadingCard.h"

#include "content/GameAnimations.h"
#include "content/PlayAnimationOnEnable.h"
#include "platform/core/Scene.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "state/Consts.h"
#include "state/GameController.h"

namespace meander {

namespace {
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kSoft{0.78f, 0.84f, 0.95f, 1.0f};
}  // namespace

std::string_view LoadingCard::TipFor(int level, int stage) {
  const int turn = (level - 1) * Consts::MAX_STAGE_NUMBER + (stage - 1);
  const int n = static_cast<int>(kTips.size());
  // The second modulo keeps the index valid when level or stage is below 1: with 5 tips, turn -1
  // gives -1 + 5 = 4.
  return kTips[static_cast<std::size_t>(((turn % n) + n) % n)];
}

LoadingCard* LoadingCard::Build(Scene& scene, GameObject* parent, float unit, const char* caption) {
  auto at = [unit](float x, float y, float w, float h) {
    return ElementSpec::At(x * unit, y * unit, w * unit, h * unit);
  };
  // Font sizes are cut to whole numbers: 22 at unit 2.4 is 52.8 and becomes 52.
  auto size = [unit](float s) { return static_cast<int>(s * unit); };
  GameObject* root =
      &UiBuilder::CreateElement(scene, "loadingCard", parent, at(0, 0, 420, 600))->gameObject();
  auto* card = root->AddComponent<LoadingCard>();
  card->picture =
      UiBuilder::Picture(scene, "imgLoadingLevel", root, at(0, 165, 400, 240), "img_level_1");
  Text* title =
      UiBuilder::Label(scene, "txtTipTitle", root, at(0, 10, 380, 34), "TIP", size(20), kSoft);
  title->font = "bold";
  card->tip = UiBuilder::Label(scene, "txtTip", root, at(0, -50, 380, 80), std::string(kTips[0]),
                               size(20), kWhite);
  Image* wheel = UiBuilder::Picture(scene, "imgLoading", root, at(0, -170, 80, 80), "img_loading");
  wheel->gameObject().AddComponent<AnimationPlayer>()->AddState(GameAnimations::Spin(1.0f));
  wheel->gameObject().AddComponent<PlayAnimationOnEnable>()->state = "Spin";
  UiBuilder::Label(scene, "txtLoading", root, at(0, -240, 380, 36), caption, size(22), kWhite);
  return card;
}

// Build adds the component before it sets picture and tip, so each is checked before use.
void LoadingCard::OnEnable() {
  const GameController* progress = GameController::GetInstance();
  if (picture) {
    // A linked levelPicture wins over the list.
    if (levelPicture) {
      picture->sprite = levelPicture->sprite;
    } else {
      const int level = progress->GetPlayingLevel();
      // A level outside the list keeps the sprite already there, at first the one from Build.
      if (level >= 1 && static_cast<std::size_t>(level) <= levelSprites.size()) {
        picture->sprite = levelSprites[static_cast<std::size_t>(level - 1)];
      }
    }
  }
  if (tip)
    tip->text = std::string(TipFor(progress->GetPlayingLevel(), progress->GetPlayingStage()));
}

}  // namespace meander
