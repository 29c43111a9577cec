// The in-game menu as the play scenes build it: every element named as the PauseMenu field that
// refers to it, pictures from the manifest, slides on real time, and a layout that keeps each
// screen's buttons on screen and tappable on phones of several shapes, the result panel's next
// button clear of the medium rectangle ad.

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/MyAdManager.h"
#include "content/InGameMenu.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiLayer.h"
#include "play/StageRun.h"
#include "state/GameController.h"
#include "state/SceneNames.h"
#include "support/MenuTestWorld.h"
#include "support/SourcePaths.h"

namespace meander::test {
namespace {

using M = PauseMenu;

// Opens the menu in a test scene and gives the tests two ways to examine it: a walk over its whole
// object tree, and rectangles in screen coordinates that can be compared with each other whatever
// their parents are.
class InGameMenuTest : public MenuWorldTest {
 protected:
  GameObject& Root() { return menu()->gameObject(); }
  /// Every object under the menu, hidden ones included.
  void Walk(GameObject& o, std::vector<GameObject*>& out) {
    // Parents come before their children. The list is appended to and not emptied, so callers pass
    // a fresh one.
    out.push_back(&o);
    for (Transform* c : o.transform().children())
      Walk(c->gameObject(), out);
  }
  // The comparisons are strict, so rectangles that merely touch do not overlap: with one from x 0
  // to 10 and another starting at 10, 10 < 10 is false.
  static bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  }
  static UiRect ScreenRect(const RectTransform& r) {
    Vec3 c[4];
    r.GetWorldCorners(c);
    // Corners 0 and 2 are taken as opposite ones, the first with the smaller x and y. This
    // describes the element fully as long as it is not rotated.
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
};

TEST_F(InGameMenuTest, EveryFieldRefersToTheElementOfItsName) {
  Open(2, 3);
  // A pointer to member next to the expected name lets one loop check each field, and a failure
  // names the field through the trace below.
  struct Field {
    Handle<GameObject> PauseMenu::*field;
    const char* name;
  };
  const Field fields[] = {{&M::bgBlur, "bgBlur"},
                          {&M::pauseMenu, "pauseMenu"},
                          {&M::btnResume, "btnResume"},
                          {&M::btnResume2, "btnResume2"},
                          {&M::btnRetry, "btnRetry"},
                          {&M::btnStageSkip, "btnStageSkip"},
                          {&M::btnTutorial, "btnTutorial"},
                          {&M::btnHome, "btnHome"},
                          {&M::imgTutorial, "imgTutorial"},
                          {&M::objGameOver, "objGameOver"},
                          {&M::btnClear, "btnClear"},
                          {&M::btnRetryGameOver, "btnRetryGameOver"},
                          {&M::textCommentGameOver, "textCommentGameOver"},
                          {&M::textWreckGameOver, "textWreckGameOver"},
                          {&M::objResult, "objResult"},
                          {&M::objComment, "objComment"},
                          {&M::imgComment, "imgComment"},
                          {&M::textComment, "textComment"},
                          {&M::btnNext, "btnNext"},
                          {&M::btnRetryOnResult, "btnRetryOnResult"},
                          {&M::textMissedStars, "textMissedStars"},
                          {&M::objEnding, "objEnding"},
                          {&M::textEndingTitle, "textEndingTitle"},
                          {&M::textEndingStars, "textEndingStars"},
                          {&M::textEndingStages, "textEndingStages"},
                          {&M::btnEndingToTitle, "btnEndingToTitle"},
                          {&M::objReview, "objReview"},
                          {&M::objWatchVideoPopup, "objWatchVideoPopup"},
                          {&M::bgBlurVideo, "bgBlurVideo"},
                          {&M::textNoVideo, "textNoVideo"},
                          {&M::exitLoadingText, "exitLoadingText"}};
  // The set answers whether a name exists at all; the list keeps duplicates, which the count in
  // the loop needs.
  std::set<std::string> names;
  std::vector<GameObject*> all;
  Walk(Root(), all);
  for (GameObject* o : all)
    names.insert(o->name());
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    // Asserted rather than expected, since the next line dereferences the handle.
    ASSERT_TRUE(menu()->*f.field);
    EXPECT_EQ((menu()->*f.field)->name(), f.name);
    int sameName = 0;
    for (GameObject* o : all)
      sameName += o->name() == f.name ? 1 : 0;
    EXPECT_EQ(sameName, 1);  // a tap by name finds this one
  }
  struct Popup {
    Handle<GameObject> PauseMenu::*popup;
    std::vector<const char*> buttons;
  };
  // These buttons are looked up by name from their popup, and finding the object is not enough: it
  // must carry a Button.
  for (const Popup& p : {Popup{&M::objReview, {"btnReviewApp", "btnCancelReviewApp"}},
                         Popup{&M::objWatchVideoPopup, {"btnWatchVideo", "btnCancelWatchVideo"}}}) {
    for (const char* b : p.buttons) {
      Transform* t = (menu()->*p.popup)->transform().Find(b);
      ASSERT_NE(t, nullptr) << b;
      EXPECT_NE(t->gameObject().GetComponent<Button>(), nullptr) << b;
    }
  }
  EXPECT_EQ(menu()->soundManagerObject->name(), "SoundManager");
  EXPECT_EQ(menu()->soundManager.get(), sound());
  EXPECT_EQ(menu()->garageName, scene_names::kTitle);
  ASSERT_EQ(menu()->commentSprites.size(), 3u);
  // Levels count from 1 and the sprites from 0, so level 2 is checked at index 1 against
  // "img_oldman_2".
  for (int level = 1; level <= 3; ++level)
    EXPECT_EQ(menu()->commentSprites[level - 1].name, "img_oldman_" + std::to_string(level));
  for (const char* c : {"gameOverCharObject", "reviewCharObject", "videoPopupCharObject"})
    EXPECT_TRUE(names.count(c)) << c;
}

TEST_F(InGameMenuTest, EveryPictureComesFromTheManifest) {
  // The manifest is read from the source tree and compared by name, so a picture renamed on one
  // side alone fails here.
  std::ifstream in(SourcePath("data/pictures/pictures.json"));
  ASSERT_TRUE(in);
  std::set<std::string> manifest;
  const nlohmann::json doc = nlohmann::json::parse(in);
  for (const auto& p : doc["pictures"])
    manifest.insert(p["name"].get<std::string>());
  Open(2, 3);
  std::vector<GameObject*> all;
  // The walk takes in hidden objects, so panels that have not been opened yet are checked too.
  Walk(Root(), all);
  int pictures = 0;
  for (GameObject* o : all) {
    auto* image = o->GetComponent<Image>();
    // An Image without a sprite names no picture, so there is nothing to look up.
    if (!image || image->sprite.empty()) continue;
    ++pictures;
    EXPECT_TRUE(manifest.count(image->sprite.name)) << o->name() << ": " << image->sprite.name;
  }
  // Guards against an empty pass: if the walk found no pictures, the loop above would have checked
  // nothing.
  EXPECT_GT(pictures, 20);
  // These sprites are held in fields of the menu, so the walk over Image components need not meet
  // them.
  for (const Sprite& s : menu()->commentSprites)
    EXPECT_TRUE(manifest.count(s.name)) << s.name;
  for (const Sprite& s : {menu()->starEarned, menu()->starMissed})
    EXPECT_TRUE(manifest.count(s.name)) << s.name;
}

TEST_F(InGameMenuTest, PanelsAndPopupsSlideInOnRealTime) {
  Open(2, 3);
  // With game time at a standstill, a slide that ran on game time would never leave its starting
  // place.
  Time::SetTimeScale(0.0f);
  for (auto f :
       {&M::objGameOver, &M::objComment, &M::objEnding, &M::objReview, &M::objWatchVideoPopup}) {
    GameObject& o = *(menu()->*f);
    SCOPED_TRACE(o.name());
    auto* player = o.GetComponent<AnimationPlayer>();
    ASSERT_NE(player, nullptr);
    // Asserted first, because the resting place below is read from the front of the state list,
    // which must not be empty.
    ASSERT_TRUE(player->HasState("LevelMoveInFromLeft"));
    for (const AnimationState& s : player->states())
      EXPECT_TRUE(s.realTime);
    // Shown where it rests, then slid in from the left to there while time stands.
    for (GameObject* up = &o; up != &Root(); up = &up->transform().parent()->gameObject())
      up->SetActive(true);
    auto* rect = o.GetComponent<RectTransform>();
    // The resting place is where the first state's movement ends, so the test holds no coordinates
    // of its own.
    const Vec2 rest = player->states().front().anchoredPosition->to;
    player->Play("LevelMoveInFromLeft");
    // Checked before any step: Play itself must put the panel more than 1000 units left of its
    // rest, or it would show in place for a frame before sliding.
    EXPECT_LT(rect->anchoredPosition().x, rest.x - 1000.0f);
    // The slide has to be over within 0.35 seconds; the layout tests wait 0.5 before they measure.
    StepSeconds(0.35);
    EXPECT_NEAR(rect->anchoredPosition().x, rest.x, 1e-3f);
    EXPECT_NEAR(rect->anchoredPosition().y, rest.y, 1e-3f);
  }
}

TEST_F(InGameMenuTest, WithoutACanvasTheMenuMakesItsOwnInFront) {
  // This scene has a StageRun but no canvas and no sound manager, and Build gets empty arguments,
  // so the menu has to supply its own canvas.
  world.scenes().Register("Bare", [](Scene& s) {
    s.CreateObject("StageRun")->AddComponent<StageRun>();
    InGameMenu::Build(s, {});
  });
  ASSERT_TRUE(world.LoadSceneNow("Bare"));
  Step();
  ASSERT_NE(menu(), nullptr);
  Transform* parent = Root().transform().parent();
  ASSERT_NE(parent, nullptr);
  auto* canvas = parent->gameObject().GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder, InGameMenu::kOwnCanvasSortingOrder);
  EXPECT_EQ(menu()->soundManager.get(), nullptr);
  // Without a sound manager the menu still pauses and resumes.
  Time::SetTimeScale(2.0f);
  // The scale is 2 before the pause, so a resume that simply set it to 1 would fail below.
  menu()->OnClickPause();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  menu()->OnClickClosePauseMenu();
  EXPECT_EQ(Time::timeScale(), 2.0f);
}

TEST_F(InGameMenuTest, CharacterPicturesAreHandedToTheirCaller) {
  // Declared outside the builder, which captures it by reference: Build writes the pointers while
  // the scene loads, and they are read after that.
  InGameMenuCharacters characters;
  world.scenes().Register("Chars", [&characters](Scene& s) {
    Canvas* canvas = UiBuilder::CreateCanvas(s, "Canvas");
    InGameMenu::Build(s, {&canvas->gameObject(), nullptr}, &characters);
  });
  ASSERT_TRUE(world.LoadSceneNow("Chars"));
  ASSERT_NE(characters.gameOver, nullptr);
  ASSERT_NE(characters.review, nullptr);
  ASSERT_NE(characters.videoPopup, nullptr);
  EXPECT_EQ(characters.gameOver->gameObject().name(), "gameOverCharObject");
  // Each picture must lie under its own popup, which would catch two of them being handed over in
  // each other's place.
  EXPECT_TRUE(characters.gameOver->transform().IsChildOf(menu()->objGameOver->transform()));
  EXPECT_TRUE(characters.review->transform().IsChildOf(menu()->objReview->transform()));
  EXPECT_TRUE(
      characters.videoPopup->transform().IsChildOf(menu()->objWatchVideoPopup->transform()));
}

TEST_F(InGameMenuTest, TheTutorialIsHeadedHowToPlayAndItsWideButtonIsTheWayOn) {
  // Looked up by name at each call, since the loop opens the menu anew for each case and an object
  // kept from the first would be out of date.
  auto heading = [&] { return world.scene()->Find("txtPauseTitle")->GetComponent<Text>()->text; };
  auto area = [&](const Handle<GameObject>& b) {
    UiRect r = ScreenRect(*b->GetComponent<RectTransform>());
    return r.width * r.height;
  };
  auto tint = [&](const Handle<GameObject>& b) { return b->GetComponent<Image>()->color; };
  // White multiplies a picture by one in each channel, so this is the colour of an untinted
  // button.
  const Color plain{1.0f, 1.0f, 1.0f, 1.0f};
  struct Case {
    const char* how;
    int level, stage;
    bool fromPauseButton;
  };
  // In the first case nothing is pressed: opening level 1 stage 1 must bring the tutorial up by
  // itself. In the second it is reached through the pause panel.
  const Case cases[] = {{"forced on the first stage", 1, 1, false},
                        {"from the pause panel's button", 2, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Open(c.level, c.stage);
    Step();
    PauseMenu& m = *menu();
    if (c.fromPauseButton) {
      m.OnClickPause();
      Step();
      EXPECT_EQ(heading(), "PAUSED");
      m.OnClickBtnTutorial();
    }
    Step();
    ASSERT_TRUE(m.imgTutorial->activeInHierarchy());
    EXPECT_EQ(heading(), "HOW TO PLAY");
    // Both buttons resume, but only the wide one reads as the way on.
    EXPECT_GT(area(m.btnResume2), 2.0f * area(m.btnResume));
    // The small button has to look different from an untinted one while the wide one keeps its
    // plain colour; the size check above would not notice both being tinted alike.
    EXPECT_NE(tint(m.btnResume), plain);
    EXPECT_EQ(tint(m.btnResume2), plain);

    // Back to the plain panel, and after a resume from the tutorial too.
    m.OnClickPause();
    Step();
    EXPECT_EQ(heading(), "PAUSED");
    // What the tutorial did to the shared resume button must be undone, its scale as well as its
    // tint.
    EXPECT_EQ(tint(m.btnResume), plain);
    EXPECT_EQ(m.btnResume->transform().localScale(), Vec3(1.0f));
    // The second way out closes the menu while the tutorial is still up. The next pause must come
    // up plain all the same, without the tutorial's heading or button size.
    m.OnClickBtnTutorial();
    m.OnClickClosePauseMenu();
    m.OnClickPause();
    Step();
    EXPECT_EQ(heading(), "PAUSED");
    EXPECT_EQ(m.btnResume->transform().localScale(), Vec3(1.0f));
  }
}

// One screen of the menu and the buttons a player must be able to tap on it.
struct Screenful {
  // Show picks its steps by this name. A name it does not know matches none of its branches and
  // leaves the menu unopened.
  const char* name;
  std::vector<const char*> buttons;
};

// Show drives the menu to a named screen through its own click handlers, so the layout is measured
// in a state the game can reach. The other two helpers then check that screen: nothing visible
// leaves it, and its buttons receive the taps meant for them.
class InGameMenuLayoutTest : public InGameMenuTest {
 protected:
  /// Puts the menu into screen `name` as the game gets there.
  void Show(const std::string& name) {
    GameController::GetInstance()->SetClearCountToShowInterstitialAd(
        0);  // no interstitial over the screen
    // The ending needs level 3 stage 16 and the review popup level 2 stage 10; the remaining
    // screens use level 2 stage 3.
    Open(name == "ending" ? 3 : 2, name == "review" ? 10 : name == "ending" ? 16 : 3);
    MyAdManager::GetInstance()->ShowRectangle(false);  // as the play screen does at its start
    Step();
    PauseMenu& m = *menu();
    // The tutorial, the video popup and the message about a missing video are all reached from the
    // pause panel, so it is opened first for them.
    if (name == "pause" || name == "tutorial" || name == "video" || name == "novideo")
      m.OnClickPause();
    if (name == "novideo") m.textNoVideo->SetActive(true);  // as a WATCH without a video leaves it
    if (name == "tutorial") m.OnClickBtnTutorial();
    if (name == "video") m.OnClickSkipStage();
    if (name == "gameover" || name == "review" || name == "cleared" || name == "result" ||
        name == "ending") {
      // The run is marked as ended and frozen before the menu is told, so the end screens come up
      // over a standing game. Of these five screens, "gameover" alone counts as lost.
      StageRun& run = *world.scene()->FindFirst<StageRun>();
      run.MarkEnded(name != "gameover");
      run.Freeze(RunControl::Holder::EndScreens);
      m.StartCoroutine(m.DisplayGameOver(name != "gameover"));
    }
    if (name == "result" || name == "ending") {
      // The steps give the coroutine started above time to run before the clear button is pressed.
      Step(16);
      m.OnClickBtnClear(true);
    }
    if (name == "ending") {
      // The ending is reached by pressing next on the result panel, so that panel gets half a
      // second to arrive.
      StepSeconds(0.5);
      m.OnClickNextStage();
    }
    // Lets the last slide finish, so that the checks measure panels at rest and not on their way
    // in.
    StepSeconds(0.5);
  }
  /// The element a finger on the centre of `button` reaches is the button (or its label).
  void ExpectTappable(UiLayer& layer, const char* button) {
    GameObject* b = world.scene()->Find(button);
    ASSERT_NE(b, nullptr) << button << " is not up";
    // The raycast returns the element that would receive the touch. A label lying on its button is
    // a child of it and counts as the button; anything else there is reported as covering it.
    RectTransform* hit = layer.Raycast(b->GetComponent<RectTransform>()->screenCenter());
    ASSERT_NE(hit, nullptr) << button;
    EXPECT_TRUE(&hit->gameObject() == b || hit->transform().IsChildOf(b->transform()))
        << button << " is covered by " << hit->gameObject().name();
  }
  void ExpectOnScreen(const std::string& screen) {
    std::vector<GameObject*> all;
    Walk(Root(), all);
    // One pixel of slack on each side absorbs rounding: at a width of 450 the bounds run from -1
    // to 451.
    const UiRect bounds{-1.0f, -1.0f, static_cast<float>(world.screen().width()) + 2.0f,
                        static_cast<float>(world.screen().height()) + 2.0f};
    for (GameObject* o : all) {
      // Objects that draw nothing are skipped, since a bare container may be larger than the
      // screen without harm.
      if (!o->activeInHierarchy() || !o->GetComponent<Graphic>()) continue;
      // Whatever belongs to the game over panel is measured on the "gameover" screen alone; on the
      // others it may rest outside the screen.
      const bool parked = o->transform().IsChildOf(menu()->objGameOver->transform());
      if (parked && screen != "gameover") continue;
      UiRect r = ScreenRect(*o->GetComponent<RectTransform>());
      EXPECT_TRUE(bounds.Contains(r.min()) && bounds.Contains(r.max()))
          << o->name() << " leaves the screen: " << r.x << "," << r.y << " " << r.width << "x"
          << r.height;
    }
  }
};

TEST_F(InGameMenuLayoutTest, EveryScreenFitsAndItsButtonsCanBeTappedOnPhonesOfEveryShape) {
  struct Phone {
    int width, height;
    float dpi;
  };
  // Both 16:9 phones and taller ones are here, with different densities. Five phones and nine
  // screens make 45 layouts.
  const Phone phones[] = {
      {450, 975, 160}, {1080, 2340, 420}, {1080, 2400, 440}, {720, 1280, 320}, {1080, 1920, 480}};
  const Screenful screens[] = {
      {"pause", {"btnResume", "btnRetry", "btnStageSkip", "btnTutorial", "btnHome"}},
      {"novideo", {"btnResume", "btnRetry", "btnStageSkip", "btnTutorial", "btnHome"}},
      {"tutorial", {"btnResume", "btnResume2"}},
      {"video", {"btnWatchVideo", "btnCancelWatchVideo"}},
      {"gameover", {"btnRetryGameOver"}},
      {"cleared", {"btnClear"}},
      {"review", {"btnReviewApp", "btnCancelReviewApp"}},
      {"result", {"btnNext"}},
      {"ending", {"btnEndingToTitle"}},
  };
  for (const Phone& p : phones) {
    // Size and density are set before Show, so the menu is opened on the phone being tested.
    world.screen().SetSize(p.width, p.height);
    world.screen().SetDpi(p.dpi);
    for (const Screenful& s : screens) {
      SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height) + " " + s.name);
      Show(s.name);
      // Fetched after Show, from the scene that is current by then, and rebuilt before anything is
      // measured or hit.
      UiLayer& layer = world.scene()->System<UiLayer>();
      layer.Rebuild();
      ExpectOnScreen(s.name);
      for (const char* b : s.buttons)
        ExpectTappable(layer, b);
      if (std::string(s.name) == "novideo") {
        // The message sits inside the panel, clear of every button and caption.
        UiRect message = ScreenRect(*menu()->textNoVideo->GetComponent<RectTransform>());
        UiRect panel = ScreenRect(*menu()->pauseMenu->GetComponent<RectTransform>());
        EXPECT_TRUE(panel.Contains(message.min()) && panel.Contains(message.max()));
        for (const char* b : s.buttons) {
          GameObject* button = world.scene()->Find(b);
          ASSERT_NE(button, nullptr);
          std::vector<GameObject*> parts;
          // The button's children are measured too, as a caption may reach beyond the button's own
          // rectangle.
          Walk(*button, parts);
          for (GameObject* part : parts) {
            UiRect r = ScreenRect(*part->GetComponent<RectTransform>());
            EXPECT_FALSE(Overlap(r, message))
                << "the message overlaps " << b << "/" << part->name();
          }
        }
      }
      if (std::string(s.name) == "result") {
        // The panel covers the cleared button, and the ad under it leaves the next button free.
        RectTransform* hit =
            layer.Raycast(menu()->btnClear->GetComponent<RectTransform>()->screenCenter());
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->transform().IsChildOf(menu()->objResult->transform()));
        // The ad has to be found, or the comparison below would say nothing about the two
        // together.
        GameObject* ad = world.scene()->Find("btnAdRectangle");
        ASSERT_NE(ad, nullptr);
        UiRect adRect = ScreenRect(*ad->GetComponent<RectTransform>());
        UiRect next = ScreenRect(*menu()->btnNext->GetComponent<RectTransform>());
        // Stricter than not overlapping: the button must start beyond the ad's far edge in y. With
        // an ad from y 100 to 350 it must start above 350, and standing beside the ad would not
        // do.
        EXPECT_GT(next.y, adRect.y + adRect.height) << "the ad covers the next button";
      }
    }
  }
}

}  // namespace
}  // namespace meander::test
