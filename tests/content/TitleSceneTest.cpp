// The title scene as a player meets it: every control has its own name and can be reached on
// its page, lies on a portrait phone screen and shows a picture of the game's manifest; and a
// scripted run from the top page through the level and stage pages starts the stage.

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input/InputScript.h"
#include "platform/render/PictureLibrary.h"
#include "platform/system/Trace.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiLayer.h"
#include "state/SceneNames.h"
#include "support/TitleTestWorld.h"
#include "support/TraceReader.h"

namespace meander::test {
namespace {

class TitleSceneTest : public TitleTest {
 protected:
  /// The control a tap at the centre of `control`'s rectangle reaches, or nullptr.
  Selectable* ReachedAtCentre(Selectable& control) {
    auto* rect = control.GetComponent<RectTransform>();
    RectTransform* hit = scene().System<UiLayer>().Raycast(rect->screenCenter());
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
      if (auto* s = t->gameObject().GetComponent<Selectable>()) return s;
    }
    return nullptr;
  }
  /// The names of the controls a tap at their centre reaches now; every control shown must lie
  /// on the screen.
  std::set<std::string> ReachedControls() {
    std::vector<Selectable*> controls;
    scene().FindAll(controls);
    std::set<std::string> reached;
    const float w = static_cast<float>(world.screen().width());
    const float h = static_cast<float>(world.screen().height());
    for (Selectable* c : controls) {
      const std::string& name = c->gameObject().name();
      if (name.rfind("btnAd", 0) == 0) continue;  // the ads SDK's own banner, over every page
      SCOPED_TRACE(name);
      if (ReachedAtCentre(*c) == c) reached.insert(name);
      Vec3 corners[4];
      c->GetComponent<RectTransform>()->GetWorldCorners(corners);
      for (const Vec3& p : corners) {
        EXPECT_GE(p.x, -0.5f);
        EXPECT_LE(p.x, w + 0.5f);
        EXPECT_GE(p.y, -0.5f);
        EXPECT_LE(p.y, h + 0.5f);
      }
    }
    return reached;
  }
};

TEST_F(TitleSceneTest, EveryControlHasItsOwnNameAndIsReachableOnItsPage) {
  OpenTitle();
  std::set<std::string> all;
  for (const auto& o : scene().objects()) {
    if (o->GetComponent<Selectable>()) {
      EXPECT_TRUE(all.insert(o->name()).second) << "two controls named " << o->name();
    }
  }
  // btnFullscreen among them, which hides itself where full screen is not offered (here).
  EXPECT_EQ(all.size(), 45u);

  // On each page, or with a panel over it, exactly these controls can be tapped.
  struct Visit {
    const char* what;
    std::vector<const char*> taps;
    std::set<std::string> reached;
  };
  std::set<std::string> stagePage = {"btnBackOnSelectStagePage"};
  for (int stage = 1; stage <= 16; ++stage)
    stagePage.insert("btnStage" + std::to_string(stage));
  const Visit visits[] = {
      {"top page with the first-start help",
       {},
       {"btnStart", "btnSound", "btnInfo", "btnTopAds", "btnTwitter", "btnSettings", "btnHelp",
        "btnCloseHelp"}},
      {"settings",
       {"btnSettings"},
       {"toggleMusic", "toggleEffect", "dropQuality", "sliderMusicVolume", "btnCloseSettings"}},
      {"sister apps",
       {"btnCloseSettings", "btnTopAds"},
       {"btnWembrelAds", "btnDulvaneAds", "btnTroskAds", "btnMorrapinAds", "btnQuenbyAds",
        "btnFallowitAds", "btnCloseOwnProductAds"}},
      // On its first page the about panel has only the way forward.
      {"about", {"btnCloseOwnProductAds", "btnInfo"}, {"btnAboutNext", "btnCloseAbout"}},
      {"about, a later page",
       {"btnAboutNext"},
       {"btnAboutPrevious", "btnAboutNext", "btnCloseAbout"}},
      {"level page",
       {"btnCloseAbout", "btnStart"},
       {"btnLevel1", "btnLevel2", "btnLevel3", "btnBackOnSelectLevelPage"}},
      {"stage page", {"btnLevel1"}, stagePage},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.what);
    for (const char* tap : v.taps) {
      Tap(tap);
      StepSeconds(3.0);
    }
    EXPECT_EQ(ReachedControls(), v.reached);
  }
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(TitleSceneTest, EveryPictureShownIsInTheManifest) {
  PictureLibrary pictures;
  ASSERT_TRUE(pictures.Load());
  OpenTitle();
  int named = 0;
  for (const auto& o : scene().objects()) {
    auto* image = o->GetComponent<Image>();
    if (!image || image->sprite.empty()) continue;
    ++named;
    EXPECT_NE(pictures.Find(image->sprite.name), nullptr)
        << o->name() << ": " << image->sprite.name;
  }
  EXPECT_GT(named, 60);
  for (const Sprite& level : page().imgLevelSprites)
    EXPECT_NE(pictures.Find(level.name), nullptr) << level.name;
}

TEST_F(TitleSceneTest, ScriptedTapsGoFromTheTopPageThroughLevelTwoToItsFirstStage) {
  // The play scene itself when the game has it, else a stand-in.
  if (!world.scenes().Has("Jungle")) UseStandInPlayScenes();
  std::string error;
  std::optional<InputScript> input = InputScript::Parse(R"({"frame": 60, "tap": "btnStart"}
{"frame": 200, "tap": "btnLevel2"}
{"frame": 340, "tap": "btnStage1"})",
                                                        error);
  ASSERT_TRUE(input) << error;
  world.SetFrameBeginHook([&] { input->Apply(Time::frameCount() + 1, world.input()); });
  TempDir dir;
  ASSERT_TRUE(Trace::Open(dir.File("trace.jsonl")));
  ASSERT_TRUE(world.LoadSceneNow(scene_names::kTitle));
  Step(420);
  Trace::Close();

  std::vector<std::string> story;
  for (const auto& l : ReadTrace(dir.File("trace.jsonl"), TraceEnd::Closed)) {
    std::string at = " @" + std::to_string(l["frame"].get<int>());
    if (l["event"] == "scene") story.push_back("scene " + l["name"].get<std::string>() + at);
    if (l["event"] == "store" && l["key"].get<std::string>().rfind("key_playing_", 0) == 0) {
      story.push_back(l["key"].get<std::string>() + "=" + l["value"].dump() + at);
    }
    if (l["event"] == "sound" && l["source"] == "BtnClickSE") story.push_back("click" + at);
  }
  EXPECT_EQ(story, (std::vector<std::string>{"scene Top @0", "click @60", "click @200",
                                             "click @340", "key_playing_level=2 @400",
                                             "key_playing_stage=1 @400", "scene Jungle @400"}));
  EXPECT_EQ(world.activeSceneName(), "Jungle");
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace meander::test
