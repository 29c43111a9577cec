/*
 * Builds the garage scene in code: a lit showroom with an orbiting camera, the menu logic objects,
 * and one canvas holding the pages and overlays. Registering stores BuildGarage as the scene's
 * builder; when it runs, it passes a single Garage struct through the page builders, which fill in
 * its pointers and read those set by earlier builders, so their order matters. Controls hold
 * handles to the logic objects and forward taps to them, while the logic objects get back the
 * pages, labels and sliders they work on. Upgrade prices are loaded into the main menu from the
 * car list, at build time and again on each upgrade press.
 */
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
// Lets the page behind an overlay show through, darkened by 55 percent. The loading overlay uses
// its own opaque colour instead.
const Color kDim{0.0f, 0.0f, 0.0f, 0.55f};

// The orbit: the camera circles the turntable this far out, looking at a point below the car
// so that the car stands in the upper half of the screen, above the menus.
constexpr float kOrbitDistance = 17.0f;
// The limits handed to CameraMove for the distance to the look point. The starting distance of 17
// has to stay between them.
constexpr float kOrbitMin = 11.0f;
constexpr float kOrbitMax = 26.0f;
// Added to the spawn point's height, so a negative value lowers the look point and moves the car
// up on the screen.
constexpr float kOrbitLookBelow = -3.0f;
constexpr float kOrbitPitch = 16.0f;
constexpr float kOrbitYaw = -35.0f;
// Degrees per pixel of finger movement are the speed times 0.02: a finger's width (about 100
// pixels on a phone) turns the camera about 40 degrees round and 20 degrees up or down.
constexpr float kOrbitYawSpeed = 20.0f;
constexpr float kOrbitPitchSpeed = 10.0f;
constexpr float kOrbitPinchSpeed = 0.5f;

// A menu page covering the canvas; only its controls take taps.
GameObject* Page(Scene& scene, const std::string& name, GameObject* canvas, bool active) {
  // Unlike Overlay, no Image is added, so a drag that starts between the controls can still reach
  // the drag area behind the pages.
  GameObject* page = &UiBuilder::CreateStretched(scene, name, canvas)->gameObject();
  page->SetActive(active);
  return page;
}

// A page in front of everything that takes every tap on its backdrop.
GameObject* Overlay(Scene& scene, const std::string& name, GameObject* canvas, Color backdrop) {
  RectTransform* rect = UiBuilder::CreateStretched(scene, name, canvas);
  // The Image is what gives the backdrop a surface to catch taps. Without it, they would fall
  // through to the page below.
  rect->gameObject().AddComponent<Image>()->color = backdrop;
  rect->gameObject().SetActive(false);
  return &rect->gameObject();
}

// A slider on its track, its fill (and, when it can be dragged, its knob) following the value.
Slider* SliderAt(Scene& scene, const std::string& name, GameObject* parent, const ElementSpec& spec,
                 float max, bool whole, bool interactable) {
  Image* track = UiBuilder::Picture(scene, name, parent, spec, "slider_track", true);
  GameObject* bar = &track->gameObject();
  auto* slider = bar->AddComponent<Slider>();
  // With whole numbers on, one step is one upgrade level; the volume sliders use 0 to 1 without
  // rounding.
  slider->SetRange(0.0f, max);
  slider->SetWholeNumbers(whole);
  slider->interactable = interactable;
  auto* visual = bar->AddComponent<SliderVisual>();
  visual->slider = slider;
  // Taken from the track's own width, 360 for an upgrade row and 760 for a volume slider, so
  // resizing the track in its spec keeps the visual in step.
  visual->length = spec.size.x;
  // The fill grows rightwards from the track's left end, where the knob starts too.
  Image* fill = UiBuilder::Picture(
      scene, "imgFill", bar,
      ElementSpec::Anchored({0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, spec.size.y}, {0.0f, 0.5f}),
      "slider_fill");
  visual->fill = fill->GetComponent<RectTransform>();
  // Upgrade sliders just display a level, so they get no knob and the visual's knob stays unset. A
  // draggable one gets a square knob as high as its track, for example 120 by 120.
  if (interactable) {
    Image* knob = UiBuilder::Picture(
        scene, "imgKnob", bar,
        ElementSpec::Anchored({0.0f, 0.5f}, {0.0f, 0.0f}, {spec.size.y, spec.size.y}),
        "slider_knob");
    visual->knob = knob->GetComponent<RectTransform>();
  }
  return slider;
}

Toggle* ToggleAt(Scene& scene, const std::string& name, GameObject* parent, const ElementSpec& spec,
                 const std::string& caption) {
  Image* box = UiBuilder::Picture(scene, name, parent, spec, "toggle_off", true);
  GameObject* obj = &box->gameObject();
  // A child of the box with the same size and centre, so the on picture covers the off picture
  // completely while it is shown.
  Image* on =
      UiBuilder::Picture(scene, "Checkmark", obj, ElementSpec::At({0, 0}, spec.size), "toggle_on");
  auto* toggle = obj->AddComponent<Toggle>();
  toggle->graphic = on;
  // The caption is 600 wide and right-aligned, and its centre lies 330 beyond the box's left edge,
  // which leaves a gap of 30. For a box of 120 at x = 330, the centre is 330 - 60 - 330 = -60, the
  // text ends at 240 and the box begins at 270.
  UiBuilder::Label(scene, name + "Caption", parent,
                   ElementSpec::At(spec.anchoredPosition.x - spec.size.x * 0.5f - 330.0f,
                                   spec.anchoredPosition.y, 600, spec.size.y),
                   caption, 52, kInk, TextAlignment::Right);
  return toggle;
}

// The garage's price tables follow the car shown: car `car`'s upgrade prices go into the menu
// (a car number the list does not have leaves them as they were).
void UseCarPrices(MainMenu& menu, int car) {
  const auto& cars = GarageCars::Cars();
  // The number may come from the saved settings, so it is checked at both ends before it is used
  // as an index.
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
  // Built on the first visit and kept for the life of the program, so later builds of the scene
  // share the same mesh, as with the floor's.
  static const MeshRef tableMesh = [] {
    // Two discs stacked from the floor up: the grey one is 0.06 high and the orange one 0.04 high
    // but 0.4 wider in radius. The grey top therefore lies 0.02 above the orange, which shows as a
    // rim, and the two faces do not flicker against each other.
    Mesh m;
    m.Append(ProceduralMesh::Cylinder(8.0f, 0.06f, 1, 32),
             glm::translate(Mat4(1.0f), {0, 0.03f, 0}), Vec3(0.55f, 0.56f, 0.6f));
    m.Append(ProceduralMesh::Cylinder(8.4f, 0.04f, 1, 32),
             glm::translate(Mat4(1.0f), {0, 0.02f, 0}), Vec3(0.95f, 0.6f, 0.1f));
    return ProceduralMesh::Share(std::move(m));
  }();
  GameObject* floor = scene.CreateObject("Floor");
  auto* box = floor->AddComponent<BoxCollider>();
  // Same size and centre as the floor mesh above; change both together, or the car will rest above
  // or below the floor that is drawn.
  box->size = Vec3(80, 1, 80);
  box->center = Vec3(0, -0.5f, 0);
  box->friction = 0.8f;
  floor->AddComponent<MeshRenderer>()->mesh = floorMesh;
  GameObject* table = scene.CreateObject("Turntable");
  // The turntable has a renderer and no collider, so the physics floor stays flat across its edge.
  auto* tableRenderer = table->AddComponent<MeshRenderer>();
  tableRenderer->mesh = tableMesh;
  tableRenderer->castShadows = false;

  // The car is shown turned a little toward the camera.
  GameObject* spawnPoint = scene.CreateObject("SpawnPoint");
  spawnPoint->transform().SetRotation(math::Euler(0, 150, 0));

  GameObject* cam = scene.CreateObject(GarageScene::kOrbitCamera);
  // The camera steps back 17 units from the look point along its own view direction, so the one
  // rotation both places and aims it. The same constants go to CameraMove below, so the starting
  // pose and the orbit have to be changed together.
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

// One line of the table in BuildUpgradeRows. The slider and price fields point at handles inside
// the MainMenu, which the builder fills through them; the member pointers pick the upgrade action
// and the matching price table. The kind is both the visible caption and part of the object names,
// such as "sldHealth".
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
  // A price table has one entry per raise, so its length is the highest level. The cars share one
  // slider, so the longest table sets the range: lengths of 4, 6 and 5 would give 6. An empty car
  // list gives 0.
  std::size_t most = 0;
  for (const GarageCar& car : GarageCars::Cars())
    most = std::max(most, (car.*prices).size());
  return static_cast<float>(most);
}

// What the garage's pages are wired to, shared by the builders of each page.
struct Garage {
  // The struct is a local of BuildGarage and owns none of the scene objects it points at. Handlers
  // outlive it, so they must capture copies of its members and not a reference to the struct.
  Scene& scene;
  GameObject* root = nullptr;  // the canvas
  MainMenu* menu = nullptr;
  LevelSelect* levels = nullptr;
  GameMode* mode = nullptr;
  SettingsMenu* settings = nullptr;
  DragCamera* drag = nullptr;
  // The pages, as they are made.
  GameObject* garagePage = nullptr;
  GameObject* levelPage = nullptr;
  // The settings panel is made last, in front of the menus, but opened from the garage page.
  std::shared_ptr<Handle<GameObject>> settingsPanel = std::make_shared<Handle<GameObject>>();
};

// The menus' logic, each on an object of its own.
void BuildMenuObjects(Garage& g, GameObject* spawnPoint) {
  // These objects have no parent page, so hiding a page does not switch off the logic behind it.
  Scene& scene = g.scene;
  GameObject* menuObject = scene.CreateObject("MainMenu");
  auto* sound = menuObject->AddComponent<AudioSource>();
  sound->clip = GameSounds::Clip(GameSounds::kClear);
  g.menu = menuObject->AddComponent<MainMenu>();
  g.menu->spawnPoint = spawnPoint;
  g.menu->startingScore = GarageScene::kStartingScore;
  for (const GarageCar& car : GarageCars::Cars()) {
    // The two lists grow together, so one index, the car number, fits both. The template is looked
    // up by name, so the vehicle templates and the other cars must be registered before this scene
    // is built.
    g.menu->carList.push_back(scene.world().LoadTemplate(car.templateName));
    g.menu->carPrices.push_back(car.price);
  }
  // Car 0's prices go in first as a fallback. If the saved car number is outside the list, the
  // second call changes nothing and the menu still has usable tables.
  UseCarPrices(*g.menu, 0);
  UseCarPrices(*g.menu, SettingsStore::GetInt(Consts::KEY_CAR_ID, 0));

  g.levels = scene.CreateObject("LevelSelect")->AddComponent<LevelSelect>();
  g.mode = scene.CreateObject("GameMode")->AddComponent<GameMode>();
  g.mode->levelNames = GarageScene::LevelNames();
  g.settings = scene.CreateObject("SettingsMenu")->AddComponent<SettingsMenu>();
  // Off unless the configuration turns it on. BuildCheatBox reads this flag later to decide
  // whether its field is shown, so it must be set before the settings panel is built.
  g.settings->activateCheats = Config::GetBool("developer.cheatBox", false);
  g.drag = scene.CreateObject("DragCamera")->AddComponent<DragCamera>();
}

// Behind every menu: the surface that turns the camera.
void BuildDragArea(Garage& g) {
  // The handler outlives this function, so it keeps a handle and tests it on each call, in case
  // the object is gone by then. The other builders' handlers follow the same pattern.
  Handle<DragCamera> dc = g.drag;
  RectTransform* dragRect = UiBuilder::CreateStretched(g.scene, "DragArea", g.root);
  // Fully transparent, yet it still gives the surface an area that takes touches, like the
  // backdrop of an overlay.
  dragRect->gameObject().AddComponent<Image>()->color = Color(0, 0, 0, 0);
  dragRect->gameObject().AddComponent<GarageDragArea>()->onPressChanged.Add([dc](bool down) {
    if (dc) dc->EnableDrag(down);
  });
}

// The three upgrade rows at the bottom of the garage page.
void BuildUpgradeRows(Garage& g) {
  Scene& scene = g.scene;
  GameObject* garage = g.garagePage;
  MainMenu* menu = g.menu;
  Handle<MainMenu> m = menu;
  UiBuilder::Picture(scene, "imgUpgrades", garage, ElementSpec::At(0, -520, 1000, 700), "panel");
  // Rows stand 220 apart, centred on the panel at y = -520. The 700 high panel reaches from -170
  // to -870 and the 140 high buttons from -230 to -810, which leaves 60 free at both ends.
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
    // Across a row, the caption covers x from -470 to -250, the slider -240 to 120 and the button
    // 170 to 470. A wider element needs its neighbours moved too.
    UiBuilder::Label(scene, "txt" + kind + "Caption", garage,
                     ElementSpec::At(-360, row.y + 35, 220, 70), kind, 52, kInk,
                     TextAlignment::Left);
    *row.slider = SliderAt(scene, "sld" + kind, garage, ElementSpec::At(-60, row.y + 35, 360, 50),
                           MostLevels(row.prices), true, false);
    *row.price = UiBuilder::Label(scene, "txt" + kind + "Price", garage,
                                  ElementSpec::At(-140, row.y - 45, 480, 70), "", 48, kInk);
    // Copied out because the table is a local array that is gone by the time the button is
    // pressed.
    auto upgrade = row.upgrade;
    Button* button = UiBuilder::PictureButton(scene, "btnUpgrade" + kind, garage,
                                              ElementSpec::At(320, row.y, 300, 140),
                                              "btn_wide_green", "Upgrade", [m, upgrade] {
                                                // The arrow handlers do not load prices, so the menu
                                                // can still hold another car's tables here. Loading
                                                // them has to come before the upgrade call, which
                                                // would otherwise work from the wrong prices.
                                                if (!m) return;
                                                // The tables of the car shown now, which may not be
                                                // the one the labels show.
                                                UseCarPrices(*m, m->carID);
                                                (m.get()->*upgrade)();
                                              });
    // A smaller face than the button's height would give, so the word stays inside it.
    if (auto* text = button->gameObject().GetComponentInChildren<Text>()) text->fontSize = 54;
  }
}

// The garage page: coins and settings at the top, the car with its arrows, lock and price in the
// upper half, buy and select, then the three upgrade rows.
void BuildGaragePage(Garage& g) {
  Scene& scene = g.scene;
  MainMenu* menu = g.menu;
  Handle<MainMenu> m = menu;
  GameObject* garage = Page(scene, "GarageMenu", g.root, true);
  g.garagePage = garage;
  // This is the one page created active, so it is the menu's current page at the start.
  menu->currentMenu = garage;
  UiBuilder::Label(scene, "txtCoinsCaption", garage, ElementSpec::At(120, 1040, 300, 90), "Coins",
                   56, kInk, TextAlignment::Right);
  menu->totalCoins =
      UiBuilder::Label(scene, "txtCoins", garage, ElementSpec::At(410, 1040, 240, 90), "0", 64,
                       kInk, TextAlignment::Left);
  // The settings panel does not exist yet, so the handler captures the shared pointer to its
  // handle and looks inside it when pressed. Capturing the handle's present value would keep it
  // empty for good.
  UiBuilder::PictureButton(scene, "btnSettings", garage, ElementSpec::At(-450, 1040, 130, 130),
                           "btn_settings", "", [m, panel = g.settingsPanel] {
                             if (m) m->ToggleObject(panel->get());
                           });
  UiBuilder::PictureButton(scene, "btnExit", garage, ElementSpec::At(-300, 1040, 130, 130),
                           "btn_close", "", [m] {
                             if (m) m->Exit();
                           });

  Image* lock = UiBuilder::Picture(scene, "imgLock", garage, ElementSpec::At(0, 560, 220, 220),
                                   "btn_stage_locked");
  menu->lockIcon = &lock->gameObject();
  UiBuilder::PictureButton(scene, "btnPrevCar", garage, ElementSpec::At(-440, 560, 160, 200),
                           "btn_wide_blue", "<", [m] {
                             if (m) m->PrevCar();
                           });
  UiBuilder::PictureButton(scene, "btnNextCar", garage, ElementSpec::At(440, 560, 160, 200),
                           "btn_wide_blue", ">", [m] {
                             if (m) m->NextCar();
                           });
  menu->vehiclePrice = UiBuilder::Label(scene, "txtVehiclePrice", garage,
                                        ElementSpec::At(0, 170, 700, 100), "", 72, kInk);
  Button* buy =
      UiBuilder::PictureButton(scene, "btnBuyCar", garage, ElementSpec::At(-240, 20, 420, 140),
                               "btn_wide_orange", "Buy", [m] {
                                 if (m) m->BuyCar();
                               });
  menu->buyButton = &buy->gameObject();
  UiBuilder::PictureButton(scene, "btnSelectCar", garage, ElementSpec::At(240, 20, 420, 140),
                           "btn_wide_green", "Select", [m] {
                             if (m) m->SelectCar();
                           });
  BuildUpgradeRows(g);
}

// The level page: one button per level with its best distance under it.
void BuildLevelPage(Garage& g) {
  Scene& scene = g.scene;
  Handle<MainMenu> m = g.menu;
  Handle<LevelSelect> ls = g.levels;
  GameObject* levelMenu = Page(scene, "LevelMenu", g.root, false);
  g.levelPage = levelMenu;
  // The pages form a chain: the main menu leads from the garage page to this one, and LevelSelect
  // from this one to the mode page. The Back buttons undo each step themselves.
  g.menu->nextMenu = levelMenu;
  g.levels->currentMenu = levelMenu;
  UiBuilder::Label(scene, "txtLevelTitle", levelMenu, ElementSpec::At(0, 950, 900, 120),
                   "Choose a level", 80, kWhite);
  const char* levelKeys[] = {"Desert", "Jungle", "Snow"};
  const char* levelPictures[] = {"img_level_1", "img_level_2", "img_level_3"};
  for (int i = 0; i < 3; ++i) {
    // Gives 560, 40 and -480. A record label ends 265 below its picture's centre and the next
    // picture starts 320 below it, so the step of 520 leaves 55 between them.
    const float y = 560.0f - 520.0f * static_cast<float>(i);
    UiBuilder::PictureButton(scene, std::string("btnLevel") + levelKeys[i], levelMenu,
                             ElementSpec::At(0, y, 760, 400), levelPictures[i], "", [ls, i] {
                               if (ls) ls->SelectLevel(i);
                             });
    // Added in button order, so entry i is the record of the level that button i selects.
    g.levels->bestRecords.push_back(
        UiBuilder::Label(scene, std::string("txtRecord") + levelKeys[i], levelMenu,
                         ElementSpec::At(0, y - 230, 760, 70), "", 48, kWhite));
  }
  // The garage page's pointer is copied when the handler is made, so BuildGaragePage must have run
  // before this.
  UiBuilder::PictureButton(scene, "btnLevelBack", levelMenu, ElementSpec::At(0, -1000, 420, 140),
                           "btn_wide_grey", "Back", [m, levelMenu, garage = g.garagePage] {
                             if (!m) return;
                             m->SetFalse(levelMenu);
                             m->SetTrue(garage);
                           });
}

// The mode page: how to drive, then a difficulty, which starts the level.
void BuildModePage(Garage& g) {
  Scene& scene = g.scene;
  Handle<MainMenu> m = g.menu;
  Handle<GameMode> gm = g.mode;
  GameObject* modeMenu = Page(scene, "ModeMenu", g.root, false);
  g.levels->nextMenu = modeMenu;
  UiBuilder::Label(scene, "txtModeTitle", modeMenu, ElementSpec::At(0, 950, 900, 120),
                   "How do you drive?", 80, kWhite);
  Toggle* realistic = ToggleAt(scene, "tglRealisticControl", modeMenu,
                               ElementSpec::At(330, 640, 140, 140), "Realistic control");
  // The new value is not passed on, as SetRealisticControl takes none. GameMode is given the
  // toggle itself just below, and that link must stay in place.
  realistic->onValueChanged.Add([gm](bool) {
    if (gm) gm->SetRealisticControl();
  });
  g.mode->realisticControl = realistic;
  struct Difficulty {
    const char* name;
    const char* label;
    int level;
    float y;
  };
  // The number is what reaches GameMode; the label is just for the player. The button named
  // btnDifficultyHard therefore reads "Countdown" and sends 3.
  for (Difficulty d : {Difficulty{"btnDifficultyEasy", "Easy", 1, 260},
                       Difficulty{"btnDifficultyNormal", "Normal", 2, 0},
                       Difficulty{"btnDifficultyHard", "Countdown", 3, -260}}) {
    const int level = d.level;
    UiBuilder::PictureButton(scene, d.name, modeMenu, ElementSpec::At(0, d.y, 760, 180),
                             "btn_wide_orange", d.label, [gm, level] {
                               if (gm) gm->SelectDifficulty(level);
                             });
  }
  UiBuilder::PictureButton(scene, "btnModeBack", modeMenu, ElementSpec::At(0, -1000, 420, 140),
                           "btn_wide_grey", "Back", [m, modeMenu, levelMenu = g.levelPage] {
                             if (!m) return;
                             m->SetFalse(modeMenu);
                             m->SetTrue(levelMenu);
                           });
}

// The resolution and quality rows of the settings panel.
void BuildDisplayChoices(Garage& g, GameObject* panel) {
  Scene& scene = g.scene;
  SettingsMenu* settings = g.settings;
  Handle<SettingsMenu> sm = settings;
  UiBuilder::Label(scene, "txtResolutionCaption", panel, ElementSpec::At(-200, -100, 500, 70),
                   "Resolution", 52, kInk);
  settings->currentResolution = UiBuilder::Label(scene, "txtResolution", panel,
                                                 ElementSpec::At(250, -100, 300, 70), "", 52, kInk);
  struct Choice {
    const char* name;
    const char* label;
    int value;
    float x;
  };
  // Buttons are 250 wide and 280 apart, leaving gaps of 30. The value is the index given to
  // SetResolution, not a height in pixels.
  for (Choice c :
       {Choice{"btnResolution500", "500", 0, -280}, Choice{"btnResolution720P", "720P", 1, 0},
        Choice{"btnResolution1080P", "1080P", 2, 280}}) {
    const int value = c.value;
    UiBuilder::PictureButton(scene, c.name, panel, ElementSpec::At(c.x, -210, 250, 120),
                             "btn_wide_blue", c.label, [sm, value] {
                               if (sm) sm->SetResolution(value);
                             });
  }
  UiBuilder::Label(scene, "txtQualityCaption", panel, ElementSpec::At(-200, -350, 500, 70),
                   "Quality", 52, kInk);
  settings->currentQuality = UiBuilder::Label(scene, "txtQuality", panel,
                                              ElementSpec::At(250, -350, 300, 70), "", 52, kInk);
  // These values go straight to SetQualityLevel and are not consecutive: Low is 0, Medium 3 and
  // High 5. Numbering them by button position would select other levels.
  for (Choice c :
       {Choice{"btnQualityLow", "Low", 0, -280}, Choice{"btnQualityMedium", "Medium", 3, 0},
        Choice{"btnQualityHigh", "High", 5, 280}}) {
    const int value = c.value;
    UiBuilder::PictureButton(scene, c.name, panel, ElementSpec::At(c.x, -460, 250, 120),
                             "btn_wide_blue", c.label, [sm, value] {
                               if (sm) sm->SetQualityLevel(value);
                             });
  }
}

// The cheat box is there only for the builds that turn the codes on.
void BuildCheatBox(Garage& g, GameObject* panel) {
  Scene& scene = g.scene;
  SettingsMenu* settings = g.settings;
  Handle<SettingsMenu> sm = settings;
  // The field is built in either case and merely hidden when cheats are off, so the cheatBox link
  // on SettingsMenu is set both ways.
  Image* cheatBack =
      UiBuilder::CreateImage(scene, "inpCheat", panel, ElementSpec::At(0, -640, 760, 120), kWhite);
  auto* cheat = cheatBack->gameObject().AddComponent<InputField>();
  cheat->characterLimit = 64;
  cheat->textComponent = UiBuilder::Label(scene, "Text", &cheatBack->gameObject(),
                                          ElementSpec::At(0, 0, 720, 90), "", 48, kInk);
  cheat->onEndEdit.Add([sm](const std::string&) {
    if (sm) sm->EnterCheat();
  });
  settings->cheatBox = cheat;
  cheatBack->gameObject().SetActive(settings->activateCheats);
}

// The settings panel, over the garage page.
void BuildSettingsPanel(Garage& g) {
  Scene& scene = g.scene;
  SettingsMenu* settings = g.settings;
  Handle<MainMenu> m = g.menu;
  Handle<SettingsMenu> sm = settings;
  // Filling the shared handle here is what makes the settings button on the garage page work,
  // since its handler was made earlier and reads the same handle.
  GameObject* panel = Overlay(scene, "SettingsPanel", g.root, kDim);
  *g.settingsPanel = panel;
  UiBuilder::Picture(scene, "imgSettings", panel, ElementSpec::At(0, 0, 1000, 2000), "panel", true);
  UiBuilder::Label(scene, "txtSettingsTitle", panel, ElementSpec::At(0, 860, 800, 120), "Settings",
                   84, kInk);
  UiBuilder::Label(scene, "txtEngineVolumeCaption", panel, ElementSpec::At(-200, 680, 500, 70),
                   "Engine volume", 52, kInk);
  Slider* engine = SliderAt(scene, "sldEngineVolume", panel, ElementSpec::At(0, 590, 760, 120),
                            1.0f, false, true);
  // This and the next three listeners drop the new value, because the setters take none.
  // SettingsMenu is handed the controls instead, so each field must be linked to the control whose
  // listener calls the matching setter.
  engine->onValueChanged.Add([sm](float) {
    if (sm) sm->SetEngineVolume();
  });
  settings->engineVolume = engine;
  UiBuilder::Label(scene, "txtMusicVolumeCaption", panel, ElementSpec::At(-200, 470, 500, 70),
                   "Music volume", 52, kInk);
  Slider* music = SliderAt(scene, "sldMusicVolume", panel, ElementSpec::At(0, 380, 760, 120), 1.0f,
                           false, true);
  music->onValueChanged.Add([sm](float) {
    if (sm) sm->SetMusicVolume();
  });
  settings->musicVolume = music;
  Toggle* distance = ToggleAt(scene, "tglShowDistance", panel, ElementSpec::At(330, 220, 120, 120),
                              "Show distance");
  distance->onValueChanged.Add([sm](bool) {
    if (sm) sm->SetShowDistance();
  });
  settings->showDistance = distance;
  Toggle* coinSound =
      ToggleAt(scene, "tglCoinAudio", panel, ElementSpec::At(330, 60, 120, 120), "Coin sound");
  coinSound->onValueChanged.Add([sm](bool) {
    if (sm) sm->SetCoinAudio();
  });
  settings->coinAudio = coinSound;

  // Built after the panel picture, so that these rows lie in front of it.
  BuildDisplayChoices(g, panel);
  BuildCheatBox(g, panel);
  // Hiding the panel is enough: the garage page stayed active underneath and needs no switching
  // back on, unlike with the Back buttons.
  UiBuilder::PictureButton(scene, "btnSettingsClose", panel, ElementSpec::At(0, -860, 420, 140),
                           "btn_wide_grey", "Close", [m, panel] {
                             if (m) m->SetFalse(panel);
                           });
}

// Not enough coins.
void BuildShopOffer(Garage& g) {
  Scene& scene = g.scene;
  Handle<MainMenu> m = g.menu;
  GameObject* shop = Overlay(scene, "ShopOfferWindow", g.root, kDim);
  // Nothing in this scene's own handlers opens the window; MainMenu does so through this link.
  g.menu->shopOfferWindow = shop;
  UiBuilder::Picture(scene, "imgShopOffer", shop, ElementSpec::At(0, 0, 900, 700), "panel", true);
  UiBuilder::Label(scene, "txtShopOffer", shop, ElementSpec::At(0, 120, 780, 260),
                   "Not enough coins", 72, kInk);
  UiBuilder::PictureButton(scene, "btnShopOfferClose", shop, ElementSpec::At(0, -180, 420, 140),
                           "btn_wide_green", "OK", [m, shop] {
                             if (m) m->SetFalse(shop);
                           });
}

// Shown from a difficulty press until the level's scene replaces this one.
void BuildLoading(Garage& g) {
  // Opaque, so the menus vanish behind it, and it has no button to close it. Being built last puts
  // it in front of the other overlays as well.
  GameObject* loading = Overlay(g.scene, "Loading", g.root, Color(0.05f, 0.05f, 0.08f, 1.0f));
  UiBuilder::Picture(g.scene, "imgLoading", loading, ElementSpec::At(0, 0, 400, 400),
                     "img_loading");
  g.mode->loading = loading;
}

void BuildGarage(Scene& scene) {
  Garage g{scene};
  // The showroom is built first, as the argument, because the menu needs its spawn point.
  BuildMenuObjects(g, BuildShowroom(scene));
  // The garage's menus are drawn for a 1080 x 2340 screen: they keep that as their smallest
  // layout, fitted into the safe area, rather than the shorter one of the stage game's screens.
  Canvas* canvas = UiBuilder::CreateCanvas(scene, "Canvas");
  // Positions given with At count from the centre of this layout, so x runs from -540 to 540 and y
  // from -1170 to 1170. The top row of buttons, centred at 1040 and 130 high, ends at 1105.
  canvas->referenceResolution = Vec2(1080.0f, 2340.0f);
  g.root = &canvas->gameObject();
  // Later children are drawn in front and take taps first, so the drag area has to come first and
  // the overlays last. The level page also needs the garage page's pointer, and the mode page the
  // level page's.
  BuildDragArea(g);
  BuildGaragePage(g);
  BuildLevelPage(g);
  BuildModePage(g);
  BuildSettingsPanel(g);
  BuildShopOffer(g);
  BuildLoading(g);
}

}  // namespace

const std::vector<std::string>& GarageScene::LevelNames() {
  // Must keep the order of the buttons in BuildLevelPage, which send their index: 0 for the
  // desert, 1 for the jungle, 2 for the snow.
  static const std::vector<std::string> names = {scene_names::kDesert, scene_names::kJungle,
                                                 scene_names::kSnow};
  return names;
}

void GarageScene::Register(World& world) {
  GarageCars::Register(world);
  // This just stores the builder under the scene's name; objects are created when the scene is
  // loaded. Car 0 is not covered by the call above, so the vehicle templates have to be registered
  // separately by then.
  world.scenes().Register(kName, BuildGarage);
}

}  // namespace meander
