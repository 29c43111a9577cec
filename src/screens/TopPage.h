#pragma once
// The controller of the title scene. The scene holds three pages, one shown at a time: the top
// page (start, sound, information, cross-promotion and social buttons), the level page with its
// three level buttons and the stage page with the chosen level's picture and sixteen stage
// buttons. The page starts the title music, switches sound on and off, shows the banner and a
// pending interstitial, and plays the transitions between pages: the overlay fades in, the pages
// are swapped, the overlay fades out, and the new page's elements slide or fade in. Every wait is
// in real seconds, so transitions keep their pace whatever the time scale.
//
// A tap on an unlocked stage fades the overlay in, shows the loading card (the overlay's first
// child) once it covers the page and, a second after the tap, stores the playing level and stage
// and loads the stage's scene; the first such tap wins. The chosen level is not kept in a
// field: it is the picture the level image shows.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"
#include "screens/SoundManager.h"

namespace meander {

class TopPage : public Component {
 public:
  /// Carries the scene's SoundManager.
  Handle<GameObject> soundManagerObject;
  /// Taken from soundManagerObject when the page is created.
  Handle<SoundManager> soundManager;
  /// The full-screen overlay: animation states "FadeIn" and "FadeOut"; its first child shows
  /// while a stage's scene loads.
  Handle<GameObject> bgOverlap;
  Handle<GameObject> topPageParent;
  /// The sound button's face while sound is on, and while it is off.
  Handle<GameObject> btnSoundOn;
  Handle<GameObject> btnSoundOff;
  /// The cross-promotion panel with the sister-app buttons.
  Handle<GameObject> ownProductAdsParent;
  Handle<GameObject> selectLevelPageParent;
  /// The level buttons; screen elements that slide in.
  Handle<GameObject> objLevel1;
  Handle<GameObject> objLevel2;
  Handle<GameObject> objLevel3;
  Handle<GameObject> selectStagePageParent;
  /// The level picture on the stage page; slides in, and its picture names the chosen level.
  Handle<GameObject> imgCharacter;
  /// The stage buttons: entry i is stage i + 1. Each has an animation player with "FadeIn", a
  /// CanvasGroup, and a first child whose children are the tagged state marks.
  std::vector<Handle<GameObject>> objStages;
  /// The pictures of a star earned and not earned; the cleared mark of a stage button holds
  /// one star place per star a stage can earn, in order, and shows the stage's best with them.
  Sprite starEarned;
  Sprite starNotEarned;
  /// Entry i is the picture of level i + 1; the names are distinct.
  std::vector<Sprite> imgLevelSprites;
  /// Local positions the sliding elements come from and come to rest at (set at the start).
  Vec3 startPosObjLevel1{0.0f};
  Vec3 startPosObjLevel2{0.0f};
  Vec3 startPosObjLevel3{0.0f};
  Vec3 startPosImgCharacter{0.0f};
  Vec3 endPosObjLevel1{0.0f};
  Vec3 endPosObjLevel2{0.0f};
  Vec3 endPosObjLevel3{0.0f};
  Vec3 endPosImgCharacter{0.0f};

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// After `delaytime` real seconds, shows the sound button face that matches the sound state.
  Routine CorrectSoundState(float delaytime);
  Routine ShowTopPage();
  /// Slides the level buttons in, 1.0 s after it starts and 0.3 s apart.
  Routine ShowSelectLevelPage();
  /// Shows `level`'s picture and stage marks, then fades the stage buttons in 0.1 s apart.
  Routine ShowSelectStagePage(int level);
  /// Starts `stage` of the level the picture shows, when it is unlocked.
  Routine GoToGamePlay(int stage);
  /// The level and stage a tap is starting, from the tap until the scene loads (the store has
  /// them only then): what the loading card shows. 0 when none is being started.
  int startingLevel() const { return startingLevel_; }
  int startingStage() const { return startingStage_; }

  /// Puts the three level buttons at their start positions.
  void ResetSelectLevelPage();
  /// Puts the level picture at its start position and hides every stage button (opacity 0).
  void ResetSelectStagePage();
  /// Shows the marks of the sixteen stage buttons for `level`: unlocked, and cleared with its
  /// best stars (a stage cleared before stars were kept shows the one of its clear).
  void CorrectBtnStageState(int level);

  void OnInterstitialOpened();
  void OnInterstitialClosed();

  void OnClickStartGame();
  void OnClickBackOnSelectLevelPage();
  void OnClickBackOnSelectStagePage();
  /// `level` is 1 to 3.
  void OnClickLevel(int level);
  void OnClickSound();
  void OnClickInfo();
  void OnClickTopAds();
  void OnClickCloseOwnProductAds();
  void OnClickWembrelAds();
  void OnClickDulvaneAds();
  void OnClickTroskAds();
  void OnClickMorrapinAds();
  void OnClickQuenbyAds();
  void OnClickFallowitAds();
  void OnClickTwitter();
  /// `stage` is 1 to 16.
  void OnClickStage(int stage);

 private:
  /// A slide of `element` to `destination` over 0.15 s of fixed steps.
  static void SlideTo(const Handle<GameObject>& element, Vec3 destination);
  static void PlayState(const Handle<GameObject>& object, const char* state);
  void ClickSound();
  void OpenLink(const std::string& url);
  /// Shows the first `stars` places of a cleared mark earned, the rest not.
  void ShowStars(GameObject& mark, int stars) const;

  bool subscribed_ = false;
  /// A stage's tap has started its scene's load; other stage taps do nothing until it runs.
  bool leaving_ = false;
  int startingLevel_ = 0;
  int startingStage_ = 0;
};

}  // namespace meander
