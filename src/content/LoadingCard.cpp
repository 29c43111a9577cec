#include "content/LoadingCard.h"

#include "content/GameAnimations.h"
#include "content/PlayAnimationOnEnable.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/time/Time.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "screens/TopPage.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/MyUtils.h"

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

LoadingCard* LoadingCard::Build(Scene& scene, GameObject* parent, float unit) {
  auto at = [unit](float x, float y, float w, float h) {
    return ElementSpec::At(x * unit, y * unit, w * unit, h * unit);
  };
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
  UiBuilder::Label(scene, "txtLoading", root, at(0, -240, 380, 36), kCaption, size(22), kWhite);
  return card;
}

void LoadingCard::OnEnable() {
  const GameController* progress = GameController::GetInstance();
  // The stage being loaded: on the title the one tapped, which the next scene's card, reading
  // the store, shows as well.
  const bool tapped = title && title->startingStage() > 0;
  const int level = tapped ? title->startingLevel() : progress->GetPlayingLevel();
  const int stage = tapped ? title->startingStage() : progress->GetPlayingStage();
  if (picture && level >= 1 && static_cast<std::size_t>(level) <= levelSprites.size()) {
    picture->sprite = levelSprites[static_cast<std::size_t>(level - 1)];
  }
  if (tip) tip->text = std::string(TipFor(level, stage));
  // Up since now, or since the card it goes on from came up in the scene before; told to the
  // world, so that the scene this one loads can keep it up in turn.
  world().SetLoadingScreenSince(goOnFrom_ >= 0.0 ? goOnFrom_ : Time::realtimeSinceStartup());
  goOnFrom_ = -1.0;
}

void LoadingCard::OnDisable() {
  world().SetLoadingScreenSince(-1.0);
}

void LoadingCardHold::Start() {
  const double since = world().loadingScreenHandedOver();
  if (since < 0.0 || !cover || !card) return;
  const double left = LoadingCard::kLeastSeconds - (Time::realtimeSinceStartup() - since);
  // Up long enough already (a slow load): the scene shows at once.
  if (left <= 0.0) return;
  card->GoOnFrom(since);
  if (auto* group = cover->GetComponent<CanvasGroup>()) group->alpha = 1.0f;
  cover->SetActive(true);
  if (holder) holder->SetActive(true);
  StartCoroutine(Hold(left));
}

Routine LoadingCardHold::Hold(double seconds) {
  co_await MyUtils::GetInstance()->WaitForRealSeconds(static_cast<float>(seconds));
  // A scene that is already being left keeps its card up for the next one.
  if (!cover || world().sceneLoadPending()) co_return;
  if (!fadeOut.empty()) {
    if (auto* player = cover->GetComponent<AnimationPlayer>()) player->Play(fadeOut);
    co_await MyUtils::GetInstance()->WaitForRealSeconds(fadeSeconds);
    if (!cover || world().sceneLoadPending()) co_return;
  }
  if (holder) holder->SetActive(false);
  cover->SetActive(false);
}

}  // namespace meander
