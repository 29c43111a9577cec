#include "content/PlayScenes.h"

#include <string>

#include "content/CourseTemplates.h"
#include "content/GarageCars.h"
#include "content/InGameMenu.h"
#include "content/SceneryLook.h"
#include "content/audio/GameSoundSetup.h"
#include "menus/PauseMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "play/PlayScreenManager.h"
#include "play/RoadManager.h"
#include "play/ScoreManager.h"
#include "play/SkyBoxAndLightManager.h"
#include "play/SpawnPoint.h"
#include "play/StageRun.h"
#include "screens/SoundManager.h"
#include "state/Road.h"
#include "vehicles/CameraFollow.h"
#include "vehicles/CameraShake.h"
#include "vehicles/InputSystem.h"

namespace meander {

namespace names = course_templates;

namespace {

// Layout units of the play screen's canvas (at least 1080 x 1920, UiBuilder::CreateCanvas); the
// pictures are drawn for a 450-wide screen, so their sizes are scaled by 2.4.
constexpr float kPictureScale = 2.4f;
// The start countdown's middle, down from the top of the safe area on the smallest and on the
// reference screen; and the start icon's, up from the screen's middle.
constexpr float kCountdownFromTopShort = 325.0f;
constexpr float kCountdownFromTop = 430.0f;
constexpr float kStartIconY = 212.0f;

Vec2 Picture(float w, float h) {
  return Vec2(w, h) * kPictureScale;
}

// The chase view: high above and behind the car and pitched down, so the car sits in the lower
// third just above the joystick's pad and the rest of the screen is road ahead, converging to a
// horizon in the top third. CameraFollow keeps x and y and follows z, so the camera stays over
// the middle of the road: the wide field of view is what keeps the whole car on screen at either
// drive limit. A taller screen than the reference shows more road ahead and sky above the same
// view, so the car keeps its place over the joystick's pad.
constexpr float kCameraHeight = 41.0f;
constexpr float kCameraPitch = 20.75f;
constexpr float kCameraFieldOfView = 76.0f;
// The joystick's pad at rest, in reference pixels: low enough that the car's lane above it
// stays clear.
constexpr Vec2 kJoystickRest{225.0f, 130.0f};

// The pause button calls the menu's pause handler, once the menu has one.
GameObject* BuildCameraRig(Scene& scene) {
  GameObject* rig = scene.CreateObject("CameraRig");
  rig->transform().SetPosition(Vec3(0.0f, kCameraHeight, -50.0f));
  rig->AddComponent<CameraFollow>()->zOffset = -50.0f;
  GameObject* anchor = scene.CreateObject("CameraAnchor", rig);
  GameObject* cam = scene.CreateObject("Main Camera", rig);
  cam->transform().SetLocalRotation(math::Euler(kCameraPitch, 0.0f, 0.0f));
  auto* camera = cam->AddComponent<Camera>();
  camera->isMain = true;
  camera->fieldOfView = kCameraFieldOfView;
  camera->farClip = 1500.0f;
  camera->tallScreenAnchor = 0.0f;
  cam->AddComponent<CameraShake>()->parent = anchor;
  return rig;
}

SpawnPoint* BuildSpawnPoint(Scene& scene, const SceneryLook& look, GameObject* goal) {
  World& world = scene.world();
  GameObject* holder = scene.CreateObject("SpawnPoint");
  auto* spawn = holder->AddComponent<SpawnPoint>();
  // The garage's cars, by car number, so a bought car is the car driven.
  for (const std::string& car : GarageCars::CarTemplateNames())
    spawn->cars.push_back(world.LoadTemplate(car));
  spawn->trafficCarPrefabs = {world.LoadTemplate(names::kSedan), world.LoadTemplate(names::kSedan),
                              world.LoadTemplate(names::kBus), world.LoadTemplate(names::kTruck)};
  // Props stand beside the road and on its edge, half in the outer lane.
  spawn->positionXOfTrafficSign = {road::kRoadsideX[0], road::kRoadEdgeX[0], road::kRoadEdgeX[1],
                                   road::kRoadsideX[1]};
  for (const std::string& n : names::SignNames(look))
    spawn->trafficSignPrefabs.push_back(world.LoadTemplate(n));
  for (const std::string& n : names::TreeNames(look))
    spawn->treePrefabs.push_back(world.LoadTemplate(n));
  spawn->constructionSitePrefab = world.LoadTemplate(names::ConstructionSiteName(look));
  spawn->trashBagPrefab = world.LoadTemplate(names::TrashBagName(look));
  spawn->meanderTrafficCar = world.LoadTemplate(names::kMeanderCar);
  spawn->goalMarkObject = goal;
  return spawn;
}

struct PlayScreen {
  Canvas* canvas = nullptr;
  PlayScreenManager* manager = nullptr;
  Text* countdown = nullptr;
  Button* pause = nullptr;
};

PlayScreen BuildPlayScreen(Scene& scene, GameObject* sounds, GameObject* spawn) {
  PlayScreen ui;
  ui.canvas = UiBuilder::CreateCanvas(scene, "Canvas");
  GameObject* canvas = &ui.canvas->gameObject();
  // The play screen's own sound; the end of a run mutes it.
  canvas->AddComponent<AudioSource>();

  // The manager's element sits at the screen's bottom-left corner, so its slides land at the
  // centre of the screen.
  RectTransform* screen = UiBuilder::CreateElement(
      scene, "PlayScreen", canvas, ElementSpec::Anchored({0, 0}, {0, 0}, {0, 0}, {0, 0}));
  auto* m = screen->gameObject().AddComponent<PlayScreenManager>();
  m->soundManagerObject = sounds;
  m->spawnPointObject = spawn;
  m->cutInSprites = {{"img_oldman_1"}, {"img_oldman_2"}, {"img_oldman_3"}};

  // What the player must see or reach keeps clear of a notch and the home indicator; the slides
  // (start icon, cut-in) cross the whole screen.
  GameObject* safe = &UiBuilder::CreateSafeArea(scene, "safeArea", canvas)->gameObject();

  // The bar ends short of the pause button in the top-right corner, so its goal flag shows.
  constexpr float kGaugeScale = 0.88f;
  constexpr float kMeanderMarkerScale = 0.8f;
  RectTransform* gauge = UiBuilder::CreateElement(
      scene, "Gauge", safe, ElementSpec::Anchored({0.5f, 1}, {-120, -150}, {720, 100}));
  Image* bar =
      UiBuilder::Picture(scene, "GaugeBar", &gauge->gameObject(),
                         ElementSpec::At({0, 0}, Picture(340, 36) * kGaugeScale), "img_gauge_bar");
  // The meander car rides above the track, pointing down at its place: the two cars are rarely
  // more than a marker's width apart along the bar, so on the track they would hide each other.
  Image* meander = UiBuilder::Picture(
      scene, "GaugeMeanderPoint", &gauge->gameObject(),
      ElementSpec::At({-320, 64}, Picture(40, 40) * kGaugeScale * kMeanderMarkerScale),
      "img_gauge_meander");
  Image* point = UiBuilder::Picture(scene, "GaugePoint", &gauge->gameObject(),
                                    ElementSpec::At({-320, 0}, Picture(40, 40) * kGaugeScale),
                                    "img_gauge_point");
  m->gaugeBgObject = &bar->gameObject();
  m->gaugePointObject = &point->gameObject();
  m->gaugeMeanderObject = &meander->gameObject();

  ui.countdown = UiBuilder::Label(scene, "timeDownTXT", safe,
                                  ElementSpec::Anchored({0.5f, 1}, {0, -300}, {400, 130}), "", 96,
                                  {1, 1, 1, 1});

  ui.pause = UiBuilder::PictureButton(scene, "btnPause", safe,
                                      ElementSpec::Anchored({1, 1}, {-140, -150}, Picture(96, 96)),
                                      "btn_pause");

  // The icon waits off the left edge. The manager slides it to the middle at the speed that
  // takes 0.3 s, then at that speed on off the right edge: the slide out takes as long on every
  // screen only when the wait is as far from the middle, in proportion to half the screen plus
  // the icon's width, as on the reference screen (868 units, against 540 + 576 there). So the
  // start, and all that follows in the run, comes on the same frame at every shape.
  const Vec2 iconSize = Picture(240, 240);
  constexpr float kWaitShare = 868.0f / (540.0f + 576.0f);
  Image* start =
      UiBuilder::Picture(scene, "StartIcon", canvas,
                         ElementSpec::Anchored({0.5f * (1.0f - kWaitShare), 0.5f},
                                               {-kWaitShare * iconSize.x, kStartIconY}, iconSize),
                         "img_start_icon");
  // Shown when the start sequence begins.
  start->gameObject().SetActive(false);
  m->startIconObject = start;

  // The countdown, big above the icon, between it and the progress bar: over the sky and the
  // far road, it never covers the cars waiting at the start line, wherever the camera puts them.
  // A drop shadow makes it read on any sky; the manager shows it for the hold's last seconds,
  // and GO! as the icon slides away.
  constexpr int kCountdownSize = 300;
  constexpr Vec2 kCountdownBox{900, 420};
  RectTransform* countdown = UiBuilder::CreateElement(
      scene, "StartCountdown", safe,
      ElementSpec::Spread(0, UiBuilder::kCanvasMinHeight, kCountdownFromTopShort,
                          Screen::kDefaultHeight * kPictureScale, kCountdownFromTop,
                          kCountdownBox));
  Text* shadow = UiBuilder::Label(scene, "StartCountdownShadow", &countdown->gameObject(),
                                  ElementSpec::At({12, -14}, kCountdownBox), "", kCountdownSize,
                                  {0.05f, 0.04f, 0.1f, 0.6f});
  Text* face =
      UiBuilder::Label(scene, "StartCountdownText", &countdown->gameObject(),
                       ElementSpec::At({0, 0}, kCountdownBox), "", kCountdownSize, {1, 1, 1, 1});
  shadow->font = "bold";
  face->font = "bold";
  m->countdownObject = &countdown->gameObject();
  m->countdownText = face;
  m->countdownShadowText = shadow;

  // The name of the trick the meander car starts, where the countdown was: below the progress
  // bar, over the sky and the far road, clear of the road just ahead of the player's car and of
  // the meander car, in letters as large as the screen's width allows its longest name.
  constexpr int kTrickSize = 130;
  constexpr Vec2 kTrickBox{1000, 200};
  RectTransform* trick = UiBuilder::CreateElement(
      scene, "TrickName", safe,
      ElementSpec::Spread(0, UiBuilder::kCanvasMinHeight, kCountdownFromTopShort,
                          Screen::kDefaultHeight * kPictureScale, kCountdownFromTop, kTrickBox));
  Text* trickShadow = UiBuilder::Label(scene, "TrickNameShadow", &trick->gameObject(),
                                       ElementSpec::At({8, -10}, kTrickBox), "", kTrickSize,
                                       {0.05f, 0.04f, 0.1f, 0.7f});
  Text* trickFace =
      UiBuilder::Label(scene, "TrickNameText", &trick->gameObject(),
                       ElementSpec::At({0, 0}, kTrickBox), "", kTrickSize, {1.0f, 0.78f, 0.12f, 1});
  trickShadow->font = "bold";
  trickFace->font = "bold";
  m->trickObject = &trick->gameObject();
  m->trickText = trickFace;
  m->trickShadowText = trickShadow;

  Image* cutIn = UiBuilder::Picture(scene, "CutIn", canvas,
                                    ElementSpec::At({0, 0}, Picture(450, 170)), "img_cutin_banner");
  GameObject* banner = &cutIn->gameObject();
  Image* icon = UiBuilder::Picture(scene, "CutInIcon", banner,
                                   ElementSpec::At({-330, 0}, Picture(120, 120)), "img_oldman_1");
  Text* text = UiBuilder::Label(scene, "CutInText", banner, ElementSpec::At({150, 0}, {660, 320}),
                                "", 54, {0.1f, 0.08f, 0.06f, 1});
  m->cutInObject = banner;
  m->cutInIcon = icon;
  m->cutInText = text;
  ui.manager = m;
  return ui;
}

void BuildPlayScene(Scene& scene, const SceneryLook& look) {
  World& world = scene.world();
  auto& render = scene.System<RenderSettings>();
  render.skybox = look.skies.empty() ? nullptr : look.skies.front();
  render.fog = true;
  render.fogStart = 180.0f;
  render.fogEnd = 650.0f;

  GameObject* sun = scene.CreateObject("Directional Light");
  sun->transform().SetRotation(math::Euler(look.sunAngles));
  auto* light = sun->AddComponent<Light>();
  light->type = Light::Type::Directional;
  light->color = look.sunColor;
  light->intensity = look.sunIntensity.empty() ? 1.2f : look.sunIntensity.front();
  auto* sky = scene.CreateObject("SkyBoxAndLightManager")->AddComponent<SkyBoxAndLightManager>();
  sky->skyboxMaterials = look.skies;
  sky->lightOnScene = light;
  sky->lightIntensity = look.sunIntensity;

  // The road: the first segment, whose trigger adds the next; the manager keeps the cycle.
  scene.CreateObject("RoadManager")->AddComponent<RoadManager>();
  scene.Instantiate(world.LoadTemplate(names::RoadNames(look).front()),
                    Vec3(0.0f, 0.0f, play_scenes::kFirstSegmentZ), math::Identity());
  GameObject* goal = scene.Instantiate(world.LoadTemplate(names::GoalMarkName(look)), Vec3(0.0f),
                                       math::Identity());
  if (goal) goal->SetName("GoalMark");

  // Before the play screen, so that course events due at StartGame fire on the next frame.
  SpawnPoint* spawn = BuildSpawnPoint(scene, look, goal);

  SoundManager* sounds = GameSoundSetup::AddSoundManager(scene);
  GameObject* input = scene.CreateObject("InputSystem");
  auto* driver = input->AddComponent<InputSystem>();
  driver->controllType = ControllType::Mobile;
  driver->boostUpgrade = {1.0f, 1.2f, 1.4f, 1.6f};
  input->AddComponent<OnScreenJoystick>()->centre = kJoystickRest;
  scene.CreateObject("StageRun")->AddComponent<StageRun>();
  auto* score = scene.CreateObject("ScoreManager")->AddComponent<ScoreManager>();
  GameObject* rig = BuildCameraRig(scene);
  // The skyline rides along with the rig on the ground, so it stays on the horizon however far
  // the car drives, as far mountains do.
  if (GameObject* skyline = scene.Instantiate(world.LoadTemplate(names::SkylineName(look)), rig)) {
    skyline->SetName("Skyline");
    const Vec3 at = rig->transform().position();
    skyline->transform().SetPosition(Vec3(at.x, 0.0f, at.z));
  }

  PlayScreen ui = BuildPlayScreen(scene, &sounds->gameObject(), &spawn->gameObject());
  score->timeDownTXT = ui.countdown;
  InGameMenuRefs refs;
  refs.canvas = &ui.canvas->gameObject();
  refs.soundManagerObject = &sounds->gameObject();
  InGameMenuCharacters characters;
  PauseMenu* menu = InGameMenu::Build(scene, refs, &characters);
  // The level's character shows on the menu's screens too; the play screen sets them all.
  ui.manager->gameOverCharObject = characters.gameOver;
  ui.manager->reviewCharObject = characters.review;
  ui.manager->videoPopupCharObject = characters.videoPopup;
  if (menu) {
    Handle<PauseMenu> target = menu;
    ui.pause->onClick.Add([target] {
      if (target) target->OnClickPause();
    });
  }
}

}  // namespace

void RegisterPlayScenes(World& world) {
  for (const SceneryLook* look : SceneryLook::All()) {
    world.scenes().Register(look->name, [look](Scene& scene) { BuildPlayScene(scene, *look); });
  }
}

}  // namespace meander
