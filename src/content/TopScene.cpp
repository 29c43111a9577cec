#include "content/TopScene.h"

#include <array>
#include <string>
#include <vector>

#include "ads/AnalyticsManager.h"
#include "content/GameAnimations.h"
#include "content/LevelCaption.h"
#include "content/PlayAnimationOnEnable.h"
#include "content/SliderVisual.h"
#include "content/audio/GameSoundSetup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/system/QualitySettings.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "screens/Settings.h"
#include "screens/SoundManager.h"
#include "screens/StartingHelp.h"
#include "screens/TopPage.h"
#include "state/Consts.h"

namespace meander {

namespace {

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kInk{0.17f, 0.18f, 0.26f, 1.0f};
const Color kClear{1.0f, 1.0f, 1.0f, 0.0f};
const Color kDim{0.11f, 0.14f, 0.2f, 0.6f};
const Color kNight{0.07f, 0.09f, 0.14f, 1.0f};
const Vec2 kScreen{TopScene::kWidth, TopScene::kHeight};

constexpr float kOverlayFadeSeconds = 0.5f;
constexpr float kStageFadeSeconds = 0.3f;

// An element placed by its top-left corner (x, y) and size in a parent of size `parent`, with
// both anchors at the parent's centre: the slides write anchored positions and the page records
// local ones, and with the anchors there the two are the same.
ElementSpec Box(Vec2 parent, float x, float y, float w, float h) {
  ElementSpec s;
  s.size = Vec2(w, h);
  s.anchoredPosition = Vec2(x + w * 0.5f - parent.x * 0.5f, parent.y * 0.5f - (y + h * 0.5f));
  return s;
}
ElementSpec OnScreen(float x, float y, float w, float h) {
  return Box(kScreen, x, y, w, h);
}
// Corner buttons keep to their corner on screens taller or wider than the reference.
ElementSpec TopLeft(float x, float y, float w, float h) {
  ElementSpec s;
  s.size = Vec2(w, h);
  s.anchor = Vec2(0.0f, 1.0f);
  s.anchoredPosition = Vec2(x + w * 0.5f, -(y + h * 0.5f));
  return s;
}
ElementSpec TopRight(float x, float y, float w, float h) {
  ElementSpec s = TopLeft(x, y, w, h);
  s.anchor = Vec2(1.0f, 1.0f);
  s.anchoredPosition.x -= kScreen.x;
  return s;
}
ElementSpec BottomLeft(float x, float y, float w, float h) {
  ElementSpec s = TopLeft(x, y, w, h);
  s.anchor = Vec2(0.0f, 0.0f);
  s.anchoredPosition.y += kScreen.y;
  return s;
}
// Centred in its parent, moved by (dx, dy) (y up).
ElementSpec Centred(float w, float h, float dx = 0.0f, float dy = 0.0f) {
  ElementSpec s;
  s.size = Vec2(w, h);
  s.anchoredPosition = Vec2(dx, dy);
  return s;
}

class Builder {
 public:
  explicit Builder(Scene& scene) : s_(scene) {}

  void Build() {
    s_.CreateObject("Main Camera");
    s_.CreateObject("Analytics")->AddComponent<AnalyticsManager>();
    GameObject* soundObject = BuildSoundManager();

    GameObject* pageObject = s_.CreateObject("TopPage");
    page_ = pageObject->AddComponent<TopPage>();
    page_->soundManagerObject = soundObject;
    page_->imgLevelSprites = {{"img_level_1"}, {"img_level_2"}, {"img_level_3"}};

    Canvas* canvas = UiBuilder::CreateCanvas(s_, "Canvas");
    canvas->referenceResolution = kScreen;
    root_ = &canvas->gameObject();
    Image* background =
        UiBuilder::CreateStretched(s_, "imgBackground", root_)->gameObject().AddComponent<Image>();
    background->sprite.name = "bg_title";

    BuildTopPage();
    BuildLevelPage();
    BuildStagePage();
    BuildOverlay();
  }

 private:
  // -- pieces --------------------------------------------------------------------------------

  GameObject* BuildSoundManager() {
    sound_ = GameSoundSetup::AddSoundManager(s_);
    return &sound_->gameObject();
  }

  GameObject* Page(const char* name, bool shown) {
    GameObject* obj = &UiBuilder::CreateStretched(s_, name, root_)->gameObject();
    obj->SetActive(shown);
    return obj;
  }

  Image* Picture(const std::string& name, GameObject* parent, const ElementSpec& spec,
                 const std::string& sprite, bool takesTaps = false) {
    Image* image = UiBuilder::CreateImage(s_, name, parent, spec, kWhite, sprite);
    image->raycastTarget = takesTaps;
    return image;
  }

  Text* Label(const std::string& name, GameObject* parent, const ElementSpec& spec,
              const std::string& text, int size, Color color = kWhite,
              TextAlignment align = TextAlignment::Center) {
    Text* label = UiBuilder::CreateText(s_, name, parent, spec, text, size, color);
    label->alignment = align;
    label->raycastTarget = false;
    return label;
  }

  /// A button showing `sprite`, calling `handler` of the page when tapped.
  Button* PageButton(const std::string& name, GameObject* parent, const ElementSpec& spec,
                     const std::string& sprite, void (TopPage::*handler)()) {
    Button* b = UiBuilder::CreateButton(s_, name, parent, spec, {}, kWhite, sprite);
    Handle<TopPage> page = page_;
    b->onClick.Add([page, handler] {
      if (page) (page.get()->*handler)();
    });
    return b;
  }
  Button* PageButton(const std::string& name, GameObject* parent, const ElementSpec& spec,
                     const std::string& sprite, void (TopPage::*handler)(int), int argument) {
    Button* b = UiBuilder::CreateButton(s_, name, parent, spec, {}, kWhite, sprite);
    Handle<TopPage> page = page_;
    b->onClick.Add([page, handler, argument] {
      if (page) (page.get()->*handler)(argument);
    });
    return b;
  }
  /// A button that clicks and shows (or hides) `panel`.
  Button* PanelButton(const std::string& name, GameObject* parent, const ElementSpec& spec,
                      const std::string& sprite, GameObject* panel, bool show) {
    Button* b = UiBuilder::CreateButton(s_, name, parent, spec, {}, kWhite, sprite);
    if (panel) BindPanel(b, panel, show);
    return b;
  }
  void BindPanel(Button* button, GameObject* panel, bool show) {
    Handle<SoundManager> sound = sound_;
    Handle<GameObject> target = panel;
    button->onClick.Add([sound, target, show] {
      if (sound) sound->PlayBtnClickSE();
      if (target) target->SetActive(show);
    });
  }

  /// A ribbon with a caption, centred at (dx, dy) in `parent`.
  Text* Ribbon(const std::string& name, GameObject* parent, const std::string& caption,
               const char* sprite, float w, float h, float dx, float dy, int size) {
    Image* ribbon = Picture(name, parent, Centred(w, h, dx, dy), sprite);
    return Label("txt" + name.substr(3), &ribbon->gameObject(), Centred(w - 70.0f, h * 0.7f, 0, 3),
                 caption, size);
  }

  /// A full-screen shade, hidden at first, that takes the taps meant for what lies behind it,
  /// holding a panel of `w` x `h`.
  GameObject* Modal(const char* name, const char* panelName, GameObject* parent, float w, float h,
                    GameObject*& panel) {
    GameObject* shade = &UiBuilder::CreateStretched(s_, name, parent)->gameObject();
    shade->AddComponent<Image>()->color = kDim;
    panel = &Picture(panelName, shade, Centred(w, h), "panel", true)->gameObject();
    shade->SetActive(false);
    return shade;
  }

  // -- the top page --------------------------------------------------------------------------

  void BuildTopPage() {
    GameObject* top = Page("topPageParent", true);
    page_->topPageParent = top;

    Picture("imgLogo", top, OnScreen(25, 90, 400, 170), "img_logo");

    Button* start = PageButton("btnStart", top, OnScreen(75, 578, 300, 110), "btn_start",
                               &TopPage::OnClickStartGame);
    Label("txtStart", &start->gameObject(), Centred(190, 90, 40, 4), "START", 34);

    // One button with two faces; the page shows the one that matches the sound state.
    Button* sound =
        PageButton("btnSound", top, OnScreen(35, 715, 80, 80), "", &TopPage::OnClickSound);
    sound->GetComponent<Image>()->color = kClear;
    page_->btnSoundOn =
        &Picture("btnSoundOn", &sound->gameObject(), Centred(80, 80), "btn_sound_on")->gameObject();
    page_->btnSoundOff =
        &Picture("btnSoundOff", &sound->gameObject(), Centred(80, 80), "btn_sound_off")
             ->gameObject();
    PageButton("btnInfo", top, OnScreen(135, 715, 80, 80), "btn_info", &TopPage::OnClickInfo);
    PageButton("btnTopAds", top, OnScreen(235, 715, 80, 80), "btn_top_ads",
               &TopPage::OnClickTopAds);
    PageButton("btnTwitter", top, OnScreen(335, 715, 80, 80), "btn_social",
               &TopPage::OnClickTwitter);

    Button* openSettings =
        PanelButton("btnSettings", top, TopLeft(16, 16, 68, 68), "btn_settings", nullptr, true);
    Button* openHelp =
        PanelButton("btnHelp", top, TopRight(366, 16, 68, 68), "btn_help", nullptr, true);
    // The panels come last, so they lie over the page's buttons.
    BindPanel(openHelp, BuildHelp(top), true);
    BindPanel(openSettings, BuildSettings(top), true);
    BuildOwnProductAds(top);
  }

  // The first-start help: a card between the logo and the start button that leaves the page
  // usable while it shows.
  GameObject* BuildHelp(GameObject* top) {
    GameObject* help =
        &UiBuilder::CreateElement(s_, "helpPanel", top, OnScreen(55, 276, 340, 292))->gameObject();
    help->AddComponent<StartingHelp>();
    Picture("imgHelp", help, Centred(320, 252, 0, 14), "img_help", true);
    Ribbon("imgHelpCaption", help, "Overtake the meander car!", "ribbon_purple", 310, 58, 0, -116,
           18);
    PanelButton("btnCloseHelp", help, Centred(56, 56, 152, 132), "btn_close", help, false);
    return help;
  }

  GameObject* BuildSettings(GameObject* top) {
    GameObject* panel = nullptr;
    GameObject* shade = Modal("settingsPanel", "panelSettings", top, 360, 380, panel);
    auto* settings = shade->AddComponent<Settings>();
    settings->soundManager = sound_;
    Handle<Settings> handle = settings;
    const Vec2 size{360, 380};
    Ribbon("imgSettingsRibbon", panel, "SETTINGS", "ribbon_blue", 320, 84, 0, 190, 28);

    auto row = [&](const char* caption, float y) {
      Label(std::string("txt") + caption, panel, Box(size, 30, y, 150, 40), caption, 20, kInk,
            TextAlignment::Left);
    };
    auto toggle = [&](const char* name, float y) {
      Image* back =
          UiBuilder::CreateImage(s_, name, panel, Box(size, 234, y, 96, 48), kWhite, "toggle_off");
      auto* t = back->gameObject().AddComponent<Toggle>();
      t->graphic = Picture("imgOn", &back->gameObject(), Centred(96, 48), "toggle_on");
      // What a new player hears, so opening the panel on a fresh store changes nothing.
      t->SetIsOnWithoutNotify(true);
      return t;
    };
    row("Music", 64);
    settings->Music = toggle("toggleMusic", 60);
    settings->Music->onValueChanged.Add([handle](bool) {
      if (handle) handle->Set_Music();
    });
    row("Effects", 124);
    settings->Effect = toggle("toggleEffect", 120);
    settings->Effect->onValueChanged.Add([handle](bool) {
      if (handle) handle->Set_Effect();
    });

    row("Quality", 184);
    Image* dropImage = UiBuilder::CreateImage(s_, "dropQuality", panel,
                                              Box(size, 150, 176, 186, 56), kWhite, "dropdown");
    auto* drop = dropImage->gameObject().AddComponent<Dropdown>();
    drop->options = QualitySettings::names();
    drop->captionText = Label("txtQuality", &dropImage->gameObject(), Centred(120, 40, -18, 0), "",
                              18, kInk, TextAlignment::Left);
    // The list starts at the engine's level, so the stored one applies when the panel starts.
    drop->SetValueWithoutNotify(QualitySettings::GetQualityLevel());
    drop->onValueChanged.Add([handle](int) {
      if (handle) handle->SetQualityLevel();
    });
    settings->qualityDrop = drop;

    row("Volume", 244);
    constexpr float kTrack = 290.0f;
    Image* hit = UiBuilder::CreateImage(s_, "sliderMusicVolume", panel,
                                        Box(size, 35, 290, kTrack, 44), kClear);
    auto* slider = hit->gameObject().AddComponent<Slider>();
    slider->SetRange(0.0f, 1.0f);
    slider->SetValueWithoutNotify(1.0f);
    GameObject* bar = &hit->gameObject();
    Picture("imgTrack", bar, Centred(kTrack, 24), "slider_track");
    ElementSpec left;
    left.anchor = Vec2(0.0f, 0.5f);
    left.pivot = Vec2(0.0f, 0.5f);
    left.size = Vec2(0.0f, 24.0f);
    Image* fill = Picture("imgFill", bar, left, "slider_fill");
    ElementSpec knobSpec;
    knobSpec.anchor = Vec2(0.0f, 0.5f);
    knobSpec.size = Vec2(44.0f, 44.0f);
    Image* knob = Picture("imgKnob", bar, knobSpec, "slider_knob");
    auto* visual = bar->AddComponent<SliderVisual>();
    visual->slider = slider;
    visual->fill = fill->GetComponent<RectTransform>();
    visual->knob = knob->GetComponent<RectTransform>();
    visual->length = kTrack;
    slider->onValueChanged.Add([handle](float) {
      if (handle) handle->Set_MusicVolume();
    });
    settings->musicVolume = slider;

    PanelButton("btnCloseSettings", panel, Centred(56, 56, 168, 178), "btn_close", shade, false);
    return shade;
  }

  void BuildOwnProductAds(GameObject* top) {
    GameObject* panel = nullptr;
    GameObject* shade = Modal("ownProductAdsParent", "panelOwnProductAds", top, 400, 540, panel);
    page_->ownProductAdsParent = shade;
    const Vec2 size{400, 540};
    Ribbon("imgOwnProductAdsRibbon", panel, "MORE GAMES", "ribbon_purple", 320, 84, 0, 270, 28);

    struct App {
      const char* name;
      const char* button;
      const char* icon;
      void (TopPage::*handler)();
    };
    const std::array<App, 6> apps = {{
        {"Wembrel", "btnWembrelAds", "icon_app_wembrel", &TopPage::OnClickWembrelAds},
        {"Dulvane", "btnDulvaneAds", "icon_app_dulvane", &TopPage::OnClickDulvaneAds},
        {"Trosk", "btnTroskAds", "icon_app_trosk", &TopPage::OnClickTroskAds},
        {"Morrapin", "btnMorrapinAds", "icon_app_morrapin", &TopPage::OnClickMorrapinAds},
        {"Quenby", "btnQuenbyAds", "icon_app_quenby", &TopPage::OnClickQuenbyAds},
        {"Fallowit", "btnFallowitAds", "icon_app_fallowit", &TopPage::OnClickFallowitAds},
    }};
    for (std::size_t i = 0; i < apps.size(); ++i) {
      float x = 30.0f + static_cast<float>(i % 2) * 190.0f;
      float y = 70.0f + static_cast<float>(i / 2) * 150.0f;
      Button* b = PageButton(apps[i].button, panel, Box(size, x + 25, y, 110, 110), apps[i].icon,
                             apps[i].handler);
      Label(std::string("txt") + apps[i].name, &b->gameObject(), Centred(160, 30, 0, -72),
            apps[i].name, 18, kInk);
    }
    PageButton("btnCloseOwnProductAds", panel, Centred(56, 56, 188, 258), "btn_close",
               &TopPage::OnClickCloseOwnProductAds);
  }

  // -- the level page ------------------------------------------------------------------------

  void BuildLevelPage() {
    GameObject* levels = Page("selectLevelPageParent", false);
    page_->selectLevelPageParent = levels;
    Ribbon("imgSelectLevelRibbon", levels, "SELECT LEVEL", "ribbon_blue", 320, 84, 0, 430, 30);

    Handle<GameObject>* slots[] = {&page_->objLevel1, &page_->objLevel2, &page_->objLevel3};
    for (int level = 1; level <= 3; ++level) {
      std::string n = std::to_string(level);
      float y = 120.0f + static_cast<float>(level - 1) * 236.0f;
      Button* b = PageButton("btnLevel" + n, levels, OnScreen(45, y, 360, 216), "img_level_" + n,
                             &TopPage::OnClickLevel, level);
      Ribbon("imgLevel" + n + "Ribbon", &b->gameObject(), "LEVEL " + n, "ribbon_blue", 200, 50, 0,
             100, 22);
      *slots[level - 1] = &b->gameObject();
    }
    PageButton("btnBackOnSelectLevelPage", levels, BottomLeft(16, 836, 76, 76), "btn_back",
               &TopPage::OnClickBackOnSelectLevelPage);
  }

  // -- the stage page ------------------------------------------------------------------------

  void BuildStagePage() {
    GameObject* stages = Page("selectStagePageParent", false);
    page_->selectStagePageParent = stages;

    Image* picture = Picture("imgCharacter", stages, OnScreen(25, 70, 400, 240), "img_level_1");
    page_->imgCharacter = &picture->gameObject();
    Text* caption = Ribbon("imgCharacterRibbon", &picture->gameObject(), "LEVEL 1", "ribbon_blue",
                           280, 64, 0, 118, 28);
    auto* follow = picture->gameObject().AddComponent<LevelCaption>();
    follow->picture = picture;
    follow->levelSprites = page_->imgLevelSprites;
    follow->label = caption;

    for (int stage = 1; stage <= Consts::MAX_STAGE_NUMBER; ++stage) {
      int i = stage - 1;
      float x = 37.0f + static_cast<float>(i % 4) * 98.0f;
      float y = 346.0f + static_cast<float>(i / 4) * 100.0f;
      page_->objStages.push_back(StageButton(stages, stage, OnScreen(x, y, 88, 88)));
    }
    PageButton("btnBackOnSelectStagePage", stages, BottomLeft(16, 836, 76, 76), "btn_back",
               &TopPage::OnClickBackOnSelectStagePage);
  }

  // A stage button: the locked face, and over it a holder of the two state marks, which the page
  // shows by their tags.
  GameObject* StageButton(GameObject* parent, int stage, const ElementSpec& spec) {
    std::string n = std::to_string(stage);
    Button* b =
        PageButton("btnStage" + n, parent, spec, "btn_stage_locked", &TopPage::OnClickStage, stage);
    GameObject* obj = &b->gameObject();
    obj->AddComponent<CanvasGroup>()->alpha = 0.0f;
    obj->AddComponent<AnimationPlayer>()->AddState(GameAnimations::FadeIn(kStageFadeSeconds));

    GameObject* marks = &UiBuilder::CreateStretched(s_, "marks", obj)->gameObject();
    Image* unlocked = Picture("imgStageUnlocked", marks, Centred(88, 88), "bg_stage_unlocked");
    unlocked->gameObject().SetTag(Consts::TAG_BG_STAGE_UNLOCKED);
    Label("txtStage", &unlocked->gameObject(), Centred(88, 80, 0, 4), n, 32);
    Image* cleared =
        Picture("imgStageCleared", marks, Centred(40, 40, 32, 36), "img_stage_cleared");
    cleared->gameObject().SetTag(Consts::TAG_IMG_STAGE_CLEARED);
    return obj;
  }

  // -- the overlay ---------------------------------------------------------------------------

  // Over every page; while it shows it takes the taps, so a transition is not tapped into.
  void BuildOverlay() {
    GameObject* overlay = &UiBuilder::CreateStretched(s_, "bgOverlap", root_)->gameObject();
    overlay->AddComponent<Image>()->color = kNight;
    overlay->AddComponent<CanvasGroup>()->alpha = 0.0f;
    auto* player = overlay->AddComponent<AnimationPlayer>();
    player->AddState(GameAnimations::FadeIn(kOverlayFadeSeconds));
    player->AddState(GameAnimations::FadeOut(kOverlayFadeSeconds));
    page_->bgOverlap = overlay;

    GameObject* loading =
        &UiBuilder::CreateElement(s_, "loading", overlay, Centred(240, 200))->gameObject();
    Image* spinner = Picture("imgLoading", loading, Centred(120, 120, 0, 30), "img_loading");
    spinner->gameObject().AddComponent<AnimationPlayer>()->AddState(GameAnimations::Spin(1.0f));
    spinner->gameObject().AddComponent<PlayAnimationOnEnable>()->state = "Spin";
    Label("txtLoading", loading, Centred(240, 40, 0, -62), "LOADING", 24);
    loading->SetActive(false);
    overlay->SetActive(false);
  }

  Scene& s_;
  TopPage* page_ = nullptr;
  SoundManager* sound_ = nullptr;
  GameObject* root_ = nullptr;
};

}  // namespace

void TopScene::Register(World& world) {
  world.scenes().Register(kName, [](Scene& scene) { Build(scene); });
}

void TopScene::Build(Scene& scene) {
  Builder(scene).Build();
}

}  // namespace meander
