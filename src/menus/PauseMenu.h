#pragma once
// The in-game menu of a play scene: the pause panel (resume, retry, skip stage, tutorial, home),
// the tutorial picture forced on the very first stage, the game-over and result screens, the
// review request and the watch-video popup. It also freezes the game while a full-screen ad
// covers it.
//
// Lifecycle:
//   1. Start subscribes to the ad manager's five events and, on level 1 stage 1, opens the pause
//      panel with the tutorial; at the end of the first frame the comment files are read.
//   2. During play the pause button, Escape, or losing the window's focus open the pause panel
//      (the run held); resume closes it (the run goes on once nothing else holds it). Retry,
//      home and the skip-stage video leave the scene. A full-screen ad that closes over the open
//      panel or the end screens leaves the game as they hold it: only the player's resume lets
//      go of a pause.
//   3. When the run ends, ScoreManager starts DisplayGameOver: the stage-cleared button with the
//      stars the run earned (then the result panel, its stars filling one by one, a line on the
//      stars it missed and how to earn them, and the next-stage button) or the game-over panel
//      with how far the car got, the stage's best, the car that was driven, what wrecked it and
//      the retry button. Both read what the run counted at its end (RunControl::Result). Next
//      after the last stage of the last level shows the ending panel (the campaign's stars, the
//      three old men) before the title.
//   4. OnDestroy, with the scene, takes the five handlers out of the ad manager's events again.
//
// The scene knows one component with every overlay's fields, so the buttons and the end-of-run
// sequence have one object to call; its code is kept by overlay: PauseMenu.cpp (pause panel,
// tutorial, ads, leaving), PauseMenuEndScreens.cpp, PauseMenuReview.cpp, PauseMenuSkipStage.cpp.
//
// The pause panel and a full-screen ad each hold the game still through the scene's RunControl
// and let go of their own hold only; the run lets time go on once nothing holds it. The first
// press that leaves the scene (Retry, Next, Home, the skip-stage reward) wins: later ones do
// nothing until the next scene runs.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"
#include "state/Comment.h"
#include "state/RunResult.h"
#include "state/SceneNames.h"

namespace meander {

class GameObject;
class Image;
class SoundManager;
class RunControl;

class PauseMenu : public Component {
 public:
  Handle<GameObject> soundManagerObject;
  /// Taken from soundManagerObject at start.
  Handle<SoundManager> soundManager;
  /// Dimmed backdrop behind the pause panel and the end screens.
  Handle<GameObject> bgBlur;
  /// The pause panel; while it is active the game counts as paused (the play screen reads it).
  Handle<GameObject> pauseMenu;
  Handle<GameObject> btnResume;
  /// The resume button shown with the tutorial picture.
  Handle<GameObject> btnResume2;
  Handle<GameObject> btnRetry;
  Handle<GameObject> btnStageSkip;
  Handle<GameObject> btnTutorial;
  Handle<GameObject> btnHome;
  Handle<GameObject> imgTutorial;
  /// Game-over panel (has an AnimationPlayer).
  Handle<GameObject> objGameOver;
  /// The stage-cleared button.
  Handle<GameObject> btnClear;
  /// The stage-cleared button's star places, in the rule's order; each shows `starEarned` or
  /// `starMissed` as the run earned that star or not.
  std::vector<Handle<Image>> clearStars;
  Sprite starEarned;
  Sprite starMissed;
  Handle<GameObject> btnRetryGameOver;
  /// Carry the Texts of the share of the course the wrecked run covered and the stage's best.
  Handle<GameObject> textShareGameOver;
  Handle<GameObject> textBestGameOver;
  /// The picture of the wrecked car: entry carId of carSprites, the car that was driven.
  Handle<GameObject> imgCarGameOver;
  std::vector<Sprite> carSprites;
  /// Carries the Text of the game-over comment.
  Handle<GameObject> textCommentGameOver;
  /// Carries the Text under the comment that names what wrecked the car.
  Handle<GameObject> textWreckGameOver;
  /// A line naming what wrecked the car: for a part tagged `tag` of a thing whose name starts
  /// with `name` (an empty `name`: any thing of that tag).
  struct WreckLine {
    std::string tag;
    std::string name;
    std::string line;
  };
  /// Looked up in order, the first that fits wins; a wreck none fits gets no line.
  std::vector<WreckLine> wreckLines;
  Handle<GameObject> objResult;
  /// Comment balloon of the result panel (has an AnimationPlayer).
  Handle<GameObject> objComment;
  /// Carries the Image showing the level's character.
  Handle<GameObject> imgComment;
  /// Carries the Text of the result comment.
  Handle<GameObject> textComment;
  Handle<GameObject> btnNext;
  Handle<GameObject> btnRetryOnResult;
  /// The gold star of each of the result panel's three places, in order; shown as earned.
  std::vector<Handle<GameObject>> resultStars;
  /// Carries the Text of the result panel's line on the stars the run missed.
  Handle<GameObject> textMissedStars;
  /// Real seconds from the panel to the first star, and between stars.
  float starFillInterval = 0.3f;
  /// One character picture per level; entry level - 1 goes on the result panel.
  std::vector<Sprite> commentSprites;
  /// Review-request popup (has an AnimationPlayer).
  Handle<GameObject> objReview;
  /// Watch-video popup (has an AnimationPlayer).
  Handle<GameObject> objWatchVideoPopup;
  Handle<GameObject> bgBlurVideo;
  /// Message on the pause panel that the skip-stage offer had no video to show.
  Handle<GameObject> textNoVideo;
  /// The ending panel, after the last stage of the last level (has an AnimationPlayer): its
  /// title, the campaign's stars and stages cleared, and the way to the title.
  Handle<GameObject> objEnding;
  Handle<GameObject> textEndingTitle;
  Handle<GameObject> textEndingStars;
  Handle<GameObject> textEndingStages;
  Handle<GameObject> btnEndingToTitle;
  /// Loading label shown while the title scene loads.
  Handle<GameObject> exitLoadingText;
  /// The scene Exit loads.
  std::string garageName = scene_names::kTitle;
  /// Result comments of the playing level; empty until read (or when the file is missing).
  std::vector<Comment> listResultComments;
  /// Game-over comments, one file for every level; empty until read.
  std::vector<Comment> listGameOverComments;
  /// The player earned the skip-stage video's reward in this scene.
  bool isRewaredSkipStage = false;
  /// World position of objWatchVideoPopup at start, restored when the popup closes.
  Vec3 startPosOfVideoPopup{0.0f};

  /// True once play of the stage has ended (won, lost or left); from then on it cannot be
  /// paused. The scene's run holds the answer.
  bool isFinished() const;

  void Start() override;
  /// Escape opens the pause panel.
  void Update() override;
  void OnDestroy() override;
  /// Losing the focus during play opens the pause panel, as a player coming back expects.
  void OnApplicationFocus(bool hasFocus) override;

  /// Reads the result comments of the playing level and the game-over comments.
  void ParseCommentData();
  /// Closes the pause panel; music on, the run goes on.
  void Resume();
  /// Loads `sceneName` at the end of the frame at the playing time scale; from the fourth retry on
  /// an interstitial is tried, and the stored count is reset only when one went on screen.
  void Retry(const std::string& sceneName);
  /// Leaves for `garageName` (loaded asynchronously) with the loading label shown.
  void Exit();
  /// Opens the plain pause panel; music paused, the run frozen. Nothing once play has ended.
  void Pause();
  /// Shows the tutorial picture and its resume button in the pause panel.
  void ShowTutorial();
  /// Starts DisplayGameOver as a routine of this menu, for a scene that ends its run its own
  /// way; the game's own end of play starts it from ScoreManager.
  void ShowGameOver(bool isWon);
  /// The end screen of the run: the stage-cleared button after a win, the game-over panel with
  /// a random comment after a loss. An open pause panel closes first.
  Routine DisplayGameOver(bool isWon);
  /// The result panel with the level's character and a random comment; 0.3 real seconds later
  /// the next-stage button (won) or the retry button. The earned stars fill meanwhile.
  Routine DisplayResult(bool isWon);
  /// Lights the earned places of resultStars one by one, starFillInterval apart, each with its
  /// ding.
  Routine FillStars(StarPlaces earned);
  /// Stores the next stage and loads its scene (the title scene after the last stage).
  void GoToNextStage();
  /// The ending panel in the result panel's place: the campaign's stars, the stages cleared.
  void ShowEnding();

  /// The line of `lines` naming what wrecked the car; empty when none fits.
  static std::string LineFor(const std::vector<WreckLine>& lines, const Wreck& wreck);
  /// The result panel's line on the stars: which places the run missed and how to earn them.
  static std::string MissedStarsLine(const StarPlaces& earned);

  void OnInterstitialOpened();
  void OnInterstitialClosed();
  void OnRewaredSkipStageOpening();
  void OnRewaredSkipStageClosed();
  void OnRewaredSkipStageEarned();

  /// The next stage; after the last stage of the last level the ending panel first.
  void OnClickNextStage();
  void OnClickEndingToTitle();
  void OnClickBtnClear(bool isWon);
  void OnClickPause();
  void OnClickBack();
  void OnClickRetry();
  void OnClickSkipStage();
  void OnClickBtnTutorial();
  void OnClickClosePauseMenu();
  void OnClickCancelReviewApp();
  void OnClickReviewApp();
  void OnClickCancelWatchVideo();
  void OnClickWatchVideo();

 private:
  RunControl* Run() const;
  Routine StartUp();
  void PlayClick();
  /// Puts a random comment of `comments` into the Text of `label`, or `fallback` when the list
  /// is empty or the comment blank, so a balloon never shows up empty.
  static void ShowRandomComment(const std::vector<Comment>& comments,
                                const Handle<GameObject>& label, const std::string& fallback);
  /// Fills the game-over panel's distance, best, car and wreck from the run's result.
  void ShowRunOnGameOver();
  /// Shows the run's stars on the stage-cleared button, each place earned or missed.
  void ShowStarsOnClearButton();
  /// The pause panel (plain or with the tutorial) is open.
  bool IsPausePanelOpen() const;
  /// A press has already asked for another scene: every further way out of this one does
  /// nothing, so a double tap can neither skip a stage nor count two retries.
  bool IsLeaving() const;

  bool leaving_ = false;
};

}  // namespace meander
