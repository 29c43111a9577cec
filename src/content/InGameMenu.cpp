#include "content/InGameMenu.h"

#include <functional>
#include <string>

#include "content/GameAnimations.h"
#include "menus/PauseMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

namespace meander {

namespace {

// The pictures are drawn for a 450-unit-wide screen; the canvas is laid out 1080 wide.
constexpr float kPictureScale = 2.4f;
// How far left of its place a panel or popup starts when it slides in.
constexpr float kSlideDistance = 1300.0f;
// Room left at the top of the screen for the phone's status bar.
constexpr float kTopMargin = 140.0f;

const Color kInk{0.17f, 0.18f, 0.26f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kDim{0.08f, 0.10f, 0.16f, 0.6f};

ElementSpec At(Vec2 position, Vec2 size) {
  ElementSpec s;
  s.anchoredPosition = position;
  s.size = size;
  return s;
}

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

Text* Label(Scene& scene, const char* name, GameObject* parent, const ElementSpec& spec,
            const char* text, int fontSize, Color color) {
  Text* label = UiBuilder::CreateText(scene, name, parent, spec, text, fontSize, color);
  label->raycastTarget = false;  // a tap on a label goes to what lies behind it
  return label;
}

Image* Picture(Scene& scene, const char* name, GameObject* parent, const ElementSpec& spec,
               const char* sprite, bool takesTaps = false) {
  Image* image = UiBuilder::CreateImage(scene, name, parent, spec, kWhite, sprite);
  image->raycastTarget = takesTaps;
  return image;
}

/// A button on a picture; `label`, when given, is written on it.
Button* MakeButton(Scene& scene, const char* name, GameObject* parent, const ElementSpec& spec,
                   const char* sprite, const char* label = nullptr, int fontSize = 0,
                   Color color = kWhite, Vec2 labelOffset = Vec2(0.0f)) {
  Button* button = UiBuilder::CreateButton(scene, name, parent, spec, {}, kWhite, sprite);
  if (label) {
    Vec2 size = spec.size - Vec2(20.0f, 20.0f);
    Label(scene, "Text", &button->gameObject(), At(labelOffset, size), label, fontSize, color);
  }
  return button;
}

/// A round picture button of the pause panel with its caption underneath.
Button* PanelButton(Scene& scene, const char* name, GameObject* parent, Vec2 position, float size,
                    const char* sprite, const char* caption) {
  Button* button = MakeButton(scene, name, parent, At(position, Vec2(size)), sprite);
  Label(scene, "txtCaption", &button->gameObject(), At({0.0f, -size * 0.5f - 40.0f}, {420, 70}),
        caption, 48, kInk);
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

}  // namespace

PauseMenu* InGameMenu::Build(Scene& scene, const InGameMenuRefs& refs,
                             InGameMenuCharacters* characters) {
  GameObject* canvas = refs.canvas;
  if (!canvas) {
    canvas = &UiBuilder::CreateCanvas(scene, "MenuCanvas", kOwnCanvasSortingOrder)->gameObject();
  }
  GameObject* root = &UiBuilder::CreateStretched(scene, "InGameMenu", canvas)->gameObject();
  auto* menu = root->AddComponent<PauseMenu>();
  Handle<PauseMenu> m = menu;
  menu->soundManagerObject = refs.soundManagerObject;
  menu->commentSprites = {{"img_oldman_1"}, {"img_oldman_2"}, {"img_oldman_3"}};

  // Behind everything of the menu: the dimmed game, which also keeps taps off the play screen.
  GameObject* bgBlur = &UiBuilder::CreateStretched(scene, "bgBlur", root)->gameObject();
  bgBlur->AddComponent<Image>()->color = kDim;
  menu->bgBlur = bgBlur;

  // The pause panel. The tutorial picture and its own resume button cover the four lower
  // buttons, which the tutorial hides; the top resume button stays in both views.
  GameObject* panel =
      &Picture(scene, "pauseMenu", root, At({0, 40}, {900, 1640}), "panel", true)->gameObject();
  menu->pauseMenu = panel;
  GameObject* ribbon =
      &Picture(scene, "imgPauseRibbon", panel, At({0, 790}, PictureSize(320, 84)), "ribbon_blue")
           ->gameObject();
  Label(scene, "txtPauseTitle", ribbon, At({0, 10}, {600, 120}), "PAUSED", 88, kWhite);
  menu->btnResume =
      &PanelButton(scene, "btnResume", panel, {0, 440}, 288, "btn_resume", "RESUME")->gameObject();
  menu->btnRetry =
      &PanelButton(scene, "btnRetry", panel, {-210, 40}, 240, "btn_retry", "RETRY")->gameObject();
  menu->btnStageSkip =
      &PanelButton(scene, "btnStageSkip", panel, {210, 40}, 240, "btn_skip_stage", "SKIP STAGE")
           ->gameObject();
  menu->btnTutorial =
      &PanelButton(scene, "btnTutorial", panel, {-210, -360}, 240, "btn_tutorial", "HOW TO PLAY")
           ->gameObject();
  menu->btnHome =
      &PanelButton(scene, "btnHome", panel, {210, -360}, 240, "btn_home", "HOME")->gameObject();
  menu->imgTutorial =
      &Picture(scene, "imgTutorial", panel, At({0, -190}, {720, 796}), "img_tutorial", true)
           ->gameObject();
  menu->btnResume2 = &MakeButton(scene, "btnResume2", panel, At({0, -690}, {560, 180}),
                                 "btn_wide_green", "LET'S DRIVE!", 64)
                          ->gameObject();
  // Under the lowest row of buttons, where the tutorial's own button goes when it shows.
  menu->textNoVideo = &Label(scene, "textNoVideo", panel, At({0, -650}, {820, 120}),
                             "No video right now \u2014 try again later", 44, kInk)
                           ->gameObject();

  // The skip-stage offer, over the pause panel.
  GameObject* bgBlurVideo = &UiBuilder::CreateStretched(scene, "bgBlurVideo", root)->gameObject();
  bgBlurVideo->AddComponent<Image>()->color = kDim;
  menu->bgBlurVideo = bgBlurVideo;
  const Vec2 popupPicture{340, 300};
  GameObject* video =
      &Picture(scene, "objWatchVideoPopup", root,
               At({0, 60}, PictureSize(popupPicture.x, popupPicture.y)), "popup_video", true)
           ->gameObject();
  SlidesIn(*video, {0, 60});
  menu->objWatchVideoPopup = video;
  Label(scene, "txtVideoOffer", video, At(OnPicture(popupPicture, {170, 147}), {620, 200}),
        "Watch a short video to skip this stage?", 50, kInk);
  Image* videoChar = Picture(scene, "videoPopupCharObject", video,
                             At(OnPicture(popupPicture, {55, 238}), {168, 168}), "img_oldman_1");
  Button* watch =
      MakeButton(scene, "btnWatchVideo", video, At(OnPicture(popupPicture, {150, 238}), {264, 110}),
                 "btn_wide_green", "WATCH", 48);
  Button* noVideo = MakeButton(scene, "btnCancelWatchVideo", video,
                               At(OnPicture(popupPicture, {265, 238}), {264, 110}), "btn_wide_grey",
                               "NOT NOW", 40);

  // The game-over panel waits off screen to the left until it slides in.
  const Vec2 overPicture{360, 420};
  GameObject* over =
      &Picture(scene, "objGameOver", root,
               At({-2 * kSlideDistance, 200}, PictureSize(overPicture.x, overPicture.y)),
               "panel_game_over", true)
           ->gameObject();
  SlidesIn(*over, {0, 200});
  menu->objGameOver = over;
  Label(scene, "txtGameOverTitle", over, At(OnPicture(overPicture, {180, 38}), {600, 140}),
        "GAME OVER", 80, kWhite);
  Image* overChar = Picture(scene, "gameOverCharObject", over,
                            At(OnPicture(overPicture, {62, 160}), {192, 192}), "img_oldman_1");
  menu->textCommentGameOver =
      &Label(scene, "textCommentGameOver", over, At(OnPicture(overPicture, {180, 270}), {624, 216}),
             "", 48, kInk)
           ->gameObject();
  Button* retryOver = MakeButton(scene, "btnRetryGameOver", over,
                                 At(OnPicture(overPicture, {180, 362}), {480, 168}),
                                 "btn_wide_orange", "RETRY", 72);
  menu->btnRetryGameOver = &retryOver->gameObject();

  // The stage-cleared button slides from the left to its anchor, the screen's centre. It is
  // drawn a little narrower than the review popup, which hides it until answered after stage 10.
  const Vec2 clearPicture{360, 150};
  const float clearFit = 340.0f / 360.0f;
  Button* clear = MakeButton(
      scene, "btnClear", root,
      At({-2 * kSlideDistance, 0}, PictureSize(clearPicture.x, clearPicture.y) * clearFit),
      "btn_clear", "STAGE CLEAR!", 60, kWhite, OnPicture(clearPicture, {209, 79}) * clearFit);
  menu->btnClear = &clear->gameObject();

  // The result panel covers the cleared button, so it is pressed only once. It hangs from the
  // top of the screen, below the status bar, to keep its next button clear of the medium
  // rectangle ad at the bottom even on the shortest phones.
  const Vec2 resultPicture{360, 460};
  ElementSpec resultSpec = At({0, 0}, PictureSize(resultPicture.x, resultPicture.y));
  resultSpec.anchor = Vec2(0.5f, 1.0f);
  resultSpec.anchoredPosition.y = -(kTopMargin + resultSpec.size.y * 0.5f);
  GameObject* result =
      &Picture(scene, "objResult", root, resultSpec, "panel_result", true)->gameObject();
  menu->objResult = result;
  Label(scene, "txtResultTitle", result, At(OnPicture(resultPicture, {180, 38}), {600, 140}),
        "CLEARED!", 80, kWhite);
  const Vec2 balloonAt = OnPicture(resultPicture, {186, 236});
  GameObject* balloon = &Picture(scene, "objComment", result, At(balloonAt, PictureSize(280, 114)),
                                 "img_comment_balloon")
                             ->gameObject();
  SlidesIn(*balloon, balloonAt);
  menu->objComment = balloon;
  menu->textComment =
      &Label(scene, "textComment", balloon, At({0, 18}, {600, 190}), "", 44, kInk)->gameObject();
  menu->imgComment =
      &Picture(scene, "imgComment", result,
               At(OnPicture(resultPicture, {90, 340}), PictureSize(96, 96)), "img_oldman_1")
           ->gameObject();
  Button* next = MakeButton(scene, "btnNext", result,
                            At(OnPicture(resultPicture, {180, 430}), PictureSize(200, 76)),
                            "btn_next", "NEXT", 72, kWhite, {-60, 0});
  menu->btnNext = &next->gameObject();
  Button* retryResult = MakeButton(scene, "btnRetryOnResult", result,
                                   At(OnPicture(resultPicture, {180, 430}), {480, 168}),
                                   "btn_wide_orange", "RETRY", 72);
  menu->btnRetryOnResult = &retryResult->gameObject();

  // The review request comes up with the cleared button and is answered first.
  GameObject* review =
      &Picture(scene, "objReview", root, At({0, 0}, PictureSize(popupPicture.x, popupPicture.y)),
               "popup_review", true)
           ->gameObject();
  SlidesIn(*review, {0, 0});
  menu->objReview = review;
  Label(scene, "txtReviewQuestion", review, At(OnPicture(popupPicture, {170, 140}), {620, 240}),
        "Enjoying the ride? A review would make our day!", 48, kInk);
  Image* reviewChar = Picture(scene, "reviewCharObject", review,
                              At(OnPicture(popupPicture, {55, 238}), {168, 168}), "img_oldman_1");
  Button* agree =
      MakeButton(scene, "btnReviewApp", review, At(OnPicture(popupPicture, {150, 238}), {264, 110}),
                 "btn_wide_green", "REVIEW", 48);
  Button* later =
      MakeButton(scene, "btnCancelReviewApp", review,
                 At(OnPicture(popupPicture, {265, 238}), {264, 110}), "btn_wide_grey", "LATER", 48);

  // In front of everything while the next scene loads.
  GameObject* loading =
      &Picture(scene, "exitLoadingText", root, At({0, 0}, {720, 480}), "panel", true)->gameObject();
  loading->GetComponent<Image>()->color = Color(0.17f, 0.18f, 0.26f, 0.9f);
  Picture(scene, "imgLoading", loading, At({0, 70}, PictureSize(120, 120) * 0.8f), "img_loading");
  Label(scene, "txtLoading", loading, At({0, -150}, {640, 110}), "Loading...", 72, kWhite);
  menu->exitLoadingText = loading;

  OnClick(menu->btnResume->GetComponent<Button>(), m,
          [](PauseMenu& p) { p.OnClickClosePauseMenu(); });
  OnClick(menu->btnResume2->GetComponent<Button>(), m,
          [](PauseMenu& p) { p.OnClickClosePauseMenu(); });
  OnClick(menu->btnRetry->GetComponent<Button>(), m, [](PauseMenu& p) { p.OnClickRetry(); });
  OnClick(menu->btnStageSkip->GetComponent<Button>(), m,
          [](PauseMenu& p) { p.OnClickSkipStage(); });
  OnClick(menu->btnTutorial->GetComponent<Button>(), m,
          [](PauseMenu& p) { p.OnClickBtnTutorial(); });
  OnClick(menu->btnHome->GetComponent<Button>(), m, [](PauseMenu& p) { p.OnClickBack(); });
  OnClick(watch, m, [](PauseMenu& p) { p.OnClickWatchVideo(); });
  OnClick(noVideo, m, [](PauseMenu& p) { p.OnClickCancelWatchVideo(); });
  OnClick(retryOver, m, [](PauseMenu& p) { p.OnClickRetry(); });
  OnClick(clear, m, [](PauseMenu& p) { p.OnClickBtnClear(true); });
  OnClick(next, m, [](PauseMenu& p) { p.OnClickNextStage(); });
  OnClick(retryResult, m, [](PauseMenu& p) { p.OnClickRetry(); });
  OnClick(agree, m, [](PauseMenu& p) { p.OnClickReviewApp(); });
  OnClick(later, m, [](PauseMenu& p) { p.OnClickCancelReviewApp(); });

  // Everything but the parked game-over panel starts hidden.
  for (const Handle<GameObject>* hidden :
       {&menu->bgBlur, &menu->pauseMenu, &menu->imgTutorial, &menu->btnResume2, &menu->textNoVideo,
        &menu->bgBlurVideo, &menu->objWatchVideoPopup, &menu->btnClear, &menu->btnRetryGameOver,
        &menu->objResult, &menu->btnNext, &menu->btnRetryOnResult, &menu->objReview,
        &menu->exitLoadingText}) {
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
