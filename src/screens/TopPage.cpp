/*
 * Drives the title scene as a set of coroutines started by button handlers. Start parks the
 * sliding elements off to the side, hooks the ad events and shows the banner, and OnDestroy undoes
 * the ad part. Each page change covers the screen with the overlay, swaps and resets pages behind
 * it, uncovers it and then brings the new elements in. A stage tap ends in GoToGamePlay, which
 * reads the level back from the picture ShowSelectStagePage put up, stores the choice and loads
 * the scene. The `leaving_` flag ties OnClickStage and GoToGamePlay together so that one start
 * runs at a time.
 */
#include "screens/TopPage.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ads/MyAdManager.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/system/Links.h"
#include "platform/system/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/MoveTo.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/MyUtils.h"
#include "state/StageData.h"
#include "state/TimeScale.h"

namespace meander {

namespace {

constexpr float kSlideSeconds = 0.15f;
// Nothing asks the animation player whether a fade has ended; the routines just wait this long. An
// overlay clip that runs longer would let the pages swap while they can still be seen.
constexpr float kFadeSeconds = 0.5f;
// Real seconds from a stage's tap to the load of its scene.
constexpr float kLoadAfterTap = 1.0f;

GameController* Progress() {
  return GameController::GetInstance();
}

Routine Wait(float seconds) {
  return MyUtils::GetInstance()->WaitForRealSeconds(seconds);
}

void SetActive(const Handle<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// Null for an empty handle or an object without children, so callers have to test the result. It
// finds both the loading card under the overlay and the marks under a stage button.
GameObject* FirstChild(const Handle<GameObject>& object) {
  if (!object || object->transform().childCount() == 0) return nullptr;
  return &object->transform().GetChild(0)->gameObject();
}

// Where the element rests now, and where it waits one own width off to the side until it slides.
void RecordSlide(const Handle<GameObject>& element, float side, Vec3& start, Vec3& rest) {
  // The rest position has to be read before the element is moved, so this may run only once per
  // element: a second run would take the parked position for the resting one. With side -1, a
  // width of 300 and a rest at x = 40, the start is x = -260. Without a RectTransform the width
  // counts as 0 and the element stays where it is.
  if (!element) return;
  rest = element->transform().localPosition();
  auto* rect = element->GetComponent<RectTransform>();
  float w = rect ? rect->width() : 0.0f;
  start = rest + Vec3(side * w, 0.0f, 0.0f);
  element->transform().SetLocalPosition(start);
}

void PutAt(const Handle<GameObject>& element, Vec3 local) {
  if (element) element->transform().SetLocalPosition(local);
}

}  // namespace

// Runs ahead of Start, which already needs the manager for the title music. The result replaces
// whatever the field held, and it may be null, so every use tests it first.
void TopPage::Awake() {
  soundManager = soundManagerObject ? soundManagerObject->GetComponent<SoundManager>() : nullptr;
}

void TopPage::Start() {
  TimeScale::Play();
  if (soundManager) soundManager->PlayTopBGM();

  // Levels 1 and 3 and the picture wait on the left, level 2 on the right, so the level buttons
  // come in from alternating sides.
  RecordSlide(objLevel1, -1.0f, startPosObjLevel1, endPosObjLevel1);
  RecordSlide(objLevel2, 1.0f, startPosObjLevel2, endPosObjLevel2);
  RecordSlide(objLevel3, -1.0f, startPosObjLevel3, endPosObjLevel3);
  RecordSlide(imgCharacter, -1.0f, startPosImgCharacter, endPosImgCharacter);

  StartCoroutine(CorrectSoundState(0.0f));

  MyAdManager* ads = MyAdManager::GetInstance();
  // Subscribed before the pending interstitial is shown below, so that its opening already pauses
  // the music.
  ads->OnInterstitialOpened += MyAdEventHandler::Bind(this, &TopPage::OnInterstitialOpened);
  ads->OnInterstitialClosed += MyAdEventHandler::Bind(this, &TopPage::OnInterstitialClosed);
  subscribed_ = true;
  ads->ShowBanner(true);

  // The flag lives in the progress store, so an ad that was not ready is tried again at the
  // next start, even after a restart of the game.
  if (Progress()->NeedShowInterstitialOnTop() && ads->ShowInterstitial()) {
    Progress()->SetNeedShowInterstitialOnTop(Consts::STATE_OFF);
  }
}

void TopPage::OnDestroy() {
  // A page that never started has nothing to take back (and must not create the ad manager).
  if (!subscribed_ || !MyAdManager::instance) return;
  MyAdManager* ads = MyAdManager::instance;
  ads->ShowBanner(false);
  // These must name the same object and methods as in Start. The ad manager can outlive the page,
  // and a handler left behind would still refer to it.
  ads->OnInterstitialOpened -= MyAdEventHandler::Bind(this, &TopPage::OnInterstitialOpened);
  ads->OnInterstitialClosed -= MyAdEventHandler::Bind(this, &TopPage::OnInterstitialClosed);
}

// The state is read after the wait, not before, so when several taps overlap each routine shows
// the state as it then stands.
Routine TopPage::CorrectSoundState(float delaytime) {
  co_await Wait(delaytime);
  bool on = Progress()->IsSoundOn();
  SetActive(btnSoundOn, on);
  SetActive(btnSoundOff, !on);
}

// Positions and opacities are reset between the two fades, while the overlay hides the jump. Both
// other pages are reset, so their elements can make their entrance again on the next visit.
Routine TopPage::ShowTopPage() {
  SetActive(bgOverlap, true);
  PlayState(bgOverlap, "FadeIn");
  co_await Wait(kFadeSeconds);

  SetActive(topPageParent, true);
  SetActive(selectLevelPageParent, false);
  SetActive(selectStagePageParent, false);
  ResetSelectStagePage();
  ResetSelectLevelPage();
  PlayState(bgOverlap, "FadeOut");
  co_await Wait(kFadeSeconds);

  SetActive(bgOverlap, false);
}

// Serves both the way forward from the top page and the way back from the stage page. It does not
// reset the level buttons itself: the routines that leave this page do, and Start parks them for
// the first visit. The slides begin at about 1.0, 1.3 and 1.6 s, and the overlay stays active
// until the last one has begun.
Routine TopPage::ShowSelectLevelPage() {
  SetActive(bgOverlap, true);
  PlayState(bgOverlap, "FadeIn");
  co_await Wait(kFadeSeconds);

  SetActive(topPageParent, false);
  SetActive(selectLevelPageParent, true);
  SetActive(selectStagePageParent, false);
  ResetSelectStagePage();
  PlayState(bgOverlap, "FadeOut");
  co_await Wait(kFadeSeconds);

  SlideTo(objLevel1, endPosObjLevel1);
  co_await Wait(0.3f);
  SlideTo(objLevel2, endPosObjLevel2);
  co_await Wait(0.3f);
  SlideTo(objLevel3, endPosObjLevel3);
  SetActive(bgOverlap, false);
}

Routine TopPage::ShowSelectStagePage(int level) {
  SetActive(bgOverlap, true);
  PlayState(bgOverlap, "FadeIn");
  co_await Wait(kFadeSeconds);

  auto index = static_cast<std::size_t>(level - 1);
  // For level 0 the subtraction above wraps to a huge index; the test for level >= 1 and the size
  // check keep it from being used. A level without a picture leaves the earlier picture up, and
  // GoToGamePlay would then start that picture's level.
  if (imgCharacter && level >= 1 && index < imgLevelSprites.size()) {
    if (auto* image = imgCharacter->GetComponent<Image>()) image->sprite = imgLevelSprites[index];
  }
  CorrectBtnStageState(level);
  SetActive(topPageParent, false);
  SetActive(selectLevelPageParent, false);
  SetActive(selectStagePageParent, true);
  ResetSelectLevelPage();
  PlayState(bgOverlap, "FadeOut");
  co_await Wait(kFadeSeconds);

  SlideTo(imgCharacter, endPosImgCharacter);
  SetActive(bgOverlap, false);

  // The overlay is already gone here, so the buttons appear one by one on an open page. With
  // sixteen of them the last starts to fade in about 1.6 s after the picture began to slide.
  for (std::size_t i = 0; i < objStages.size(); ++i) {
    co_await Wait(0.1f);
    PlayState(objStages[i], "FadeIn");
  }
}

Routine TopPage::GoToGamePlay(int stage) {
  // The picture's sprite name is looked up in the level list: a match at entry 1 means level 2.
  // Level 1 stands when there is no picture or no name matches.
  int level = 1;
  const Image* shown = imgCharacter ? imgCharacter->GetComponent<Image>() : nullptr;
  if (shown) {
    for (std::size_t i = 0; i < imgLevelSprites.size(); ++i) {
      if (imgLevelSprites[i].name == shown->sprite.name) {
        level = static_cast<int>(i) + 1;
        break;
      }
    }
  }
  if (!Progress()->IsStageUnlocked(level, stage)) co_return;
  // The first stage tapped is the one played: a second tap in the same frame, before the
  // overlay covers the buttons, would store its own stage over this one.
  if (leaving_) co_return;
  // Set only after the unlock check, so a tap on a locked stage does not block later taps, and
  // before the first wait, so no other start can slip in while this one is suspended.
  leaving_ = true;

  const double tapped = Time::realtimeSinceStartup();
  startingLevel_ = level;
  startingStage_ = stage;
  SetActive(bgOverlap, true);
  PlayState(bgOverlap, "FadeIn");
  // The loading card comes up as soon as the overlay covers the page rather than with the load,
  // so that its tip has been up a while when the stage's scene replaces this one, which keeps it
  // up for the rest of its time.
  co_await Wait(kFadeSeconds);
  GameObject* loading = FirstChild(bgOverlap);
  if (loading) loading->SetActive(true);
  // The wait covers only what is left of the second since the tap. If the fade ended 0.52 s after
  // it, 0.48 s remain. The subtraction is done in double, and only the small difference is
  // narrowed to float.
  co_await Wait(kLoadAfterTap - static_cast<float>(Time::realtimeSinceStartup() - tapped));

  std::optional<Level> data = StageData::LoadLevel(level);
  const Stage* entry = data ? StageData::FindStage(*data, stage) : nullptr;
  std::string problem;
  if (!entry) {
    problem = "level " + std::to_string(level) + " has no stage " + std::to_string(stage);
  } else {
    // Stored before the load so that the new scene can read which stage it is to play.
    Progress()->SetPlayingLevel(level);
    Progress()->SetPlayingStage(stage);
    if (world().scenes().Has(entry->background)) {
      world().LoadScene(entry->background);
      // `leaving_` and the starting level and stage stay set on this path, so further stage taps
      // are ignored and the loading card keeps its values until the scene is replaced.
      co_return;
    }
    problem = "no scene named \"" + entry->background + "\" for stage " + std::to_string(stage) +
              " of level " + std::to_string(level);
  }

  // Left up, the overlay would hide the title page for good: fade it back out instead.
  Log::Error("cannot start the stage: " + problem);
  // Clearing the flag and the starting values makes the stage buttons work again after a failed
  // start.
  leaving_ = false;
  startingLevel_ = startingStage_ = 0;
  if (loading) loading->SetActive(false);
  PlayState(bgOverlap, "FadeOut");
  co_await Wait(kFadeSeconds);
  SetActive(bgOverlap, false);
}

void TopPage::ResetSelectLevelPage() {
  PutAt(objLevel1, startPosObjLevel1);
  PutAt(objLevel2, startPosObjLevel2);
  PutAt(objLevel3, startPosObjLevel3);
}

void TopPage::ResetSelectStagePage() {
  PutAt(imgCharacter, startPosImgCharacter);
  for (const Handle<GameObject>& button : objStages) {
    if (!button) continue;
    if (auto* group = button->GetComponent<CanvasGroup>()) group->alpha = 0.0f;
  }
}

// Children are counted by position, and one without an Image still takes up a place. With 2 stars,
// places 0 and 1 get the earned picture and place 2 the other.
void TopPage::ShowStars(GameObject& mark, int stars) const {
  int place = 0;
  for (Transform* child : mark.transform().children()) {
    if (auto* image = child->gameObject().GetComponent<Image>()) {
      image->sprite = place < stars ? starEarned : starNotEarned;
    }
    ++place;
  }
}

// Stage 5 is entry 4 of the list. A list shorter than the stage count ends the loop, while a
// button without marks is merely skipped. Marks are told apart by tag, not by order, and children
// with other tags are left as they are. Stars are filled in only for a cleared stage, since the
// mark holding them is hidden otherwise.
void TopPage::CorrectBtnStageState(int level) {
  for (int stage = 1; stage <= Consts::MAX_STAGE_NUMBER; ++stage) {
    auto index = static_cast<std::size_t>(stage - 1);
    if (index >= objStages.size()) break;
    GameObject* marks = FirstChild(objStages[index]);
    if (!marks) continue;
    bool unlocked = Progress()->IsStageUnlocked(level, stage);
    bool cleared = Progress()->IsStageCleared(level, stage);
    for (Transform* child : marks->transform().children()) {
      GameObject& mark = child->gameObject();
      if (mark.CompareTag(Consts::TAG_BG_STAGE_UNLOCKED)) {
        mark.SetActive(unlocked);
      } else if (mark.CompareTag(Consts::TAG_IMG_STAGE_CLEARED)) {
        mark.SetActive(cleared);
        if (cleared) ShowStars(mark, Progress()->GetShownStars(level, stage));
      }
    }
  }
}

void TopPage::OnInterstitialOpened() {
  if (soundManager) soundManager->PauseSound();
}

void TopPage::OnInterstitialClosed() {
  if (soundManager) soundManager->ResumeSound();
}

void TopPage::OnClickStartGame() {
  ClickSound();
  StartCoroutine(ShowSelectLevelPage());
}

void TopPage::OnClickBackOnSelectLevelPage() {
  ClickSound();
  StartCoroutine(ShowTopPage());
}

void TopPage::OnClickBackOnSelectStagePage() {
  ClickSound();
  StartCoroutine(ShowSelectLevelPage());
}

void TopPage::OnClickLevel(int level) {
  ClickSound();
  StartCoroutine(ShowSelectStagePage(level));
}

// The order matters because the sound manager reads the switch at each start. Switching on stores
// the state first, or the click and the music would be refused; switching off plays no click and
// stops the music outright. The button face follows 0.3 s later.
void TopPage::OnClickSound() {
  if (Progress()->IsSoundOn()) {
    Progress()->SetSoundState(Consts::STATE_OFF);
    if (soundManager) soundManager->StopAllBGM();
  } else {
    Progress()->SetSoundState(Consts::STATE_ON);
    ClickSound();
    if (soundManager) soundManager->PlayTopBGM();
  }
  StartCoroutine(CorrectSoundState(0.3f));
}

void TopPage::OnClickInfo() {
  ClickSound();
}

void TopPage::OnClickTopAds() {
  ClickSound();
  SetActive(ownProductAdsParent, true);
}

void TopPage::OnClickCloseOwnProductAds() {
  ClickSound();
  SetActive(ownProductAdsParent, false);
}

// The link handlers read their address at the tap, so they use what the configuration put in place
// at start-up.
void TopPage::OnClickWembrelAds() {
  OpenLink(Consts::URL_WEMBREL);
}
void TopPage::OnClickDulvaneAds() {
  OpenLink(Consts::URL_DULVANE);
}
void TopPage::OnClickTroskAds() {
  OpenLink(Consts::URL_TROSK);
}
void TopPage::OnClickMorrapinAds() {
  OpenLink(Consts::URL_MORRAPIN);
}
void TopPage::OnClickQuenbyAds() {
  OpenLink(Consts::URL_QUENBY);
}
void TopPage::OnClickFallowitAds() {
  OpenLink(Consts::URL_FALLOWIT);
}
void TopPage::OnClickTwitter() {
  OpenLink(Consts::URL_TWITTER_PAGE);
}

void TopPage::OnClickStage(int stage) {
  // Stops the click sound as well once a stage is being started; GoToGamePlay repeats the test for
  // taps that got past this one.
  if (leaving_) return;
  ClickSound();
  StartCoroutine(GoToGamePlay(stage));
}

void TopPage::SlideTo(const Handle<GameObject>& element, Vec3 destination) {
  if (!element) return;
  auto* move = element->AddComponent<MoveTo>();
  move->duration = kSlideSeconds;
  move->destination = destination;
  move->isFixedDeltaTime = true;
  // Comes last, once the duration, destination and step mode are set on the new component.
  move->FireAction();
}

void TopPage::PlayState(const Handle<GameObject>& object, const char* state) {
  if (!object) return;
  if (auto* player = object->GetComponent<AnimationPlayer>()) player->Play(state);
}

void TopPage::ClickSound() {
  if (soundManager) soundManager->PlayBtnClickSE();
}

void TopPage::OpenLink(const std::string& url) {
  ClickSound();
  // Links opens only web and store links, and never through a shell.
  Links::Open(url);
}

}  // namespace meander
