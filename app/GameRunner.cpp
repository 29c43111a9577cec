#include "GameRunner.h"

#include "WindowRun.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>

#include "Autopilot.h"
#include "ads/MyAdManager.h"
#include "content/ContentRegistry.h"
#include "content/audio/GameAudio.h"
#include "content/audio/SoundExport.h"
#include "platform/ads/OfflineAdSdk.h"
#include "platform/analytics/OfflineAnalytics.h"
#include "platform/core/World.h"
#include "platform/input/InputScript.h"
#include "platform/resources/Config.h"
#include "platform/resources/Resources.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/FrameLoop.h"
#include "platform/system/Host.h"
#include "platform/system/JobQueue.h"
#include "platform/system/Links.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/system/Trace.h"
#include "platform/time/Time.h"
#include "platform/ui/UiLayer.h"
#include "screens/Settings.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/SceneNames.h"
#include "state/SisterApps.h"
#include "state/StageData.h"
#include "state/StoreMergeRule.h"
#include "state/TimeScale.h"

namespace meander {

std::string DefaultDataDir() {
  return Host::DefaultDataDir();
}

namespace {

constexpr const char* kTitleScene = scene_names::kTitle;

bool Done(const Options& o, long frame, double real) {
  if (o.frames && frame >= *o.frames) return true;
  if (o.seconds && real + 1e-9 >= *o.seconds) return true;
  return false;
}

// Everything a run holds, from its first frame to its last. It lives on the heap, handed to the
// frame loop, because a browser calls the frames after RunGame has returned. The members are in
// the order they are made; they go in reverse.
struct GameSession final : FrameLoop::Body {
  explicit GameSession(Options options) : o(std::move(options)) {}
  ~GameSession() override {
    // The page must not reach the world once it starts going (members go in reverse order).
    if (window) window->Detach();
    // The ad manager's ads belong to this run's SDK, which ends here.
    MyAdManager::ResetInstance();
    SettingsStore::RetryNow();
    Log::SummariseRepeats();
    Trace::Close();
  }

  bool Frame() override {
    SettingsStore::RetryIfDue();  // a save that failed (a full disk) is tried again now and then
    if (window) return window->Frame(*world, o);
    if (world->quitRequested() || Done(o, frame, real)) return false;
    world->Step(o.frameDt);
    JobQueue::Shared().Pump();  // where the background work runs a little each frame
    ++frame;
    real += o.frameDt;
    return true;
  }
  int ExitCode() const override { return window ? window->exitCode() : 0; }

  struct AudioSession {
    ~AudioSession() { GameAudio::Close(); }
  };

  const Options o;
  std::optional<InputScript> script;
  std::optional<WindowRun> window;
  std::optional<World> world;
  // After the world so the device closes (and the clip worker stops) before it goes.
  std::optional<AudioSession> audioSession;
  std::optional<Autopilot> autopilot;
  std::optional<OfflineAdSdk> ads;
  std::optional<OfflineAnalytics> analytics;
  long frame = 0;  // headless frames
  double real = 0.0;
};

}  // namespace

int RunGame(const Options& options) {
  if (!options.exportSoundsDir.empty()) return SoundExport::WriteAll(options.exportSoundsDir);
  // Before anything posts work: the pictures start with the window.
  if (const auto jobs = JobQueue::ParseMode(options.jobs)) JobQueue::SetSharedMode(*jobs);
  // Before anything posts work: the pictures start with the window.
  auto session = std::make_unique<GameSession>(options);
  const Options& o = session->o;
  std::optional<InputScript>& script = session->script;
  if (!o.inputPath.empty()) {
    std::string error;
    script = InputScript::Load(o.inputPath, error);
    if (!script) {
      std::cerr << "meander: " << error << "\n";
      return 2;
    }
  }
  if (!o.tracePath.empty() && !Trace::Open(o.tracePath)) return 2;  // Open logged why

  // The trace starts with the clock's state, so readers never guess the initial time scale.
  if (Trace::IsOpen()) Trace::Emit("time_scale", {{"value", Time::timeScale()}});

  Resources::SetContentDir(o.contentDir.empty() ? Resources::DefaultContentDir() : o.contentDir);
  Config::Load();
  Consts::ApplySettings();
  const std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  StoreMergeRule::Install();
  SettingsStore::Open(dataDir);

  const bool windowed = !o.headless;
  std::optional<WindowRun>& window = session->window;
  if (windowed) {
    Settings::ApplyStoredQuality();
    window.emplace();
    std::string error;
    if (!window->Open(o, error)) {
      std::cerr << "meander: " << error << "\n";
      Host::StartFailed(Host::StartFailure::kNoGraphics, error);
      return 1;
    }
  }
  Links::SetLaunchEnabled(windowed);

  // Headless runs and screenshots repeat exactly unless told otherwise.
  const bool repeatable = o.headless || !o.screenshotPath.empty();
  std::uint64_t seed = o.seed.value_or(
      repeatable ? 1u
                 : static_cast<std::uint64_t>(
                       std::chrono::steady_clock::now().time_since_epoch().count()));
  Random::Seed(seed);

  std::string first = o.scene.empty() ? kTitleScene : o.scene;
  if (o.level && o.stage) {
    // What the title page does for a tapped stage, locked or not (a shortcut for developers).
    std::vector<std::string> refused;
    auto level = StageData::LoadLevel(*o.level, &refused);
    if (!level) {
      std::cerr << "meander: no level data "
                << Consts::Format(Consts::FORMAT_DATA_FILENAME, *o.level) << "\n";
      return 2;
    }
    const Stage* stage = StageData::FindStage(*level, *o.stage);
    if (!stage) {
      // A stage refused for its values is named with the field at fault, in the same one line.
      const std::string prefix = " stage " + std::to_string(*o.stage) + ":";
      for (const std::string& line : refused) {
        if (line.find(prefix) != std::string::npos) {
          std::cerr << "meander: " << line << "\n";
          return 2;
        }
      }
      std::cerr << "meander: level " << *o.level << " has no stage " << *o.stage << "\n";
      return 2;
    }
    for (const std::string& line : refused)
      Log::Error(line);
    GameController::GetInstance()->SetPlayingLevel(*o.level);
    GameController::GetInstance()->SetPlayingStage(*o.stage);
    first = stage->background;
  }

  World& world = session->world.emplace();  // restarts the clock
  if (!windowed) {
    // The screen a headless run lays its scenes out for (a window keeps its own current).
    world.screen().SetSize(o.windowWidth, o.windowHeight);
    world.screen().SetSafeAreaInsets({o.safeArea[0], o.safeArea[1], o.safeArea[2], o.safeArea[3]});
    world.screen().SetDpi(world.screen().layoutDpi());
  }
  session->audioSession.emplace();
  // Screenshots are of pictures: they need no sound, and the clip worker would only take CPU.
  if (windowed && o.screenshotPath.empty()) GameAudio::Open(&world.mainThread());
  RegisterContent(world);
  if (window) {
    std::string error;
    if (!window->Attach(world, error)) {
      std::cerr << "meander: " << error << "\n";
      Host::StartFailed(Host::StartFailure::kNoShaders, error);
      return 1;
    }
  }
  std::optional<Autopilot>& autopilot = session->autopilot;
  if (o.autopilot) {
    // Headless, one stage and its end; in a window it plays on as a demo.
    AutopilotPlan plan = windowed ? AutopilotPlan{} : AutopilotPlan::OneStage();
    if (o.autopilotStages) plan.stages = *o.autopilotStages;
    if (o.autopilotTries) plan.tries = *o.autopilotTries;
    autopilot.emplace(
        world, plan,
        o.autopilotSkill == "novice" ? AutopilotSkill::kNovice : AutopilotSkill::kExpert);
    if (script && !script->events().empty()) {
      autopilot->SetScriptEnd(static_cast<long>(script->events().back().frame));
    }
  }
  // Every scene gets a screen layer, so scripted taps are reported even where nothing is drawn.
  world.SetSceneLoadedHook([&autopilot, &window](Scene& scene) {
    scene.System<UiLayer>();
    if (autopilot) autopilot->OnSceneLoaded(scene);
    if (window) window->SceneLoaded();
  });
  // A fault serves ads, then misbehaves with them.
  const std::optional<AdFault> fault = ParseAdFault(o.ads);
  const std::optional<AdsMode> mode = fault ? AdsMode::Fill : ParseAdsMode(o.ads);
  OfflineAdSettings adSettings =
      OfflineAdSettings::FromConfig(OfflineAdSettings::ResolveMode(mode, windowed));
  if (fault) adSettings.fault = *fault;
  sister_apps::GivePictures(adSettings.houseAds);
  session->ads.emplace(world, std::move(adSettings));
  session->analytics.emplace(OfflineAnalyticsSettings{dataDir});
  if (o.level) TimeScale::Play();  // as the title page leaves it for a stage
  if (!world.scenes().Has(first)) {
    std::cerr << "meander: no scene named \"" << first << "\"\n";
    return 2;
  }
  if (script || autopilot) {
    // Runs before the frame begins, so the events land in the frame they name.
    world.SetFrameBeginHook([&world, &script, &autopilot] {
      if (script) script->Apply(Time::frameCount() + 1, world.input());
      if (autopilot) autopilot->BeginFrame();
    });
  }
  world.LoadSceneNow(first);
  return FrameLoop::Run(std::move(session));
}

}  // namespace meander
