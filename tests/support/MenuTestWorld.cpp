/*
 * Gives menu tests small play scenes to run in, together with the level and comment files those
 * scenes need. The constructor writes the files into the fixture's own temporary directory, makes
 * that the content directory and registers the scene builders. A test then calls Open, which
 * stores the level and stage before loading a scene, and drives the menu through Press and the
 * waiting helpers. All waiting goes through StepUntil, so it moves the world frame by frame.
 */
#include "support/MenuTestWorld.h"

#include <filesystem>
#include <fstream>

#include "ads/MyAdManager.h"
#include "content/InGameMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuilder.h"
#include "state/GameController.h"
#include "state/SceneNames.h"

namespace meander::test {

namespace {

// Level 1 has gaps and faults on purpose: no stage 5, stage 7 names no scene, stage 8 names
// none at all, stage 9 twice (the first wins). Level 2 plays every stage in StageB; there is no
// level 3 file and no comment file for level 3.
constexpr const char* kLevel1 = R"({"stages": [
  {"stage": 1, "goal": 1000, "background": "StageA"},
  {"stage": 2, "goal": 1000, "background": "StageA"},
  {"stage": 3, "goal": 1000, "background": "StageA"},
  {"stage": 4, "goal": 1000, "background": "StageB"},
  {"stage": 6, "goal": 1000, "background": "StageB"},
  {"stage": 7, "goal": 1000, "background": "NoSuchScene"},
  {"stage": 8, "goal": 1000},
  {"stage": 9, "goal": 1000, "background": "StageB"},
  {"stage": 9, "goal": 1000, "background": "StageA"},
  {"stage": 10, "goal": 1000, "background": "StageA"},
  {"stage": 11, "goal": 1000, "background": "StageB"},
  {"stage": 12, "goal": 1000, "background": "StageA"},
  {"stage": 13, "goal": 1000, "background": "StageA"},
  {"stage": 14, "goal": 1000, "background": "StageA"},
  {"stage": 15, "goal": 1000, "background": "StageA"},
  {"stage": 16, "goal": 1000, "background": "StageB"}]})";

// Commas go before every entry but the first, since JSON allows none at the end of a list. For i =
// 1 the piece is {"stage": 1, "goal": 1000, "background": "StageB"}, and for i = 2 the same with a
// leading comma.
std::string LevelOfStageB() {
  std::string s = R"({"stages": [)";
  for (int i = 1; i <= 16; ++i) {
    s += (i > 1 ? "," : "") + std::string(R"({"stage": )") + std::to_string(i) +
         R"(, "goal": 1000, "background": "StageB"})";
  }
  return s + "]}";
}

// The texts go in unescaped, so they must hold no double quote, backslash or line break. A single
// text "Ouch." gives {"comments": [{"text": "Ouch."}]}; no texts give an empty list.
std::string CommentFile(const std::vector<std::string>& texts) {
  std::string s = R"({"comments": [)";
  for (std::size_t i = 0; i < texts.size(); ++i)
    s += (i ? "," : "") + std::string(R"({"text": ")") + texts[i] + "\"}";
  return s + "]}";
}

// The directories come first because an ofstream creates only the file itself. The stream is a
// temporary, closed at the end of its statement, so the text can be read as soon as this returns.
void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// `music` sets both the kind of clip and whether the source loops; the effects play once.
AudioSource* Source(Scene& scene, GameObject* parent, const char* name, float length, bool music) {
  auto* s = scene.CreateObject(name, parent)->AddComponent<AudioSource>();
  s->clip = MakeClip(name, length, music);
  s->loop = music;
  return s;
}

// StageA and StageB are both built here, so they differ only in the name they are registered
// under.
void BuildPlayScene(Scene& scene) {
  scene.CreateObject("StageRun")->AddComponent<StageRun>();
  GameObject* holder = scene.CreateObject("SoundManager");
  auto* sm = holder->AddComponent<SoundManager>();
  sm->topBGM = Source(scene, holder, "topBGM", 60.0f, true);
  sm->desertBGM = Source(scene, holder, "desertBGM", 60.0f, true);
  sm->jungleBGM = Source(scene, holder, "jungleBGM", 60.0f, true);
  sm->snowBGM = Source(scene, holder, "snowBGM", 60.0f, true);
  sm->btnClickSE = Source(scene, holder, "btnClickSE", 0.2f, false);
  sm->startGameSE = Source(scene, holder, "startGameSE", 1.5f, false);
  sm->gameClearSE = Source(scene, holder, "gameClearSE", 2.0f, false);
  sm->crashSound = Source(scene, holder, "crashSound", 1.2f, false);
  sm->starSE = Source(scene, holder, "starSE", 0.7f, false);

  Canvas* canvas = UiBuilder::CreateCanvas(scene, "Canvas");
  ElementSpec corner;
  // Anchor and pivot are both (1, 1), so the offset of -40 leaves a margin of 40 between the
  // button and that corner on each axis.
  corner.anchor = corner.pivot = Vec2(1.0f, 1.0f);
  corner.anchoredPosition = Vec2(-40.0f, -40.0f);
  corner.size = Vec2(230.0f);
  Button* pause = UiBuilder::CreateButton(scene, "btnPause", &canvas->gameObject(), corner, {},
                                          {1, 1, 1, 1}, "btn_pause");
  PauseMenu* menu = InGameMenu::Build(scene, {&canvas->gameObject(), holder});
  // The click handler keeps a handle and not the raw pointer: once the menu is destroyed the
  // handle tests false and a late click does nothing.
  Handle<PauseMenu> m = menu;
  pause->onClick.Add([m] {
    if (m) m->OnClickPause();
  });
}

}  // namespace

// The constructor writes its comment files from these same lists, so a test can compare what is
// shown with them. Levels other than 1 and 2 get the empty list. The lists are static, which keeps
// the returned references valid.
const std::vector<std::string>& MenuWorldTest::ResultComments(int level) {
  static const std::vector<std::string> one = {"Smooth driving, kid.", "That old car of mine!",
                                               "Not bad at all."};
  static const std::vector<std::string> two = {"The jungle likes you.", "Mind the vines."};
  static const std::vector<std::string> none;
  return level == 1 ? one : level == 2 ? two : none;
}

const std::vector<std::string>& MenuWorldTest::GameOverComments() {
  static const std::vector<std::string> texts = {"Ouch.", "Eyes on the road!", "Again?",
                                                 "That one hurt."};
  return texts;
}

MenuWorldTest::MenuWorldTest(AdsMode mode) : AdWorldTest(mode, 0.5) {
  Write(content.File("data/level1.json"), kLevel1);
  Write(content.File("data/level2.json"), LevelOfStageB());
  Write(content.File("data/comment1.json"), CommentFile(ResultComments(1)));
  Write(content.File("data/comment2.json"), CommentFile(ResultComments(2)));
  Write(content.File("data/gameovercomment.json"), CommentFile(GameOverComments()));
  // This has to follow the base constructors: ResetGlobals, run from there, points the content
  // directory at the source tree.
  Resources::SetContentDir(content.path());

  world.scenes().Register("StageA", BuildPlayScene);
  world.scenes().Register("StageB", BuildPlayScene);
  world.scenes().Register(scene_names::kTitle, [](Scene& s) { s.CreateObject("TitlePage"); });
  world.scenes().Register(scene_names::kGarage, [](Scene& s) { s.CreateObject("GaragePage"); });
}

// A failed ASSERT_TRUE leaves only this function, before the first frame is run. The calling test
// goes on unless it checks for a fatal failure itself.
void MenuWorldTest::Open(int level, int stage, const std::string& sceneName) {
  GameController::GetInstance()->SetPlayingLevel(level);
  GameController::GetInstance()->SetPlayingStage(stage);
  Time::SetTimeScale(2.0f);
  ASSERT_TRUE(world.LoadSceneNow(sceneName));
  Step();
}

// Judges a tap by the log: it landed if the number of lines reporting a failed tap on this name
// did not grow. Counting before and after keeps earlier failures out of it, so with one such line
// already there, the tap passes if there is still one afterwards. A miss is a non-fatal failure
// and the test continues.
void MenuWorldTest::Press(const std::string& name) {
  const std::string failure = "tap on \"" + name + "\"";
  auto failures = [&] {
    int n = 0;
    for (const auto& line : logs.lines())
      n += line.text.find(failure) != std::string::npos ? 1 : 0;
    return n;
  };
  const int before = failures();
  Tap(name);
  EXPECT_EQ(failures(), before) << "the tap on " << name << " did not land";
}

// Waits for three things at once: the old menu is destroyed, a scene is there and no load is
// pending. `old` has to refer to a live menu at the call, because an empty handle meets the first
// condition straight away.
bool MenuWorldTest::StepUntilReplaced(const Handle<PauseMenu>& old, double seconds) {
  return StepUntil([&] { return !old && world.scene() && !world.sceneLoadPending(); }, seconds);
}

// Only polls, so something else must have started the load. The result is false once StepUntil's
// default of 10 seconds has passed, far beyond the 0.5 latency the constructor asks for.
bool MenuWorldTest::WaitForInterstitial() {
  return StepUntil([] { return MyAdManager::GetInstance()->interstitial->IsLoaded(); });
}

// Watches the rewarded ad for skipping a stage, under the same limit as the interstitial.
bool MenuWorldTest::WaitForVideo() {
  return StepUntil([] { return MyAdManager::GetInstance()->rewardedSkipStageAd->IsLoaded(); });
}

}  // namespace meander::test
