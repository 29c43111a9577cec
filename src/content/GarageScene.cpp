#include "content/GarageScene.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "content/GarageCars.h"
#include "content/GarageDragArea.h"
#include "content/SliderVisual.h"
#include "content/audio/GameSounds.h"
#include "garage/CameraMove.h"
#include "garage/DragCamera.h"
#include "garage/GameMode.h"
#include "garage/LevelSelect.h"
#include "garage/MainMenu.h"
#include "garage/SettingsMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/resources/Config.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "state/Consts.h"
#include "state/SceneNames.h"

namespace meander {

namespace {

const Color kInk{0.1f, 0.1f, 0.14f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kDim{0.0f, 0.0f, 0.0f, 0.55f};

// The orbit: the camera circles the turntable this far out, looking at a point below the car
// so that the car stands in the upper half of the screen, above the menus.
constexpr float kOrbitDistance = 17.0f;
constexpr float kOrbitMin = 11.0f;
constexpr float kOrbitMax = 26.0f;
constexpr float kOrbitLookBelow = -3.0f;
constexpr float kOrbitPitch = 16.0f;
constexpr float kOrbitYaw = -35.0f;
// Degrees per pixel of finger movement are the speed times 0.02: a finger's width (about 100
// pixels on a phone) turns the camera about 40 degrees round and 20 degrees up or down.
constexpr float kOrbitYawSpeed = 20.0f;
constexpr float kOrbitPitchSpeed = 10.0f;
constexpr float kOrbitPinchSpeed = 0.5f;

ElementSpec At(float x, float y, float w, float h) {
  ElementSpec s;
  s.anchoredPosition = Vec2(x, y);
  s.size = Vec2(w, h);
  return s;
}

// A label that lets taps through to what lies behind it (the drag surface, a button).
Text* Label(Scene& scene, const std::string& name, GameObject* parent, const ElementSpec& spec,
            std::string text, int fontSize, Color color = kInk) {
  Text* t = UiBuilder::CreateText(scene, name, parent, spec, std::move(text), fontSize, color);
  t->raycastTarget = false;
  return t;
}

Button* ButtonAt(Scene& scene, const std::string& name, GameObject* parent, const ElementSpec& spec,
                 std::string label, const char* sprite, std::function<void()> onClick) {
  Button* b = UiBuilder::CreateButton(scene, name, parent, spec, std::move(label), kWhite, sprite);
  b->onClick.Add(std::move(onClick));
  return b;
}

// A menu page covering the canvas; only its controls take taps.
GameObject* Page(Scene& scene, const std::string& name, GameObject* canvas, bool active) {
  GameObject* page = &UiBuilder::CreateStretched(scene, name, canvas)->gameObject();
  page->SetActive(active);
  return page;
}

// A page in front of everything that takes every tap on its backdrop.
GameObject* Overlay(Scene& scene, const std::string& name, GameObject* canvas, Color backdrop) {
  RectTransform* rect = UiBuilder::CreateStretched(scene, name, canvas);
  rect->gameObject().AddComponent<Image>()->color = backdrop;
  rect->gameObject().SetActive(false);
  return &rect->gameObject();
}

// A slider on its track, its fill (and, when it can be dragged, its knob) following the value.
Slider* SliderAt(Scene& scene, const std::string& name, GameObject* parent, const ElementSpec& spec,
                 float max, bool whole, bool interactable) {
  Image* track = UiBuilder::CreateImage(scene, name, parent, spec, kWhite, "slider_track");
  GameObject* bar = &track->gameObject();
  auto* slider = bar->AddComponent<Slider>();
  slider->SetRange(0.0f, max);
  slider->SetWholeNumbers(whole);
  slider->interactable = interactable;
  auto* visual = bar->AddComponent<SliderVisual>();
  visual->slider = slider;
  visual->length = spec.size.x;
  ElementSpec left;
  left.anchor = Vec2(0.0f, 0.5f);
  left.pivot = Vec2(0.0f, 0.5f);
  left.size = Vec2(0.0f, spec.size.y);
  Image* fill = UiBuilder::CreateImage(scene, "imgFill", bar, left, kWhite, "slider_fill");
  fill->raycastTarget = false;
  visual->fill = fill->GetComponent<RectTransform>();
  if (interactable) {
    ElementSpec knobSpec;
    knobSpec.anchor = Vec2(0.0f, 0.5f);
    knobSpec.size = Vec2(spec.size.y, spec.size.y);
    Image* knob = UiBuilder::CreateImage(scene, "imgKnob", bar, knobSpec, kWhite, "slider_knob");
    knob->raycastTarget = false;
    visual->knob = knob->GetComponent<RectTransform>();
  }
  return slider;
}

Toggle* ToggleAt(Scene& scene, const std::string& name, GameObject* parent, const ElementSpec& spec,
                 const std::string& caption) {
  Image* box = UiBuilder::CreateImage(scene, name, parent, spec, kWhite, "toggle_off");
  GameObject* obj = &box->gameObject();
  ElementSpec mark = At(0, 0, spec.size.x, spec.size.y);
  Image* on = UiBuilder::CreateImage(scene, "Checkmark", obj, mark, kWhite, "toggle_on");
  on->raycastTarget = false;
  auto* toggle = obj->AddComponent<Toggle>();
  toggle->graphic = on;
  Label(scene, name + "Caption", parent,
        At(spec.anchoredPosition.x - spec.size.x * 0.5f - 330.0f, spec.anchoredPosition.y, 600,
           spec.size.y),
        caption, 52)
      ->alignment = TextAlignment::Right;
  return toggle;
}

// The garage's price tables follow the car shown: car `car`'s upgrade prices go into the menu
// (a car number the list does not have leaves them as they were).
void UseCarPrices(MainMenu& menu, int car) {
  const auto& cars = GarageCars::Cars();
  if (car < 0 || static_cast<std::size_t>(car) >= cars.size()) return;
  const GarageCar& c = cars[static_cast<std::size_t>(car)];
  menu.healthPrice = c.healthPrice;
  menu.speedPrice = c.speedPrice;
  menu.boostPrice = c.boostPrice;
}

// The floor, the turntable, the lights and the orbit camera; returns the spawn point.
GameObject* BuildShowroom(Scene& scene) {
  RenderSettings& render = scene.System<RenderSettings>();
  auto sky = std::make_shared<SkyMaterial>();
  sky->name = "Showroom";
  sky->zenith = Vec3(0.16f, 0.18f, 0.24f);
  sky->horizon = Vec3(0.32f, 0.34f, 0.4f);
  sky->ground = Vec3(0.2f, 0.2f, 0.22f);
  sky->fogColor = sky->horizon;
  sky->ambient = Vec3(0.5f, 0.5f, 0.56f);
  render.skybox = sky;
  render.fog = false;

  GameObject* sun = scene.CreateObject("Directional Light");
  sun->transform().SetRotation(math::Euler(50, -40, 0));
  auto* light = sun->AddComponent<Light>();
  light->type = Light::Type::Directional;
  light->intensity = 1.1f;
  GameObject* spot = scene.CreateObject("Showroom Light");
  spot->transform().SetPosition(Vec3(0, 14, 0));
  auto* glow = spot->AddComponent<Light>();
  glow->type = Light::Type::Point;
  glow->intensity = 1.4f;
  glow->range = 30.0f;

  // The floor the car stands on (its top at y = 0) and the turntable drawn on it.
  static const MeshRef floorMesh =
      ProceduralMesh::Share(ProceduralMesh::Box({80, 1, 80}, {0, -0.5f, 0}, Vec3(0.28f)));
  static const MeshRef tableMesh = [] {
    Mesh m;
    m.Append(ProceduralMesh::Cylinder(8.0f, 0.06f, 1, 32),
             glm::translate(Mat4(1.0f), {0, 0.03f, 0}), Vec3(0.55f, 0.56f, 0.6f));
    m.Append(ProceduralMesh::Cylinder(8.4f, 0.04f, 1, 32),
             glm::translate(Mat4(1.0f), {0, 0.02f, 0}), Vec3(0.95f, 0.6f, 0.1f));
    return ProceduralMesh::Share(std::move(m));
  }();
  GameObject* floor = scene.CreateObject("Floor");
  auto* box = floor->AddComponent<BoxCollider>();
  box->size = Vec3(80, 1, 80);
  box->center = Vec3(0, -0.5f, 0);
  box->friction = 0.8f;
  floor->AddComponent<MeshRenderer>()->mesh = floorMesh;
  GameObject* table = scene.CreateObject("Turntable");
  auto* tableRenderer = table->AddComponent<MeshRenderer>();
  tableRenderer->mesh = tableMesh;
  tableRenderer->castShadows = false;

  // The car is shown turned a little toward the camera.
  GameObject* spawnPoint = scene.CreateObject("SpawnPoint");
  spawnPoint->transform().SetRotation(math::Euler(0, 150, 0));

  GameObject* cam = scene.CreateObject(GarageScene::kOrbitCamera);
  const Quat rotation = math::Euler(kOrbitPitch, kOrbitYaw, 0);
  const Vec3 centre = spawnPoint->transform().position() + Vec3(0, kOrbitLookBelow, 0);
  cam->transform().SetPositionAndRotation(rotation * Vec3(0, 0, -kOrbitDistance) + centre,
                                          rotation);
  auto* camera = cam->AddComponent<Camera>();
  camera->isMain = true;
  camera->fieldOfView = 55.0f;
  auto* orbit = cam->AddComponent<CameraMove>();
  orbit->isGarage = true;
  orbit->target = spawnPoint;
  orbit->distance = kOrbitDistance;
  orbit->minDistance = kOrbitMin;
  orbit->maxDistance = kOrbitMax;
  orbit->yOffset = kOrbitLookBelow;
  orbit->xSpeed = kOrbitYawSpeed;
  orbit->ySpeed = kOrbitPitchSpeed;
  orbit->pinchSpeed = kOrbitPinchSpeed;
  return spawnPoint;
}

struct UpgradeRow {
  const char* kind;  // "Health", "Speed", "Boost"
  float y;
  Handle<Slider>* slider;
  Handle<Text>* price;
  void (MainMenu::*upgrade)();
  std::vector<int> GarageCar::*prices;
};

// The most levels of that upgrade any car has: the full length of its slider.
float MostLevels(std::vector<int> GarageCar::*prices) {
  std::size_t most = 0;
  for (const GarageCar& car : GarageCars::Cars())
    most = std::max(most, (car.*prices).size());
  return static_cast<float>(most);
}

void BuildGarage(Scene& scene) {
  GameObject* spawnPoint = BuildShowroom(scene);

  GameObject* menuObject = scene.CreateObject("MainMenu");
  auto* sound = menuObject->AddComponent<AudioSource>();
  sound->clip = GameSounds::Clip(GameSounds::kClear);
  auto* menu = menuObject->AddComponent<MainMenu>();
  Handle<MainMenu> m = menu;
  menu->spawnPoint = spawnPoint;
  menu->startingScore = GarageScene::kStartingScore;
  for (const GarageCar& car : GarageCars::Cars()) {
    menu->carList.push_back(scene.world().LoadTemplate(car.templateName));
    menu->carPrices.push_back(car.price);
  }
  UseCarPrices(*menu, 0);
  UseCarPrices(*menu, SettingsStore::GetInt(Consts::KEY_CAR_ID, 0));

  auto* levels = scene.CreateObject("LevelSelect")->AddComponent<LevelSelect>();
  Handle<LevelSelect> ls = levels;
  auto* mode = scene.CreateObject("GameMode")->AddComponent<GameMode>();
  Handle<GameMode> gm = mode;
  mode->levelNames = GarageScene::LevelNames();
  auto* settings = scene.CreateObject("SettingsMenu")->AddComponent<SettingsMenu>();
  Handle<SettingsMenu> sm = settings;
  settings->activateCheats = Config::GetBool("developer.cheatBox", false);
  auto* drag = scene.CreateObject("DragCamera")->AddComponent<DragCamera>();
  Handle<DragCamera> dc = drag;

  Canvas* canvas = UiBuilder::CreateCanvas(scene, "Canvas");
  GameObject* root = &canvas->gameObject();

  // Behind every menu: the surface that turns the camera.
  RectTransform* dragRect = UiBuilder::CreateStretched(scene, "DragArea", root);
  dragRect->gameObject().AddComponent<Image>()->color = Color(0, 0, 0, 0);
  dragRect->gameObject().AddComponent<GarageDragArea>()->onPressChanged.Add([dc](bool down) {
    if (dc) dc->EnableDrag(down);
  });

  // The garage menu: coins and settings at the top, the car with its arrows, lock and price in
  // the upper half, buy and select, then the three upgrade rows.
  GameObject* garage = Page(scene, "GarageMenu", root, true);
  menu->currentMenu = garage;
  Label(scene, "txtCoinsCaption", garage, At(120, 1040, 300, 90), "Coins", 56)->alignment =
      TextAlignment::Right;
  Text* coins = Label(scene, "txtCoins", garage, At(410, 1040, 240, 90), "0", 64);
  coins->alignment = TextAlignment::Left;
  menu->totalCoins = coins;
  // The settings panel is made last, in front of the menus.
  auto settingsPanel = std::make_shared<Handle<GameObject>>();
  ButtonAt(scene, "btnSettings", garage, At(-450, 1040, 130, 130), "", "btn_settings",
           [m, settingsPanel] {
             if (m) m->ToggleObject(settingsPanel->get());
           });
  ButtonAt(scene, "btnExit", garage, At(-300, 1040, 130, 130), "", "btn_close", [m] {
    if (m) m->Exit();
  });

  Image* lock = UiBuilder::CreateImage(scene, "imgLock", garage, At(0, 560, 220, 220), kWhite,
                                       "btn_stage_locked");
  lock->raycastTarget = false;
  menu->lockIcon = &lock->gameObject();
  ButtonAt(scene, "btnPrevCar", garage, At(-440, 560, 160, 200), "<", "btn_wide_blue", [m] {
    if (m) m->PrevCar();
  });
  ButtonAt(scene, "btnNextCar", garage, At(440, 560, 160, 200), ">", "btn_wide_blue", [m] {
    if (m) m->NextCar();
  });
  menu->vehiclePrice = Label(scene, "txtVehiclePrice", garage, At(0, 170, 700, 100), "", 72);
  Button* buy =
      ButtonAt(scene, "btnBuyCar", garage, At(-240, 20, 420, 140), "Buy", "btn_wide_orange", [m] {
        if (m) m->BuyCar();
      });
  menu->buyButton = &buy->gameObject();
  ButtonAt(scene, "btnSelectCar", garage, At(240, 20, 420, 140), "Select", "btn_wide_green", [m] {
    if (m) m->SelectCar();
  });

  Image* rows =
      UiBuilder::CreateImage(scene, "imgUpgrades", garage, At(0, -520, 1000, 700), kWhite, "panel");
  rows->raycastTarget = false;
  UpgradeRow table[] = {
      {"Health", -300, &menu->healthProgress, &menu->healthPriceText, &MainMenu::UpgradeHealth,
       &GarageCar::healthPrice},
      {"Speed", -520, &menu->speedProgress, &menu->speedPriceText, &MainMenu::UpgradeSpeed,
       &GarageCar::speedPrice},
      {"Boost", -740, &menu->boostProgress, &menu->boostPriceText, &MainMenu::UpgradeBoost,
       &GarageCar::boostPrice},
  };
  for (const UpgradeRow& row : table) {
    const std::string kind = row.kind;
    Label(scene, "txt" + kind + "Caption", garage, At(-360, row.y + 35, 220, 70), kind, 52)
        ->alignment = TextAlignment::Left;
    *row.slider = SliderAt(scene, "sld" + kind, garage, At(-60, row.y + 35, 360, 50),
                           MostLevels(row.prices), true, false);
    *row.price =
        Label(scene, "txt" + kind + "Price", garage, At(-140, row.y - 45, 480, 70), "", 48);
    auto upgrade = row.upgrade;
    Button* button = ButtonAt(scene, "btnUpgrade" + kind, garage, At(320, row.y, 300, 140),
                              "Upgrade", "btn_wide_green", [m, upgrade] {
                                if (!m) return;
                                // The tables of the car shown now, which may not be the one
                                // the labels show.
                                UseCarPrices(*m, m->carID);
                                (m.get()->*upgrade)();
                              });
    // A smaller face than the button's height would give, so the word stays inside it.
    if (auto* text = button->gameObject().GetComponentInChildren<Text>()) text->fontSize = 54;
  }

  // The level menu: one button per level with its best distance under it.
  GameObject* levelMenu = Page(scene, "LevelMenu", root, false);
  menu->nextMenu = levelMenu;
  levels->currentMenu = levelMenu;
  Label(scene, "txtLevelTitle", levelMenu, At(0, 950, 900, 120), "Choose a level", 80, kWhite);
  const char* levelKeys[] = {"Desert", "Jungle", "Snow"};
  const char* levelPictures[] = {"img_level_1", "img_level_2", "img_level_3"};
  for (int i = 0; i < 3; ++i) {
    const float y = 560.0f - 520.0f * static_cast<float>(i);
    ButtonAt(scene, std::string("btnLevel") + levelKeys[i], levelMenu, At(0, y, 760, 400), "",
             levelPictures[i], [ls, i] {
               if (ls) ls->SelectLevel(i);
             });
    levels->bestRecords.push_back(Label(scene, std::string("txtRecord") + levelKeys[i], levelMenu,
                                        At(0, y - 230, 760, 70), "", 48, kWhite));
  }
  ButtonAt(scene, "btnLevelBack", levelMenu, At(0, -1000, 420, 140), "Back", "btn_wide_grey",
           [m, levelMenu, garage] {
             if (!m) return;
             m->SetFalse(levelMenu);
             m->SetTrue(garage);
           });

  // The mode menu: how to drive, then a difficulty, which starts the level.
  GameObject* modeMenu = Page(scene, "ModeMenu", root, false);
  levels->nextMenu = modeMenu;
  Label(scene, "txtModeTitle", modeMenu, At(0, 950, 900, 120), "How do you drive?", 80, kWhite);
  Toggle* realistic =
      ToggleAt(scene, "tglRealisticControl", modeMenu, At(330, 640, 140, 140), "Realistic control");
  realistic->onValueChanged.Add([gm](bool) {
    if (gm) gm->SetRealisticControl();
  });
  mode->realisticControl = realistic;
  struct Difficulty {
    const char* name;
    const char* label;
    int level;
    float y;
  };
  for (Difficulty d : {Difficulty{"btnDifficultyEasy", "Easy", 1, 260},
                       Difficulty{"btnDifficultyNormal", "Normal", 2, 0},
                       Difficulty{"btnDifficultyHard", "Countdown", 3, -260}}) {
    const int level = d.level;
    ButtonAt(scene, d.name, modeMenu, At(0, d.y, 760, 180), d.label, "btn_wide_orange",
             [gm, level] {
               if (gm) gm->SelectDifficulty(level);
             });
  }
  ButtonAt(scene, "btnModeBack", modeMenu, At(0, -1000, 420, 140), "Back", "btn_wide_grey",
           [m, modeMenu, levelMenu] {
             if (!m) return;
             m->SetFalse(modeMenu);
             m->SetTrue(levelMenu);
           });

  // The settings menu, over the garage menu.
  GameObject* panel = Overlay(scene, "SettingsPanel", root, kDim);
  *settingsPanel = panel;
  UiBuilder::CreateImage(scene, "imgSettings", panel, At(0, 0, 1000, 2000), kWhite, "panel");
  Label(scene, "txtSettingsTitle", panel, At(0, 860, 800, 120), "Settings", 84);
  Label(scene, "txtEngineVolumeCaption", panel, At(-200, 680, 500, 70), "Engine volume", 52);
  Slider* engine =
      SliderAt(scene, "sldEngineVolume", panel, At(0, 590, 760, 120), 1.0f, false, true);
  engine->onValueChanged.Add([sm](float) {
    if (sm) sm->SetEngineVolume();
  });
  settings->engineVolume = engine;
  Label(scene, "txtMusicVolumeCaption", panel, At(-200, 470, 500, 70), "Music volume", 52);
  Slider* music = SliderAt(scene, "sldMusicVolume", panel, At(0, 380, 760, 120), 1.0f, false, true);
  music->onValueChanged.Add([sm](float) {
    if (sm) sm->SetMusicVolume();
  });
  settings->musicVolume = music;
  Toggle* distance =
      ToggleAt(scene, "tglShowDistance", panel, At(330, 220, 120, 120), "Show distance");
  distance->onValueChanged.Add([sm](bool) {
    if (sm) sm->SetShowDistance();
  });
  settings->showDistance = distance;
  Toggle* coinSound = ToggleAt(scene, "tglCoinAudio", panel, At(330, 60, 120, 120), "Coin sound");
  coinSound->onValueChanged.Add([sm](bool) {
    if (sm) sm->SetCoinAudio();
  });
  settings->coinAudio = coinSound;

  Label(scene, "txtResolutionCaption", panel, At(-200, -100, 500, 70), "Resolution", 52);
  settings->currentResolution =
      Label(scene, "txtResolution", panel, At(250, -100, 300, 70), "", 52);
  struct Choice {
    const char* name;
    const char* label;
    int value;
    float x;
  };
  for (Choice c :
       {Choice{"btnResolution500", "500", 0, -280}, Choice{"btnResolution720P", "720P", 1, 0},
        Choice{"btnResolution1080P", "1080P", 2, 280}}) {
    const int value = c.value;
    ButtonAt(scene, c.name, panel, At(c.x, -210, 250, 120), c.label, "btn_wide_blue", [sm, value] {
      if (sm) sm->SetResolution(value);
    });
  }
  Label(scene, "txtQualityCaption", panel, At(-200, -350, 500, 70), "Quality", 52);
  settings->currentQuality = Label(scene, "txtQuality", panel, At(250, -350, 300, 70), "", 52);
  for (Choice c :
       {Choice{"btnQualityLow", "Low", 0, -280}, Choice{"btnQualityMedium", "Medium", 3, 0},
        Choice{"btnQualityHigh", "High", 5, 280}}) {
    const int value = c.value;
    ButtonAt(scene, c.name, panel, At(c.x, -460, 250, 120), c.label, "btn_wide_blue", [sm, value] {
      if (sm) sm->SetQualityLevel(value);
    });
  }
  // The cheat box is there only for the builds that turn the codes on.
  Image* cheatBack =
      UiBuilder::CreateImage(scene, "inpCheat", panel, At(0, -640, 760, 120), kWhite);
  auto* cheat = cheatBack->gameObject().AddComponent<InputField>();
  cheat->characterLimit = 64;
  cheat->textComponent = Label(scene, "Text", &cheatBack->gameObject(), At(0, 0, 720, 90), "", 48);
  cheat->onEndEdit.Add([sm](const std::string&) {
    if (sm) sm->EnterCheat();
  });
  settings->cheatBox = cheat;
  cheatBack->gameObject().SetActive(settings->activateCheats);
  ButtonAt(scene, "btnSettingsClose", panel, At(0, -860, 420, 140), "Close", "btn_wide_grey",
           [m, panel] {
             if (m) m->SetFalse(panel);
           });

  // Not enough coins.
  GameObject* shop = Overlay(scene, "ShopOfferWindow", root, kDim);
  menu->shopOfferWindow = shop;
  UiBuilder::CreateImage(scene, "imgShopOffer", shop, At(0, 0, 900, 700), kWhite, "panel");
  Label(scene, "txtShopOffer", shop, At(0, 120, 780, 260), "Not enough coins", 72);
  ButtonAt(scene, "btnShopOfferClose", shop, At(0, -180, 420, 140), "OK", "btn_wide_green",
           [m, shop] {
             if (m) m->SetFalse(shop);
           });

  // Shown from a difficulty press until the level's scene replaces this one.
  GameObject* loading = Overlay(scene, "Loading", root, Color(0.05f, 0.05f, 0.08f, 1.0f));
  UiBuilder::CreateImage(scene, "imgLoading", loading, At(0, 0, 400, 400), kWhite, "img_loading")
      ->raycastTarget = false;
  mode->loading = loading;
}

}  // namespace

const std::vector<std::string>& GarageScene::LevelNames() {
  static const std::vector<std::string> names = {scene_names::kDesert, scene_names::kJungle,
                                                 scene_names::kSnow};
  return names;
}

void GarageScene::Register(World& world) {
  GarageCars::Register(world);
  world.scenes().Register(kName, BuildGarage);
}

}  // namespace meander
