// The play scenes' camera in a real GL context (SDL's offscreen driver): the player's car, steered
// to either drive limit or kept in the middle, is drawn whole, in the lower third of the safe area
// and clear of the on-screen joystick's pad, on every portrait shape the game draws whole (a 3:4
// tablet to a 9:22 phone, a notched phone among them), for every car the garage sells. The car's
// pixels are the ones that change when its meshes are hidden, so the framing is read off the
// picture itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentRegistry.h"
#include "content/GarageCars.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Letterbox.h"
#include "platform/time/Time.h"
#include "platform/window/SdlWindow.h"
#include "play/SpawnPoint.h"
#include "state/Consts.h"
#include "state/GameController.h"
#include "state/Road.h"
#include "state/Tags.h"
#include "support/DriverLeaks.h"
#include "support/EmptyCourse.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

/// The box around the pixels that differ between two pictures, y from the top.
struct Extent {
  int left = 0, right = -1, top = 0, bottom = -1;
  long pixels = 0;
};

Extent Difference(const RgbaImage& a, const RgbaImage& b) {
  Extent e;
  e.left = a.width;
  e.top = a.height;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const std::uint8_t* p = a.At(x, y);
      const std::uint8_t* q = b.At(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= 24) continue;
      ++e.pixels;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
    }
  }
  return e;
}

class PlayCameraTest : public WorldTest {
 protected:
  PlayCameraTest() {
    IgnoreGlDriverLeaks();
    RegisterContent(world);
    // Not the first stage: its tutorial would freeze the game.
    GameController::GetInstance()->SetPlayingLevel(1);
    GameController::GetInstance()->SetPlayingStage(2);
  }
  ~PlayCameraTest() override {
    renderer.reset();
    window.Close();
  }

  /// Opens a window of `width` x `height` whose safe area lies `insets` inside its edges; false
  /// where no GL context can be had.
  bool Open(int width, int height, ScreenInsets insets, std::string& error) {
    renderer.reset();
    window.Close();
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    if (!window.Open(settings, error)) return false;
    world.screen().SetSize(window.letterbox().width(), window.letterbox().height());
    world.screen().SetSafeAreaInsets(insets);
    renderer = std::make_unique<Renderer>();
    renderer->StartPictures(world.screen().layoutScale());
    EXPECT_TRUE(renderer->Init(world));
    return true;
  }

  /// The desert scene on an empty road, until its start sequence has made the player's car.
  GameObject* StartEmptyStage() {
    if (!world.LoadSceneNow("Desert")) return nullptr;
    renderer->SceneChanged();
    auto* spawn = scene().FindFirst<SpawnPoint>();
    if (!spawn) return nullptr;
    EmptyTheCourse(world, *spawn);
    GameObject* car = nullptr;
    for (int frame = 0; frame < 60 * 10 && !car; ++frame) {
      Step();
      car = scene().FindWithTag(tags::kPlayer);
    }
    return car;
  }

  /// Steers at full lock to one side (or not at all) long enough to settle there, then freezes
  /// the game so that nothing moves between two pictures of one frame.
  void SteerAndFreeze(float steer) {
    world.input().SetScriptedJoystick(Vec2(steer, 0.0f));
    Step(150);
    Time::SetTimeScale(0.0f);
    Step();
  }

  RgbaImage Draw() {
    renderer->Render(world, window.letterbox());
    RgbaImage img;
    EXPECT_TRUE(renderer->ReadPixels(img));
    return img;
  }

  static void ShowMeshes(GameObject& car, bool shown) {
    std::vector<MeshRenderer*> meshes;
    car.GetComponentsInChildren<MeshRenderer>(meshes);
    for (MeshRenderer* m : meshes)
      m->SetEnabled(shown);
  }

  SdlWindow window;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(PlayCameraTest, TheCarIsWholeInTheLowerThirdAboveTheJoystickAtBothLimitsOnEveryShape) {
  struct Shape {
    const char* what;
    int width, height;
    ScreenInsets insets;
  };
  const Shape shapes[] = {{"the reference", 450, 975, {}},
                          {"a 9:16 phone", 360, 640, {}},
                          {"a notched phone", 390, 844, {47, 0, 34, 0}},
                          {"a 9:22 phone", 450, 1100, {}},
                          {"a 3:4 tablet", 768, 1024, {}}};
  struct Place {
    const char* what;
    float steer;
    float x;  // where that leaves the car
  };
  const Place places[] = {{"left limit", -1.0f, road::kDriveLeftLimit},
                          {"centre", 0.0f, 0.0f},
                          {"right limit", 1.0f, road::kDriveRightLimit}};
  const std::vector<std::string> cars = GarageCars::CarTemplateNames();
  ASSERT_FALSE(cars.empty());
  bool first = true;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::string(shape.what) + ", " + std::to_string(shape.width) + " x " +
                 std::to_string(shape.height));
    std::string error;
    const bool opened = Open(shape.width, shape.height, shape.insets, error);
    // Only a machine with no GL context at all skips: once one window opened, a shape that
    // does not is a fault.
    if (!opened && first) GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(opened) << error;
    first = false;
    ASSERT_FALSE(window.letterbox().hasBars());
    // The safe area, y from the top as the picture has it.
    const float safeTop = shape.insets.top;
    const float safeBottom = static_cast<float>(shape.height) - shape.insets.bottom;
    for (std::size_t id = 0; id < cars.size(); ++id) {
      SCOPED_TRACE(cars[id]);
      SettingsStore::SetInt(Consts::KEY_CAR_ID, static_cast<int>(id));
      for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        GameObject* car = StartEmptyStage();
        ASSERT_NE(car, nullptr) << "no player's car";
        SteerAndFreeze(place.steer);
        ASSERT_NEAR(car->transform().position().x, place.x, 0.05f);
        const RgbaImage with = Draw();
        ShowMeshes(*car, false);
        const RgbaImage without = Draw();
        ShowMeshes(*car, true);
        ASSERT_EQ(with.width, shape.width);
        ASSERT_EQ(with.height, shape.height);
        const Extent e = Difference(with, without);
        ASSERT_GT(e.pixels, 300) << "the car is not drawn";
        // Whole: no pixel of it on a side of the screen, where the rest of it would be cut off.
        EXPECT_GT(e.left, 0);
        EXPECT_LT(e.right, shape.width - 1);
        EXPECT_GE(static_cast<float>(e.top), safeTop + (safeBottom - safeTop) * 2.0f / 3.0f)
            << "the car reaches above the lower third";
        auto* stick = scene().FindFirst<OnScreenJoystick>();
        ASSERT_NE(stick, nullptr);
        const float stickTop =
            static_cast<float>(shape.height) - (stick->padCentre().y + stick->padRadius());
        EXPECT_LT(static_cast<float>(e.bottom), stickTop) << "the car reaches into the joystick";
        EXPECT_LE(static_cast<float>(shape.height) - (stick->padCentre().y - stick->padRadius()),
                  safeBottom)
            << "the joystick's pad reaches under the home indicator";
      }
    }
  }
}

}  // namespace
}  // namespace meander::test
