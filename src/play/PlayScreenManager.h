#pragma once
// The flow of one stage on the play screen.
//
//   1. At start: ads hidden, the level's character on the cut-in and start icons, a cut-in
//      comment picked (a stock line when the level has none), the gauge's limits taken from the
//      bar, the cut-in parked above the screen. At the end of the first frame the start
//      sequence begins; a stage without a course record is not played: the player goes back
//      to the title page through the in-game menu's exit, nothing stored (END_GAME).
//   2. Start sequence: still copies of both cars stand at the start line from the first frame;
//      the start icon slides to the screen's centre in 0.3 s (start sound), holds 9.0 s of frame
//      time and slides out to the right; then the stage music starts and the spawner replaces
//      the copies with the cars (STARTED_GAME). The hold's last seconds count down: "3", "2"
//      and "1" two seconds of frame time apart (a second at the play speed), each with a beep,
//      and "GO!" with a higher beep as the hold ends; GO! stays two more seconds of frame time.
//   3. While started: the gauge point follows distance / goal (and stays where the car got to
//      once it is wrecked), and the meander car's marker, riding above the bar, follows that
//      car's own place along the course the same way (gone with the car); at the goal the clear is
//      stored, the next stage unlocked (below 16), the clear sound played, the music stopped and
//      the player car's FinishGame(true) ends the run (END_GAME, final).
//   4. ShowCutIn (asked by the meander car, honoured only while started) holds the game still:
//      the banner slides down to the centre in 0.3 s, holds 1.0 s and slides out downwards in
//      0.3 s, all in real seconds so it runs at time scale 0 and lasts as long at any frame rate;
//      then the cut-in lets go (the run goes on unless a panel or an ad still holds it) and the
//      state is back to started. A pause in between stops the banner where it is; after the
//      player's Resume it finishes before the cars move.
//
//   5. While started, each trick the meander car starts (with its horn) is named in large letters
//      between the progress bar and the road ahead ("STOP!", "WHEEL OFF!", ...), for 3 seconds
//      of frame time (one and a half at the play speed); the end of the run takes it away.
//
// While the in-game menu's pause panel is open nothing advances. Screen positions are the screen
// layer's pixels; the manager's own element sits at the bottom-left corner of the screen.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Sprite.h"
#include "state/Comment.h"
#include "vehicles/TrafficCar.h"

namespace meander {

class GameObject;
class Image;
class SoundManager;
class SpawnPoint;
class StageRun;
class Text;

class PlayScreenManager : public Component {
 public:
  enum class GameState : int {
    UNKNOWN = 0,
    SHOW_CUT_IN = 1,
    SHOWING_CUT_IN = 2,
    HIDE_CUT_IN = 3,
    SHOW_START_GAME = 4,
    SHOWING_START_GAME = 5,
    HIDE_START_GAME = 6,
    START_GAME = 7,
    STARTED_GAME = 8,
    END_GAME = 9,
  };

  Handle<GameObject> soundManagerObject;
  Handle<SoundManager> soundManager;
  Handle<GameObject> spawnPointObject;
  /// Screen elements: the gauge's moving point and its bar (siblings), the cut-in banner.
  Handle<GameObject> gaugePointObject;
  Handle<GameObject> gaugeBgObject;
  /// The meander car's marker on the gauge, a sibling of the point: it moves between the same
  /// limits by that car's place along the course.
  Handle<GameObject> gaugeMeanderObject;
  Handle<GameObject> cutInObject;
  Handle<Image> cutInIcon;
  Handle<Text> cutInText;
  Handle<Image> startIconObject;
  /// The start line's countdown: the element that pops with each count, and the labels in it
  /// that show the count (its face and a drop shadow; either may be missing).
  Handle<GameObject> countdownObject;
  Handle<Text> countdownText;
  Handle<Text> countdownShadowText;
  /// The trick's name: the element that pops as it shows, and its face and drop shadow.
  Handle<GameObject> trickObject;
  Handle<Text> trickText;
  Handle<Text> trickShadowText;
  Handle<Image> gameOverCharObject;
  Handle<Image> reviewCharObject;
  Handle<Image> videoPopupCharObject;
  /// Candidate character pictures; the one named "img_oldman_{level}" is used.
  std::vector<Sprite> cutInSprites;
  Handle<SpawnPoint> spawnPoint;
  std::vector<Comment> commentData;
  GameState gameState = GameState::UNKNOWN;
  float minPosXGaugePoint = 0.0f;
  float maxPosXGaugePoint = 0.0f;
  /// Time accumulated in a holding state.
  float timeToCount = 0.0f;
  /// Pixels per real second.
  float speedShowCutIn = 0.0f;
  /// Pixels per second of frame time.
  float speedShowStartGameIcon = 0.0f;

  /// Freezes the game and shows a cut-in; ignored unless the stage is running.
  void ShowCutIn();

  /// The state's name as the trace writes it ("STARTED_GAME", ...).
  static const char* StateName(GameState state);
  /// What the play screen calls a trick ("STOP!"); empty for NORMAL.
  static const char* TrickName(TrafficCar::CarGimmick trick);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  StageRun* Run() const;
  Routine StartRoutine();
  void SetState(GameState state);
  void ParkCutIn();
  bool PausePanelOpen() const;
  void UpdateGauge();
  void UpdateMeanderMarker();
  /// The x on the gauge of course distance `d` of a goal `g`.
  float GaugeX(int d, int g) const;
  void CheckGoal();
  void ShowRandomComment();
  /// Shows the count due `clock` seconds of frame time into the start icon's hold, beeping when
  /// it changes; hides it once GO! has been up long enough.
  void UpdateCountdown(float clock);
  /// Moves the countdown on by `dt` once the hold is over, while GO! shows.
  void AdvanceCountdown(float dt);
  void HideCountdown();
  /// Names a trick the meander car has just started; counts down the name's time.
  void UpdateTrickName(float dt);
  void ShowTrickName(const char* name);
  /// Ends the stage unplayed and loads the title scene.
  void LeaveForTitle();
  /// Moves `object` straight towards `target` by at most `step` pixels; returns it.
  static Vec3 MoveToward(GameObject& object, Vec3 target, float step);
  static Vec2 PixelSize(const GameObject& element);

  Handle<GameObject> pausePanel_;
  /// Frame time since the start icon's hold began; the count showing (an index into the
  /// countdown's steps, -1 before the first, the number of steps once over).
  float countdownClock_ = 0.0f;
  int countdown_ = -1;
  /// The meander car's gimmick as last seen, and frame time the trick's name has shown (below 0:
  /// none shows).
  TrafficCar::CarGimmick seenTrick_ = TrafficCar::CarGimmick::NORMAL;
  float trickClock_ = -1.0f;
};

}  // namespace meander
