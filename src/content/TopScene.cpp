#include "content/TopScene.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AnalyticsManager.h"
#include "content/AboutNotices.h"
#include "content/AboutPages.h"
#include "content/GameAnimations.h"
#include "content/LevelCaption.h"
#include "content/LoadingCard.h"
#include "content/SliderVisual.h"
#include "content/audio/GameSoundSetup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/system/QualitySettings.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "screens/SavingNotice.h"
#include "screens/FullscreenButton.h"
#include "screens/Settings.h"
#include "screens/SoundManager.h"
#include "screens/StartingHelp.h"
#include "screens/TopPage.h"
#include "state/Consts.h"
#include "state/RunResult.h"
#include "state/SisterApps.h"

namespace meander {

namespace {

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kInk{0.17f, 0.18f, 0.26f, 1.0f};
const Color kClear{1.0f, 1.0f, 1.0f, 0.0f};
const Color kDim{0.11f, 0.14f, 0.2f, 0.6f};
const Color kNight{0.07f, 0.09f, 0.14f, 1.0f};
// The plate of the help's star rule, in the help picture's green.
const Color kRulePlate{0.18f, 0.54f, 0.24f, 0.95f};
const Vec2 kScreen{TopScene::kWidth, TopScene::kHeight};
// The pages are laid out for the smallest safe area (450 x 800, a 9:16 phone) and for the
// reference screen (450 x 975), and spread in proportion on any other height.
constexpr float kShort = TopScene::kShortHeight;
constexpr float kTall = TopScene::kHeight;
// The lowest buttons of each page clear the banner along the bottom (50 dp: 62.5 units).

/// `size`, centred at `x` across and `fromTopShort` / `fromTopTall` below the page's top on the
/// smallest and the reference page (ElementSpec::Spread).
ElementSpec Spread(float x, float fromTopShort, float fromTopTall, Vec2 size) {
  return ElementSpec::Spread(x, kShort, fromTopShort, kTall, fromTopTall, size);
}

constexpr float kOverlayFadeSeconds = 0.5f;
constexpr float kStageFadeSeconds = 0.3f;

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
    page_->starEarned = {"img_stage_cleared"};
    page_->starNotEarned = {"img_star_empty"};

    Canvas* canvas = UiBuilder::CreateCanvas(s_, "Canvas");
    canvas->referenceResolution = Vec2(TopScene::kWidth, TopScene::kShortHeight);
    root_ = &canvas->gameObject();
    // The title's picture covers the screen whatever its shape, under the notch too: cropped at
    // the sides or the top and bottom, never stretched.
    GameObject* background = &UiBuilder::CreateElement(s_, "imgBackground", root_)->gameObject();
    background->AddComponent<Image>()->sprite.name = "bg_title";
    background->AddComponent<AspectRatioFitter>()->aspectRatio = kScreen.x / kScreen.y;
    // The pages' buttons and texts keep clear of a notch and the home indicator.
    safe_ = &UiBuilder::CreateSafeArea(s_, "safeArea", root_)->gameObject();

    BuildTopPage();
    BuildLevelPage();
    BuildStagePage();
    // Over every page, right of the back buttons and above the banner.
    SavingNotice::Build(s_, root_, ElementSpec::Anchored({0.5f, 0.0f}, {45, 101}, {330, 32}), 17);
    BuildOverlay();
  }

 private:
  // -- pieces --------------------------------------------------------------------------------

  GameObject* BuildSoundManager() {
    sound_ = GameSoundSetup::AddSoundManager(s_);
    return &sound_->gameObject();
  }

  GameObject* Page(const char* name, bool shown) {
    GameObject* obj = &UiBuilder::CreateStretched(s_, name, safe_)->gameObject();
    obj->SetActive(shown);
    return obj;
  }

  /// A button showing `sprite`, calling `handler` of the page when tapped.
  Button* PageButton(const std::string& name, GameObject* parent, const ElementSpec& spec,
                     const std::string& sprite, void (TopPage::*handler)()) {
    // The listener keeps a handle, not a pointer, and tests it on each tap, so a tap that comes
    // after the page is gone does nothing.
    Handle<TopPage> page = page_;
    return UiBuilder::PictureButton(s_, name, parent, spec, sprite, {}, [page, handler] {
      if (page) (page.get()->*handler)();
    });
  }
  Button* PageButton(const std::string& name, GameObject* parent, const ElementSpec& spec,
                     const std::string& sprite, void (TopPage::*handler)(int), int argument) {
    // The argument is copied into the listener, so buttons made in a loop each keep the level or
    // stage number they were made with.
    Handle<TopPage> page = page_;
    return UiBuilder::PictureButton(s_, name, parent, spec, sprite, {}, [page, handler, argument] {
      if (page) (page.get()->*handler)(argument);
    });
  }
  /// A button that clicks and shows (or hides) `panel`.
  Button* PanelButton(const std::string& name, GameObject* parent, const ElementSpec& spec,
                      const std::string& sprite, GameObject* panel, bool show) {
    // A null panel leaves the button without a listener. That lets a button be made before its
    // panel, with BindPanel joining them later.
    Button* b = UiBuilder::PictureButton(s_, name, parent, spec, sprite);
    if (panel) BindPanel(b, panel, show);
    return b;
  }
  // Works for opening and closing alike: `show` is fixed when the button is bound, so a button
  // does the same thing at each tap and never toggles.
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
    return Ribbon(name, parent, caption, sprite, ElementSpec::At(dx, dy, w, h), size);
  }
  Text* Ribbon(const std::string& name, GameObject* parent, const std::string& caption,
               const char* sprite, const ElementSpec& spec, int size) {
    Image* ribbon = UiBuilder::Picture(s_, name, parent, spec, sprite);
    return UiBuilder::Label(s_, "txt" + name.substr(3), &ribbon->gameObject(),
                            ElementSpec::At(0, 3, spec.size.x - 70.0f, spec.size.y * 0.7f), caption,
                            size, kWhite);
  }

  /// An empty element `spec` places, to hold one that slides: the page slides its elements by
  /// their local positions, which only a holder's centre keeps wherever the holder is anchored.
  GameObject* Slot(const std::string& name, GameObject* parent, const ElementSpec& spec) {
    return &UiBuilder::CreateElement(s_, name, parent, spec)->gameObject();
  }

  /// A full-screen shade (under the notch too), hidden at first, that takes the taps meant for
  /// what lies behind it, holding a panel of `w` x `h` in the middle of the safe area.
  GameObject* Modal(const char* name, const char* panelName, GameObject* parent, float w, float h,
                    GameObject*& panel) {
    GameObject* shade = &UiBuilder::CreateSafeArea(s_, name, parent, true)->gameObject();
    shade->AddComponent<Image>()->color = kDim;
    GameObject* safe = &UiBuilder::CreateSafeArea(s_, "safeArea", shade)->gameObject();
    panel = &UiBuilder::Picture(s_, panelName, safe, ElementSpec::At(0, 0, w, h), "panel", true)
                 ->gameObject();
    shade->SetActive(false);
    return shade;
  }

  // -- the top page --------------------------------------------------------------------------

  void BuildTopPage() {
    GameObject* top = Page("topPageParent", true);
    page_->topPageParent = top;

    // A column from the logo down to the row of small buttons, clear of the banner, that
    // spreads out on a taller screen.
    UiBuilder::Picture(s_, "imgLogo", top, Spread(0, 145, 175, {400, 170}), "img_logo");

    Button* start = PageButton("btnStart", top, Spread(0, 585, 633, {300, 110}), "btn_start",
                               &TopPage::OnClickStartGame);
    UiBuilder::Label(s_, "txtStart", &start->gameObject(), ElementSpec::At(40, 4, 190, 90), "START",
                     34, kWhite);

    // One button with two faces; the page shows the one that matches the sound state.
    auto row = [](float x) { return Spread(x, 690, 755, {80, 80}); };
    Button* sound = PageButton("btnSound", top, row(-150), "", &TopPage::OnClickSound);
    sound->GetComponent<Image>()->color = kClear;
    page_->btnSoundOn = &UiBuilder::Picture(s_, "btnSoundOn", &sound->gameObject(),
                                            ElementSpec::At(0, 0, 80, 80), "btn_sound_on")
                             ->gameObject();
    page_->btnSoundOff = &UiBuilder::Picture(s_, "btnSoundOff", &sound->gameObject(),
                                             ElementSpec::At(0, 0, 80, 80), "btn_sound_off")
                              ->gameObject();
    Button* info = PageButton("btnInfo", top, row(-50), "btn_info", &TopPage::OnClickInfo);
    PageButton("btnTopAds", top, row(50), "btn_top_ads", &TopPage::OnClickTopAds);
    PageButton("btnTwitter", top, row(150), "btn_social", &TopPage::OnClickTwitter);

    // Corner buttons keep to their corner on screens taller or wider than the reference.
    Button* openSettings =
        PanelButton("btnSettings", top, ElementSpec::Anchored({0, 1}, {50, -50}, {68, 68}),
                    "btn_settings", nullptr, true);
    Button* openHelp =
        PanelButton("btnHelp", top, ElementSpec::Anchored({1, 1}, {-50, -50}, {68, 68}), "btn_help",
                    nullptr, true);
    // Beside the help, where a browser offers full screen (nowhere on the desktop).
    FullscreenButton::Build(s_, "btnFullscreen", top,
                            ElementSpec::Anchored({1, 1}, {-130, -50}, {68, 68}),
                            &sound_->gameObject());
    // The panels come last, so they lie over the page's buttons.
    BindPanel(openHelp, BuildHelp(top), true);
    BindPanel(openSettings, BuildSettings(top), true);
    BuildOwnProductAds(top);
    // The page's handler clicks; the panel opens after it.
    Handle<GameObject> about = BuildAbout(top);
    info->onClick.Add([about] {
      if (about) about->SetActive(true);
    });
  }

  // The about panel: the game and how to play on its first page, then the notices of the
  // libraries and fonts this build ships, a few to a page.
  GameObject* BuildAbout(GameObject* top) {
    // The pages are elements of one size at the same place in the panel. They are collected in the
    // AboutPages component on the shade, and the arrows turn them through it.
    const Vec2 size{400, 640};
    GameObject* panel = nullptr;
    GameObject* shade = Modal("aboutPanel", "panelAbout", top, size.x, size.y, panel);
    Ribbon("imgAboutRibbon", panel, "ABOUT", "ribbon_blue", 320, 84, 0, 320, 28);
    auto* pages = shade->AddComponent<AboutPages>();
    // Adds the new page to the list as well, so the order of these calls is the reading order.
    auto page = [&](const std::string& name) {
      GameObject* p = &UiBuilder::CreateElement(s_, name, panel, ElementSpec::At(0, 10, 360, 470))
                           ->gameObject();
      pages->pages.push_back(p);
      return p;
    };
    // The height y is measured from the middle of the page, upwards; a page is 470 high, so its
    // edges are at 235 and -235.
    auto label = [&](GameObject* parent, const std::string& name, float y, float h,
                     std::string_view text, int fontSize, bool bold) {
      Text* t = UiBuilder::Label(s_, name, parent, ElementSpec::At(0, y, 340, h), std::string(text),
                                 fontSize, kInk);
      if (bold) t->font = "bold";
      return t;
    };

    GameObject* first = page("aboutGame");
    label(first, "txtAboutName", 190, 56, about::kGameName, 44, true);
    label(first, "txtAboutVersion", 145, 30, "Version " + std::string(about::Version()), 18, false);
    label(first, "txtAboutHowTitle", 95, 34, "HOW TO PLAY", 22, true);
    label(first, "txtAboutHowToPlay", -30, 210, about::kHowToPlay, 17, false);
    label(first, "txtAboutMore", -190, 50,
          "The libraries and fonts it is made with are on the "
          "next pages.",
          15, false);

    constexpr std::size_t kPerPage = 3;
    // Starting as if a page were full makes the first shipped notice open one, so no empty page
    // appears when nothing is shipped. Seven notices would fill pages of three, three and one.
    std::size_t onPage = kPerPage;
    GameObject* current = nullptr;
    for (const Notice& notice : about::AllNotices()) {
      // Skipped before anything is counted, so a notice that is not shipped leaves no hole on the
      // page.
      if (!about::Shipped(notice)) continue;
      if (onPage == kPerPage) {
        // The number comes from the pages made so far. The game's own page is already in the list,
        // so the first page of notices is "aboutNotices1".
        current = page("aboutNotices" + std::to_string(pages->pages.size()));
        label(current, "txtNoticesTitle", 210, 30, "LIBRARIES AND FONTS", 18, true);
        onPage = 0;
      }
      // The three places are at 120, -15 and -150. The lowest licence line then sits at -190 and
      // ends at -202, still inside the page; a fourth notice would fall at -285, below its edge.
      const float y = 120.0f - static_cast<float>(onPage) * 135.0f;
      const std::string n(notice.name);
      label(current, "txtNotice" + n, y + 40, 30, notice.name, 20, true);
      label(current, "txtCopyright" + n, y, 48, notice.copyright, 14, false);
      label(current, "txtLicence" + n, y - 40, 24, notice.licence, 14, false);
      ++onPage;
    }

    Handle<AboutPages> turn = pages;
    Handle<SoundManager> sound = sound_;
    // This helper may capture by reference because it runs only while the panel is built. The
    // listener inside it copies its handles, since the locals are gone by the time of a tap.
    auto arrow = [&](const char* name, float x, const char* sprite, bool forward) {
      Button* b =
          UiBuilder::PictureButton(s_, name, panel, ElementSpec::At(x, -272, 60, 60), sprite);
      b->onClick.Add([turn, sound, forward] {
        if (sound) sound->PlayBtnClickSE();
        if (turn) forward ? turn->Next() : turn->Previous();
      });
      return &b->gameObject();
    };
    pages->previous = arrow("btnAboutPrevious", -130, "btn_back", false);
    pages->next = arrow("btnAboutNext", 130, "btn_next", true);
    pages->pageLabel = UiBuilder::Label(s_, "txtAboutPage", panel,
                                        ElementSpec::At(0, -272, 160, 36), "", 20, kInk);
    // Made with the shade as its panel: hiding the panel alone would leave the dark shade taking
    // taps.
    PanelButton("btnCloseAbout", panel, ElementSpec::At(188, 308, 56, 56), "btn_close", shade,
                false);
    return shade;
  }

  // The first-start help: a card between the logo and the start button that leaves the page
  // usable while it shows.
  GameObject* BuildHelp(GameObject* top) {
    GameObject* help =
        &UiBuilder::CreateElement(s_, "helpPanel", top, Spread(0, 378, 422, {340, 292}))
             ->gameObject();
    help->AddComponent<StartingHelp>();
    UiBuilder::Picture(s_, "imgHelp", help, ElementSpec::At(0, 36, 280, 221), "img_help", true);
    Ribbon("imgHelpCaption", help, "Overtake the meander car!", "ribbon_purple", 310, 58, 0, -72,
           18);
    // How a clear earns its stars, under the picture.
    Image* rule = UiBuilder::CreateImage(s_, "imgStarRule", help, ElementSpec::At(0, -124, 330, 52),
                                         kRulePlate);
    UiBuilder::Label(s_, "txtStarRule", &rule->gameObject(), ElementSpec::At(0, 0, 316, 48),
                     "Stars: clear the stage, overtake the meander car, reach the flag ahead "
                     "of it",
                     15, kWhite);
    PanelButton("btnCloseHelp", help, ElementSpec::At(152, 132, 56, 56), "btn_close", help, false);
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
      UiBuilder::Label(s_, std::string("txt") + caption, panel,
                       ElementSpec::ByCorner(size, {30, y}, {150, 40}), caption, 20, kInk,
                       TextAlignment::Left);
    };
    // A finger's size on the smallest phone: 56 units are 44 CSS pixels there.
    const Vec2 switchSize{112, 56};
    auto toggle = [&](const char* name, float y) {
      Image* back = UiBuilder::Picture(
          s_, name, panel, ElementSpec::ByCorner(size, {220, y}, switchSize), "toggle_off", true);
      auto* t = back->gameObject().AddComponent<Toggle>();
      t->graphic = UiBuilder::Picture(s_, "imgOn", &back->gameObject(),
                                      ElementSpec::At({0, 0}, switchSize), "toggle_on");
      // What a new player hears, so opening the panel on a fresh store changes nothing.
      t->SetIsOnWithoutNotify(true);
      return t;
    };
    row("Music", 64);
    settings->Music = toggle("toggleMusic", 56);
    settings->Music->onValueChanged.Add([handle](bool) {
      if (handle) handle->Set_Music();
    });
    row("Effects", 124);
    settings->Effect = toggle("toggleEffect", 116);
    settings->Effect->onValueChanged.Add([handle](bool) {
      if (handle) handle->Set_Effect();
    });

    row("Quality", 184);
    Image* dropImage =
        UiBuilder::Picture(s_, "dropQuality", panel,
                           ElementSpec::ByCorner(size, {150, 176}, {186, 56}), "dropdown", true);
    auto* drop = dropImage->gameObject().AddComponent<Dropdown>();
    drop->options = QualitySettings::names();
    drop->captionText =
        UiBuilder::Label(s_, "txtQuality", &dropImage->gameObject(),
                         ElementSpec::At(-18, 0, 120, 40), "", 18, kInk, TextAlignment::Left);
    // The list starts at the engine's level, so the stored one applies when the panel starts.
    drop->SetValueWithoutNotify(QualitySettings::GetQualityLevel());
    drop->onValueChanged.Add([handle](int) {
      if (handle) handle->SetQualityLevel();
    });
    settings->qualityDrop = drop;

    row("Volume", 244);
    constexpr float kTrack = 290.0f;
    Image* hit =
        UiBuilder::CreateImage(s_, "sliderMusicVolume", panel,
                               ElementSpec::ByCorner(size, {35, 284}, {kTrack, 56}), kClear);
    auto* slider = hit->gameObject().AddComponent<Slider>();
    slider->SetRange(0.0f, 1.0f);
    slider->SetValueWithoutNotify(1.0f);
    GameObject* bar = &hit->gameObject();
    UiBuilder::Picture(s_, "imgTrack", bar, ElementSpec::At(0, 0, kTrack, 24), "slider_track");
    // The fill grows rightwards from the track's left end, where the knob starts too.
    Image* fill = UiBuilder::Picture(
        s_, "imgFill", bar,
        ElementSpec::Anchored({0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 24.0f}, {0.0f, 0.5f}),
        "slider_fill");
    Image* knob = UiBuilder::Picture(
        s_, "imgKnob", bar, ElementSpec::Anchored({0.0f, 0.5f}, {0.0f, 0.0f}, {44.0f, 44.0f}),
        "slider_knob");
    auto* visual = bar->AddComponent<SliderVisual>();
    visual->slider = slider;
    visual->fill = fill->GetComponent<RectTransform>();
    visual->knob = knob->GetComponent<RectTransform>();
    visual->length = kTrack;
    slider->onValueChanged.Add([handle](float) {
      if (handle) handle->Set_MusicVolume();
    });
    settings->musicVolume = slider;

    PanelButton("btnCloseSettings", panel, ElementSpec::At(168, 178, 56, 56), "btn_close", shade,
                false);
    return shade;
  }

  void BuildOwnProductAds(GameObject* top) {
    GameObject* panel = nullptr;
    GameObject* shade = Modal("ownProductAdsParent", "panelOwnProductAds", top, 400, 540, panel);
    // The page is given the shade, not the panel, so switching this object covers both.
    page_->ownProductAdsParent = shade;
    const Vec2 size{400, 540};
    Ribbon("imgOwnProductAdsRibbon", panel, "MORE GAMES", "ribbon_purple", 320, 84, 0, 270, 28);

    // The page's handler for each app's button, by the button's name.
    struct Handler {
      std::string_view button;
      void (TopPage::*handler)();
    };
    // Matched by the button's name, not by position, so the list of apps can be reordered freely.
    // The array's size has to follow when an entry is added.
    const std::array<Handler, 6> handlers = {{
        {"btnWembrelAds", &TopPage::OnClickWembrelAds},
        {"btnDulvaneAds", &TopPage::OnClickDulvaneAds},
        {"btnTroskAds", &TopPage::OnClickTroskAds},
        {"btnMorrapinAds", &TopPage::OnClickMorrapinAds},
        {"btnQuenbyAds", &TopPage::OnClickQuenbyAds},
        {"btnFallowitAds", &TopPage::OnClickFallowitAds},
    }};
    for (std::size_t i = 0; i < sister_apps::kAll.size(); ++i) {
      const SisterApp& app = sister_apps::kAll[i];
      // Stays null when no entry has the app's button name; the app then still gets its picture
      // and label, but the button is made without a page handler.
      void (TopPage::*handler)() = nullptr;
      for (const Handler& h : handlers) {
        if (h.button == app.button) handler = h.handler;
      }
      // Two columns, filled row by row: i = 3 gives x = 220 and y = 220. A seventh app would start
      // at y = 520, and its 110-high button would not fit in the panel's 540.
      float x = 30.0f + static_cast<float>(i % 2) * 190.0f;
      float y = 70.0f + static_cast<float>(i / 2) * 150.0f;
      Button* b =
          handler ? PageButton(std::string(app.button), panel,
                               ElementSpec::ByCorner(size, {x + 25, y}, {110, 110}),
                               std::string(app.picture), handler)
                  : UiBuilder::PictureButton(s_, std::string(app.button), panel,
                                             ElementSpec::ByCorner(size, {x + 25, y}, {110, 110}),
                                             std::string(app.picture));
      // A child of the button, placed under it: the button ends 55 below its middle and the text
      // box begins at 57. Its 160 width is the cell's, which is why the button is inset by 25.
      UiBuilder::Label(s_, "txt" + std::string(app.name), &b->gameObject(),
                       ElementSpec::At(0, -72, 160, 30), std::string(app.name), 18, kInk);
    }
    // Closed by a handler of the page, unlike the other panels, which their close buttons hide
    // directly.
    PageButton("btnCloseOwnProductAds", panel, ElementSpec::At(188, 258, 56, 56), "btn_close",
               &TopPage::OnClickCloseOwnProductAds);
  }

  // -- the level page ------------------------------------------------------------------------

  void BuildLevelPage() {
    GameObject* levels = Page("selectLevelPageParent", false);
    page_->selectLevelPageParent = levels;
    Ribbon("imgSelectLevelRibbon", levels, "SELECT LEVEL", "ribbon_blue",
           Spread(0, 48, 57, {320, 84}), 30);

    // Three to a column between the ribbon and the back button, on the smallest page too.
    const Vec2 size{292, 175};
    Handle<GameObject>* slots[] = {&page_->objLevel1, &page_->objLevel2, &page_->objLevel3};
    for (int level = 1; level <= 3; ++level) {
      std::string n = std::to_string(level);
      const auto i = static_cast<float>(level - 1);
      GameObject* slot =
          Slot("slotLevel" + n, levels, Spread(0, 196 + i * 180, 215 + i * 230, size));
      Button* b = PageButton("btnLevel" + n, slot, ElementSpec::At({0, 0}, size), "img_level_" + n,
                             &TopPage::OnClickLevel, level);
      Ribbon("imgLevel" + n + "Ribbon", &b->gameObject(), "LEVEL " + n, "ribbon_blue", 200, 50, 0,
             81, 22);
      *slots[level - 1] = &b->gameObject();
    }
    // Kept to the bottom-left corner, as the corner buttons of the top page are.
    PageButton("btnBackOnSelectLevelPage", levels,
               ElementSpec::Anchored({0, 0}, {54, 101}, {76, 76}), "btn_back",
               &TopPage::OnClickBackOnSelectLevelPage);
  }

  // -- the stage page ------------------------------------------------------------------------

  void BuildStagePage() {
    GameObject* stages = Page("selectStagePageParent", false);
    page_->selectStagePageParent = stages;

    const Vec2 size{350, 210};
    GameObject* slot = Slot("slotCharacter", stages, Spread(0, 141, 190, size));
    Image* picture =
        UiBuilder::Picture(s_, "imgCharacter", slot, ElementSpec::At({0, 0}, size), "img_level_1");
    page_->imgCharacter = &picture->gameObject();
    Text* caption = Ribbon("imgCharacterRibbon", &picture->gameObject(), "LEVEL 1", "ribbon_blue",
                           280, 64, 0, 103, 28);
    auto* follow = picture->gameObject().AddComponent<LevelCaption>();
    follow->picture = picture;
    follow->levelSprites = page_->imgLevelSprites;
    follow->label = caption;

    // Four rows of four between the picture and the back button.
    for (int stage = 1; stage <= Consts::MAX_STAGE_NUMBER; ++stage) {
      const int i = stage - 1;
      const float x = -147.0f + static_cast<float>(i % 4) * 98.0f;
      const float row = static_cast<float>(i / 4) * 100.0f;
      page_->objStages.push_back(
          StageButton(stages, stage, Spread(x, 317 + row, 390 + row, {88, 88})));
    }
    PageButton("btnBackOnSelectStagePage", stages,
               ElementSpec::Anchored({0, 0}, {54, 101}, {76, 76}), "btn_back",
               &TopPage::OnClickBackOnSelectStagePage);
  }

  // A stage button: the locked face, and over it a holder of the two state marks, which the page
  // shows by their tags.
  GameObject* StageButton(GameObject* parent, int stage, const ElementSpec& spec) {
    std::string n = std::to_string(stage);
    Button* b =
        PageButton("btnStage" + n, parent, spec, "btn_stage_locked", &TopPage::OnClickStage, stage);
    GameObject* obj = &b->gameObject();
    // Starts fully transparent, so the button cannot be seen until its alpha is raised. The
    // fade-in is only added to the player here, not started.
    obj->AddComponent<CanvasGroup>()->alpha = 0.0f;
    obj->AddComponent<AnimationPlayer>()->AddState(GameAnimations::FadeIn(kStageFadeSeconds));

    GameObject* marks = &UiBuilder::CreateStretched(s_, "marks", obj)->gameObject();
    Image* unlocked = UiBuilder::Picture(s_, "imgStageUnlocked", marks,
                                         ElementSpec::At(0, 0, 88, 88), "bg_stage_unlocked");
    // The tag is how the page finds this mark, so it has to stay on this object even if the object
    // is renamed.
    unlocked->gameObject().SetTag(Consts::TAG_BG_STAGE_UNLOCKED);
    // The number belongs to the unlocked face, so it disappears with that face and a locked stage
    // shows none.
    UiBuilder::Label(s_, "txtStage", &unlocked->gameObject(), ElementSpec::At(0, 4, 88, 80), n, 32,
                     kWhite);
    // The stage's best stars, in a row along the foot of the face.
    GameObject* cleared =
        &UiBuilder::CreateElement(s_, "imgStageCleared", marks, ElementSpec::At(0, -25, 78, 26))
             ->gameObject();
    cleared->SetTag(Consts::TAG_IMG_STAGE_CLEARED);
    // Places 0, 1 and 2 land at -25, 0 and 25. The "place - 1" centres the row for three stars,
    // and the holder's width of 78 is three times 26, so another count needs both changed.
    for (int place = 0; place < run_score::kMaxStars; ++place) {
      UiBuilder::Picture(s_, "imgStar" + std::to_string(place + 1), cleared,
                         ElementSpec::At(static_cast<float>(place - 1) * 25.0f, 0, 26, 26),
                         "img_star_empty");
    }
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

    // The stage's scene is built while this shows: the chosen level's picture and a tip.
    GameObject* loading =
        &UiBuilder::CreateElement(s_, "loading", overlay, ElementSpec::At(0, 0, 420, 600))
             ->gameObject();
    LoadingCard* card = LoadingCard::Build(s_, loading, 1.0f);
    card->levelSprites = page_->imgLevelSprites;
    card->title = page_;
    loading->SetActive(false);
    overlay->SetActive(false);
    // Back from a stage whose loading card was up a moment only: the card stays up here until
    // it can be read, then the overlay fades off the page.
    auto* hold = root_->AddComponent<LoadingCardHold>();
    hold->cover = overlay;
    hold->holder = loading;
    hold->card = card;
    hold->fadeOut = "FadeOut";
    hold->fadeSeconds = kOverlayFadeSeconds;
  }

  Scene& s_;
  TopPage* page_ = nullptr;
  SoundManager* sound_ = nullptr;
  GameObject* root_ = nullptr;
  GameObject* safe_ = nullptr;
};

}  // namespace

void TopScene::Register(World& world) {
  // Only stores the recipe under the scene's name; the objects are made when the function is
  // called with a scene.
  world.scenes().Register(kName, [](Scene& scene) { Build(scene); });
}

void TopScene::Build(Scene& scene) {
  Builder(scene).Build();
}

}  // namespace meander
