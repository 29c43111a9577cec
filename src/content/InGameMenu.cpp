#include "content/InGameMenu.h"

#include <functional>
#include <string>

#include "content/CourseTemplates.h"
#include "content/GameAnimations.h"
#include "content/GarageCars.h"
#include "content/LoadingCard.h"
#include "content/TutorialLook.h"
#include "menus/PauseMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "screens/FullscreenButton.h"
#include "screens/SavingNotice.h"
#include "state/Consts.h"
#include "state/Tags.h"

namespace meander {

namespace {

// The pictures are drawn for a 450-unit-wide screen; the canvas is laid out at least 1080 wide
// and 1920 high, and every panel fits that in the safe area.
constexpr float kPictureScale = 2.4f;
// How far left of its place a panel or popup starts when it slides in.
constexpr float kSlideDistance = 1300.0f;
// Room left between the top of the safe area and the result panel.
constexpr float kTopMargin = 40.0f;
// The result panel's picture, and how far its middle lies below the top of the safe area.
const Vec2 kResultPicture{360, 460};
const float kResultMiddle = kTopMargin + kResultPicture.y * kPictureScale * 0.5f;

const Color kInk{0.17f, 0.18f, 0.26f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kDim{0.08f, 0.10f, 0.16f, 0.6f};
// The stage's best on the game-over panel, in the panel's red.
const Color kBest{0.78f, 0.24f, 0.23f, 1.0f};
// The result panel's line on the stars missed, in the panel's dark gold.
const Color kStarsLine{0.55f, 0.33f, 0.04f, 1.0f};

/// A picture's own size in layout units.
Vec2 PictureSize(float width, float height) {
  return {width * kPictureScale, height * kPictureScale};
}

/// A point of a picture (its own pixels from the top-left corner) as an offset from the
/// picture's centre in layout units, for placing children on the spots the art leaves for them.
Vec2 OnPicture(Vec2 pictureSize, Vec2 point) {
  return {(point.x - pictureSize.x * 0.5f) * kPictureScale,
          (pictureSize.y * 0.5f - point.y) * kPictureScale};
}

// The two popups are drawn on the same picture.
const Vec2 kPopupPicture{340, 300};

/// The menu's buttons: a picture with, when `label` is given, its caption written a little
/// inside the picture's edge and off its centre by `labelOffset`, where the art leaves room.
Button* MenuButton(Scene& scene, const char* name, GameObject* parent, const ElementSpec& spec,
                   const char* sprite, const char* label = nullptr, int fontSize = 0,
                   Color color = kWhite, Vec2 labelOffset = Vec2(0.0f)) {
  Button* button = UiBuilder::PictureButton(scene, name, parent, spec, sprite);
  if (label) {
    Vec2 size = spec.size - Vec2(20.0f, 20.0f);
    UiBuilder::Label(scene, "Text", &button->gameObject(), ElementSpec::At(labelOffset, size),
                     label, fontSize, color);
  }
  return button;
}

/// A round picture button of the pause panel with its caption underneath.
Button* PanelButton(Scene& scene, const char* name, GameObject* parent, Vec2 position, float size,
                    const char* sprite, const char* caption) {
  Button* button = MenuButton(scene, name, parent, ElementSpec::At(position, Vec2(size)), sprite);
  UiBuilder::Label(scene, "txtCaption", &button->gameObject(),
                   ElementSpec::At({0.0f, -size * 0.5f - 40.0f}, {420, 70}), caption, 48, kInk);
  return button;
}

AnimationPlayer* SlidesIn(GameObject& object, Vec2 restPosition) {
  auto* player = object.AddComponent<AnimationPlayer>();
  player->AddState(GameAnimations::LevelMoveInFromLeft(restPosition, kSlideDistance));
  return player;
}

void OnClick(Button* button, Handle<PauseMenu> menu, std::function<void(PauseMenu&)> handler) {
  button->onClick.Add([menu, handler = std::move(handler)] {
    if (menu) handler(*menu);
  });
}

// Each panel below is built under the menu's root, in the order they are drawn, and hands its
// parts to the menu; Build hides them once all are made.

/// A dim over the whole screen, under the notch too, while the menu itself keeps to the safe area.
GameObject* Dim(Scene& scene, const char* name, GameObject* root) {
  return &UiBuilder::CreateSafeArea(scene, name, root, true)->gameObject();
}

// Behind everything of the menu: the dimmed game, which also keeps taps off the play screen.
void BuildBackdrop(Scene& scene, GameObject* root, PauseMenu& menu) {
  GameObject* bgBlur = Dim(scene, "bgBlur", root);
  bgBlur->AddComponent<Image>()->color = kDim;
  menu.bgBlur = bgBlur;
}

// The tutorial picture and its own resume button, over the pause panel's four lower buttons.
// The wide button is the way on; beside it the panel's own resume button steps back.
void BuildTutorial(Scene& scene, GameObject* panel, Text* heading, PauseMenu& menu) {
  menu.imgTutorial =
      &UiBuilder::Picture(scene, "imgTutorial", panel, ElementSpec::At({0, -150}, {720, 796}),
                          "img_tutorial", true)
           ->gameObject();
  auto* look = menu.imgTutorial->AddComponent<TutorialLook>();
  look->heading = heading;
  look->resume = menu.btnResume;
  Button* resume = MenuButton(scene, "btnResume2", panel, ElementSpec::At({0, -660}, {680, 200}),
                              "btn_wide_green", "LET'S DRIVE!", 76);
  menu.btnResume2 = &resume->gameObject();
  OnClick(resume, &menu, [](PauseMenu& p) { p.OnClickClosePauseMenu(); });
}

// The pause panel. The tutorial hides its four lower buttons; the top resume button stays in
// both views.
void BuildPausePanel(Scene& scene, GameObject* root, PauseMenu& menu,
                     GameObject* soundManagerObject) {
  Handle<PauseMenu> m = &menu;
  GameObject* panel = &UiBuilder::Picture(scene, "pauseMenu", root,
                                          ElementSpec::At({0, 0}, {900, 1640}), "panel", true)
                           ->gameObject();
  menu.pauseMenu = panel;
  GameObject* ribbon =
      &UiBuilder::Picture(scene, "imgPauseRibbon", panel,
                          ElementSpec::At({0, 790}, PictureSize(320, 84)), "ribbon_blue")
           ->gameObject();
  Text* heading =
      UiBuilder::Label(scene, "txtPauseTitle", ribbon, ElementSpec::At({0, 10}, {680, 120}),
                       TutorialLook::kPausedHeading, 80, kWhite);
  Button* resume = PanelButton(scene, "btnResume", panel, {0, 440}, 288, "btn_resume", "RESUME");
  menu.btnResume = &resume->gameObject();
  Button* retry = PanelButton(scene, "btnRetry", panel, {-210, 40}, 240, "btn_retry", "RETRY");
  menu.btnRetry = &retry->gameObject();
  Button* skip =
      PanelButton(scene, "btnStageSkip", panel, {210, 40}, 240, "btn_skip_stage", "SKIP STAGE");
  menu.btnStageSkip = &skip->gameObject();
  Button* tutorial =
      PanelButton(scene, "btnTutorial", panel, {-210, -360}, 240, "btn_tutorial", "HOW TO PLAY");
  menu.btnTutorial = &tutorial->gameObject();
  Button* home = PanelButton(scene, "btnHome", panel, {210, -360}, 240, "btn_home", "HOME");
  menu.btnHome = &home->gameObject();
  // In the corner under the ribbon, clear of RESUME, in both views; where a browser offers full
  // screen (nowhere on the desktop).
  FullscreenButton::Build(scene, "btnFullscreen", panel,
                          ElementSpec::At({330, 600}, Vec2(68.0f * kPictureScale)),
                          soundManagerObject);
  BuildTutorial(scene, panel, heading, menu);
  // Under the lowest row of buttons, where the tutorial's own button goes when it shows.
  menu.textNoVideo =
      &UiBuilder::Label(scene, "textNoVideo", panel, ElementSpec::At({0, -650}, {820, 120}),
                        "No video right now \u2014 try again later", 44, kInk)
           ->gameObject();

  OnClick(resume, m, [](PauseMenu& p) { p.OnClickClosePauseMenu(); });
  OnClick(retry, m, [](PauseMenu& p) { p.OnClickRetry(); });
  OnClick(skip, m, [](PauseMenu& p) { p.OnClickSkipStage(); });
  OnClick(tutorial, m, [](PauseMenu& p) { p.OnClickBtnTutorial(); });
  OnClick(home, m, [](PauseMenu& p) { p.OnClickBack(); });
}

// The skip-stage offer, over the pause panel; returns the character drawn on it.
Image* BuildWatchVideoPopup(Scene& scene, GameObject* root, PauseMenu& menu) {
  Handle<PauseMenu> m = &menu;
  GameObject* bgBlurVideo = Dim(scene, "bgBlurVideo", root);
  bgBlurVideo->AddComponent<Image>()->color = kDim;
  menu.bgBlurVideo = bgBlurVideo;
  GameObject* video =
      &UiBuilder::Picture(scene, "objWatchVideoPopup", root,
                          ElementSpec::At({0, 60}, PictureSize(kPopupPicture.x, kPopupPicture.y)),
                          "popup_video", true)
           ->gameObject();
  SlidesIn(*video, {0, 60});
  menu.objWatchVideoPopup = video;
  UiBuilder::Label(scene, "txtVideoOffer", video,
                   ElementSpec::At(OnPicture(kPopupPicture, {170, 147}), {620, 200}),
                   "Watch a short video to skip this stage?", 50, kInk);
  Image* character = UiBuilder::Picture(
      scene, "videoPopupCharObject", video,
      ElementSpec::At(OnPicture(kPopupPicture, {55, 238}), {168, 168}), "img_oldman_1");
  Button* watch = MenuButton(scene, "btnWatchVideo", video,
                             ElementSpec::At(OnPicture(kPopupPicture, {150, 238}), {264, 140}),
                             "btn_wide_green", "WATCH", 48);
  Button* notNow = MenuButton(scene, "btnCancelWatchVideo", video,
                              ElementSpec::At(OnPicture(kPopupPicture, {265, 238}), {264, 140}),
                              "btn_wide_grey", "NOT NOW", 40);
  OnClick(watch, m, [](PauseMenu& p) { p.OnClickWatchVideo(); });
  OnClick(notNow, m, [](PauseMenu& p) { p.OnClickCancelWatchVideo(); });
  return character;
}

// The game-over panel waits off screen to the left until it slides in; returns the character
// drawn on it. Beside him the car that was driven, wrecked; under them how far it got.
Image* BuildGameOverPanel(Scene& scene, GameObject* root, PauseMenu& menu) {
  const Vec2 picture{360, 522};
  GameObject* over = &UiBuilder::Picture(scene, "objGameOver", root,
                                         ElementSpec::At({-2 * kSlideDistance, 200},
                                                         PictureSize(picture.x, picture.y)),
                                         "panel_game_over", true)
                          ->gameObject();
  SlidesIn(*over, {0, 200});
  menu.objGameOver = over;
  UiBuilder::Label(scene, "txtGameOverTitle", over,
                   ElementSpec::At(OnPicture(picture, {180, 38}), {600, 140}), "GAME OVER", 80,
                   kWhite);
  Image* character = UiBuilder::Picture(scene, "gameOverCharObject", over,
                                        ElementSpec::At(OnPicture(picture, {62, 150}), {192, 192}),
                                        "img_oldman_1");
  for (const GarageCar& car : GarageCars::Cars())
    menu.carSprites.push_back({car.wreckPicture});
  menu.imgCarGameOver =
      &UiBuilder::Picture(scene, "imgCarGameOver", over,
                          ElementSpec::At(OnPicture(picture, {214, 146}), PictureSize(180, 120)),
                          menu.carSprites.front().name)
           ->gameObject();
  menu.textShareGameOver =
      &UiBuilder::Label(scene, "textShareGameOver", over,
                        ElementSpec::At(OnPicture(picture, {180, 224}), {620, 72}), "", 52, kInk)
           ->gameObject();
  menu.textBestGameOver =
      &UiBuilder::Label(scene, "textBestGameOver", over,
                        ElementSpec::At(OnPicture(picture, {180, 250}), {620, 52}), "", 38, kBest)
           ->gameObject();
  menu.textCommentGameOver =
      &UiBuilder::Label(scene, "textCommentGameOver", over,
                        ElementSpec::At(OnPicture(picture, {180, 332}), {624, 216}), "", 48, kInk)
           ->gameObject();
  // Under the comment, on the panel's red strip: what wrecked the car.
  Text* wreck =
      UiBuilder::Label(scene, "textWreckGameOver", over,
                       ElementSpec::At(OnPicture(picture, {180, 414}), {680, 76}), "", 38, kWhite);
  wreck->font = "bold";
  menu.textWreckGameOver = &wreck->gameObject();
  menu.wreckLines = InGameMenu::WreckLines();
  Button* retry = MenuButton(scene, "btnRetryGameOver", over,
                             ElementSpec::At(OnPicture(picture, {180, 464}), {480, 168}),
                             "btn_wide_orange", "RETRY", 72);
  menu.btnRetryGameOver = &retry->gameObject();
  OnClick(retry, &menu, [](PauseMenu& p) { p.OnClickRetry(); });
  SavingNotice::Build(scene, over,
                      ElementSpec::At(OnPicture(picture, {180, 540}), PictureSize(330, 28)), 40);
  return character;
}

// The stage-cleared button slides from the left to its anchor, the middle of where the result
// panel comes. It is drawn a little narrower than the review popup, which hides it until answered
// after stage 10.
void BuildStageClearedButton(Scene& scene, GameObject* root, PauseMenu& menu) {
  const Vec2 picture{360, 150};
  const float fit = 340.0f / 360.0f;
  const Vec2 size = PictureSize(picture.x, picture.y) * fit;
  // The menu slides the button to its anchor; a holder keeps that anchor under the result panel
  // however tall the screen.
  GameObject* slot =
      &UiBuilder::CreateElement(scene, "slotClear", root,
                                ElementSpec::Anchored({0.5f, 1.0f}, {0, -kResultMiddle}, size))
           ->gameObject();
  Button* clear =
      MenuButton(scene, "btnClear", slot, ElementSpec::At({-2 * kSlideDistance, 0}, size),
                 "btn_clear", "STAGE CLEAR!", 60, kWhite, OnPicture(picture, {209, 79}) * fit);
  menu.btnClear = &clear->gameObject();
  // The run's three stars over the ribbon, the middle one larger, as on the result panel.
  struct Place {
    Vec2 centre;
    float size;
  };
  for (Place place : {Place{{130, 30}, 42}, Place{{180, 26}, 54}, Place{{230, 30}, 42}}) {
    const std::string name = "imgClearStar" + std::to_string(menu.clearStars.size() + 1);
    menu.clearStars.push_back(
        UiBuilder::Picture(scene, name, &clear->gameObject(),
                           ElementSpec::At(OnPicture(picture, place.centre) * fit,
                                           PictureSize(place.size, place.size) * fit),
                           "img_star_missed"));
  }
  menu.starEarned = {"img_stage_cleared"};
  menu.starMissed = {"img_star_missed"};
  OnClick(clear, &menu, [](PauseMenu& p) { p.OnClickBtnClear(true); });
}

// The result panel covers the cleared button, so it is pressed only once. It hangs from the top
// of the safe area, to keep its next button clear of the medium rectangle ad at the bottom even
// on the shortest phones.
void BuildResultPanel(Scene& scene, GameObject* root, PauseMenu& menu) {
  Handle<PauseMenu> m = &menu;
  const Vec2 picture = kResultPicture;
  const Vec2 size = PictureSize(picture.x, picture.y);
  GameObject* result =
      &UiBuilder::Picture(scene, "objResult", root,
                          ElementSpec::Anchored({0.5f, 1.0f}, {0, -kResultMiddle}, size),
                          "panel_result", true)
           ->gameObject();
  menu.objResult = result;
  UiBuilder::Label(scene, "txtResultTitle", result,
                   ElementSpec::At(OnPicture(picture, {180, 38}), {600, 140}), "CLEARED!", 80,
                   kWhite);
  // The gold stars over the panel's three sockets (the middle one larger), lit as earned.
  struct Socket {
    Vec2 centre;
    float size;
  };
  for (Socket socket : {Socket{{110, 117}, 69}, Socket{{180, 120}, 95}, Socket{{250, 117}, 69}}) {
    const std::string name = "imgResultStar" + std::to_string(menu.resultStars.size() + 1);
    GameObject* star = &UiBuilder::Picture(scene, name, result,
                                           ElementSpec::At(OnPicture(picture, socket.centre),
                                                           PictureSize(socket.size, socket.size)),
                                           "img_stage_cleared")
                            ->gameObject();
    star->SetActive(false);
    menu.resultStars.push_back(star);
  }
  const Vec2 balloonAt = OnPicture(picture, {186, 236});
  GameObject* balloon =
      &UiBuilder::Picture(scene, "objComment", result,
                          ElementSpec::At(balloonAt, PictureSize(280, 114)), "img_comment_balloon")
           ->gameObject();
  SlidesIn(*balloon, balloonAt);
  menu.objComment = balloon;
  menu.textComment = &UiBuilder::Label(scene, "textComment", balloon,
                                       ElementSpec::At({0, 18}, {600, 190}), "", 44, kInk)
                          ->gameObject();
  menu.imgComment =
      &UiBuilder::Picture(scene, "imgComment", result,
                          ElementSpec::At(OnPicture(picture, {90, 340}), PictureSize(96, 96)),
                          "img_oldman_1")
           ->gameObject();
  // Beside the old man: the stars the run missed and how to earn them.
  Text* missed = UiBuilder::Label(scene, "textMissedStars", result,
                                  ElementSpec::At(OnPicture(picture, {236, 340}), {448, 220}), "",
                                  38, kStarsLine);
  missed->font = "bold";
  menu.textMissedStars = &missed->gameObject();
  Button* next = MenuButton(scene, "btnNext", result,
                            ElementSpec::At(OnPicture(picture, {180, 430}), PictureSize(200, 76)),
                            "btn_next", "NEXT", 72, kWhite, {-60, 0});
  menu.btnNext = &next->gameObject();
  Button* retry = MenuButton(scene, "btnRetryOnResult", result,
                             ElementSpec::At(OnPicture(picture, {180, 430}), {480, 168}),
                             "btn_wide_orange", "RETRY", 72);
  menu.btnRetryOnResult = &retry->gameObject();
  OnClick(next, m, [](PauseMenu& p) { p.OnClickNextStage(); });
  OnClick(retry, m, [](PauseMenu& p) { p.OnClickRetry(); });
  SavingNotice::Build(scene, result,
                      ElementSpec::At(OnPicture(picture, {180, 482}), PictureSize(330, 28)), 40);
}

// After the campaign's last stage, in the result panel's place: the three old men over what the
// whole campaign earned, and the way back to the title.
void BuildEndingPanel(Scene& scene, GameObject* root, PauseMenu& menu) {
  const Vec2 picture{360, 460};
  const Vec2 at{0, -kResultMiddle};
  GameObject* ending = &UiBuilder::Picture(scene, "objEnding", root,
                                           ElementSpec::Anchored({0.5f, 1.0f}, at,
                                                                 PictureSize(picture.x, picture.y)),
                                           "panel_ending", true)
                            ->gameObject();
  SlidesIn(*ending, at);
  menu.objEnding = ending;
  menu.textEndingTitle =
      &UiBuilder::Label(scene, "textEndingTitle", ending,
                        ElementSpec::At(OnPicture(picture, {180, 38}), {600, 140}), "", 80, kWhite)
           ->gameObject();
  for (int level = 1; level <= Consts::MAX_LEVEL_NUMBER; ++level) {
    const std::string n = std::to_string(level);
    UiBuilder::Picture(scene, "imgEndingOldman" + n, ending,
                       ElementSpec::At(OnPicture(picture, {90.0f * static_cast<float>(level), 140}),
                                       PictureSize(88, 88)),
                       "img_oldman_" + n);
  }
  UiBuilder::Picture(scene, "imgEndingStar", ending,
                     ElementSpec::At(OnPicture(picture, {62, 234}), PictureSize(36, 36)),
                     "img_stage_cleared");
  menu.textEndingStars =
      &UiBuilder::Label(scene, "textEndingStars", ending,
                        ElementSpec::At(OnPicture(picture, {194, 234}), {540, 96}), "", 56, kInk)
           ->gameObject();
  menu.textEndingStages =
      &UiBuilder::Label(scene, "textEndingStages", ending,
                        ElementSpec::At(OnPicture(picture, {180, 274}), {620, 64}), "", 42, kInk)
           ->gameObject();
  UiBuilder::Label(scene, "txtEndingThanks", ending,
                   ElementSpec::At(OnPicture(picture, {180, 352}), {640, 180}),
                   "That was the last road. Thank you for driving it with us!", 48, kInk);
  Button* toTitle = MenuButton(scene, "btnEndingToTitle", ending,
                               ElementSpec::At(OnPicture(picture, {180, 430}), {560, 168}),
                               "btn_wide_green", "TO THE TITLE", 64);
  menu.btnEndingToTitle = &toTitle->gameObject();
  OnClick(toTitle, &menu, [](PauseMenu& p) { p.OnClickEndingToTitle(); });
  SavingNotice::Build(scene, ending,
                      ElementSpec::At(OnPicture(picture, {180, 482}), PictureSize(330, 28)), 40);
}

// The review request comes up with the cleared button and is answered first; returns the
// character drawn on it.
Image* BuildReviewPopup(Scene& scene, GameObject* root, PauseMenu& menu) {
  Handle<PauseMenu> m = &menu;
  // Where the cleared button rests, which it covers.
  const Vec2 at{0, -kResultMiddle};
  GameObject* review =
      &UiBuilder::Picture(
           scene, "objReview", root,
           ElementSpec::Anchored({0.5f, 1.0f}, at, PictureSize(kPopupPicture.x, kPopupPicture.y)),
           "popup_review", true)
           ->gameObject();
  SlidesIn(*review, at);
  menu.objReview = review;
  UiBuilder::Label(scene, "txtReviewQuestion", review,
                   ElementSpec::At(OnPicture(kPopupPicture, {170, 140}), {620, 240}),
                   "Enjoying the ride? A review would make our day!", 48, kInk);
  Image* character = UiBuilder::Picture(
      scene, "reviewCharObject", review,
      ElementSpec::At(OnPicture(kPopupPicture, {55, 238}), {168, 168}), "img_oldman_1");
  Button* agree = MenuButton(scene, "btnReviewApp", review,
                             ElementSpec::At(OnPicture(kPopupPicture, {150, 238}), {264, 140}),
                             "btn_wide_green", "REVIEW", 48);
  Button* later = MenuButton(scene, "btnCancelReviewApp", review,
                             ElementSpec::At(OnPicture(kPopupPicture, {265, 238}), {264, 140}),
                             "btn_wide_grey", "LATER", 48);
  OnClick(agree, m, [](PauseMenu& p) { p.OnClickReviewApp(); });
  OnClick(later, m, [](PauseMenu& p) { p.OnClickCancelReviewApp(); });
  return character;
}

// In front of everything while the next scene loads: the level's picture and a tip.
void BuildLoadingLabel(Scene& scene, GameObject* root, PauseMenu& menu) {
  GameObject* loading = Dim(scene, "exitLoadingText", root);
  // The title's loading page has the same night blue.
  loading->AddComponent<Image>()->color = Color(0.07f, 0.09f, 0.14f, 1.0f);
  LoadingCard* card = LoadingCard::Build(scene, loading, kPictureScale);
  card->levelSprites = {{"img_level_1"}, {"img_level_2"}, {"img_level_3"}};
  menu.exitLoadingText = loading;
  // A stage started from the title's loading card keeps it up over its first frames until it
  // can be read.
  auto* hold = root->AddComponent<LoadingCardHold>();
  hold->cover = loading;
  hold->card = card;
}

}  // namespace

std::vector<PauseMenu::WreckLine> InGameMenu::WreckLines() {
  namespace course = course_templates;
  // By the tag of the part hit, and by the name of the thing it belongs to where one tag covers
  // several things (the course's names: "Sign{scenery}1", "TrashBag{scenery}", a truck's
  // "CardboardBox3", the meander car's thrown "RubbishBag2"). Each tag ends with a line for any
  // thing of it, so a thing added to a course is still named for what it is.
  return {
      {tags::kCar, course::kMeanderCar, "HIT BY THE MEANDER CAR"},
      {tags::kCar, "", "CRASHED INTO A CAR"},
      {tags::kBus, "", "CRASHED INTO A BUS"},
      {tags::kTruck, "", "CRASHED INTO A TRUCK"},
      {tags::kCardboardBox, "", "HIT A BOX OFF A TRUCK"},
      {tags::kObstacle, "RubbishBag", "HIT BY A TRASH BAG"},
      {tags::kObstacle, "TrashBag", "RAN INTO A TRASH BAG"},
      {tags::kObstacle, "Sign", "OFF THE ROAD AT A SIGN"},
      {tags::kObstacle, "Tree", "HIT A TREE OVER THE ROAD"},
      {tags::kObstacle, "ConstructionSite", "HIT THE ROADWORKS"},
      {tags::kObstacle, "", "HIT SOMETHING ON THE ROAD"},
  };
}

PauseMenu* InGameMenu::Build(Scene& scene, const InGameMenuRefs& refs,
                             InGameMenuCharacters* characters) {
  GameObject* canvas = refs.canvas;
  if (!canvas) {
    canvas = &UiBuilder::CreateCanvas(scene, "MenuCanvas", kOwnCanvasSortingOrder)->gameObject();
  }
  // The menu's panels keep to the safe area; its dims reach over the whole screen.
  GameObject* root = &UiBuilder::CreateSafeArea(scene, "InGameMenu", canvas)->gameObject();
  auto* menu = root->AddComponent<PauseMenu>();
  menu->soundManagerObject = refs.soundManagerObject;
  menu->commentSprites = {{"img_oldman_1"}, {"img_oldman_2"}, {"img_oldman_3"}};

  BuildBackdrop(scene, root, *menu);
  BuildPausePanel(scene, root, *menu, refs.soundManagerObject);
  Image* videoChar = BuildWatchVideoPopup(scene, root, *menu);
  Image* overChar = BuildGameOverPanel(scene, root, *menu);
  BuildStageClearedButton(scene, root, *menu);
  BuildResultPanel(scene, root, *menu);
  BuildEndingPanel(scene, root, *menu);
  Image* reviewChar = BuildReviewPopup(scene, root, *menu);
  BuildLoadingLabel(scene, root, *menu);

  // Everything but the parked game-over panel starts hidden.
  for (const Handle<GameObject>* hidden :
       {&menu->bgBlur, &menu->pauseMenu, &menu->imgTutorial, &menu->btnResume2, &menu->textNoVideo,
        &menu->bgBlurVideo, &menu->objWatchVideoPopup, &menu->btnClear, &menu->btnRetryGameOver,
        &menu->objResult, &menu->btnNext, &menu->btnRetryOnResult, &menu->objEnding,
        &menu->objReview, &menu->exitLoadingText}) {
    (*hidden)->SetActive(false);
  }

  if (characters) {
    characters->gameOver = overChar;
    characters->review = reviewChar;
    characters->videoPopup = videoChar;
  }
  return menu;
}

}  // namespace meander
