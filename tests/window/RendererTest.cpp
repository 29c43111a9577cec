// The renderer in a real GL context (SDL's offscreen driver): the sky and the meshes land where
// the camera sees them, screen elements are drawn at their rectangles in the letterboxed
// screen, a pressed button shows darker, the reduced-resolution path draws the same picture,
// the bars beside a letterboxed screen are cleared at every quality level, a label keeps its glyphs
// in the frame the glyph atlas grows, every template's meshes are on the GPU before a template
// is first used, and the reduced target is only as large as the level needs (gone when it draws
// at full size; the governor's steps drawing into a corner of it).

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/system/QualitySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiLayer.h"
#include "platform/window/SdlWindow.h"
#include "support/DriverLeaks.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const RgbaImage& img, int x, int yFromTop) {
  const std::uint8_t* p = img.At(x, yFromTop);
  return {p[0], p[1], p[2]};
}

class RendererTest : public WorldTest {
 protected:
  void SetUp() override {
    IgnoreGlDriverLeaks();
    WindowSettings settings;
    settings.width = 450;
    settings.height = 975;
    settings.vsync = false;
    std::string error;
    if (!window.Open(settings, error)) GTEST_SKIP() << "no GL context here: " << error;
    world.screen().SetSize(window.letterbox().width(), window.letterbox().height());
    renderer = std::make_unique<Renderer>();
    renderer->StartPictures(1.0f);
    ASSERT_TRUE(renderer->Init(world));
    level = QualitySettings::GetQualityLevel();
  }
  void TearDown() override {
    QualitySettings::SetQualityLevel(level);
    renderer.reset();
    window.Close();
  }
  /// A camera at the origin looking along +z, a sun, and a red box `distance` ahead.
  void Stage(float distance) {
    GameObject* cam = scene().CreateObject("Main Camera");
    cam->AddComponent<Camera>()->isMain = true;
    GameObject* sun = scene().CreateObject("Sun");
    sun->transform().SetRotation(math::Euler(60, 0, 0));
    sun->AddComponent<Light>()->type = Light::Type::Directional;
    GameObject* box = scene().CreateObject("Box");
    box->transform().SetPosition(Vec3(0, 0, distance));
    box->AddComponent<MeshRenderer>()->mesh =
        ProceduralMesh::Share(ProceduralMesh::Box(Vec3(4.0f), Vec3(0.0f), Vec3(1, 0, 0)));
    scene().System<RenderSettings>().fog = false;
  }
  RgbaImage Draw() {
    Step();
    renderer->Render(world, window.letterbox());
    RgbaImage img;
    EXPECT_TRUE(renderer->ReadPixels(img));
    return img;
  }

  SdlWindow window;
  std::unique_ptr<Renderer> renderer;
  int level = 0;
};

TEST_F(RendererTest, TheSkyIsAboveAndAMeshAheadIsInTheMiddle) {
  Stage(20.0f);
  for (int quality = 0; quality < QualitySettings::levelCount(); ++quality) {
    SCOPED_TRACE(QualitySettings::names()[static_cast<std::size_t>(quality)]);
    QualitySettings::SetQualityLevel(quality);
    RgbaImage img = Draw();
    ASSERT_EQ(img.width, 450);
    ASSERT_EQ(img.height, 975);
    const Rgb centre = PixelAt(img, 225, 487);
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 60);
    const Rgb top = PixelAt(img, 225, 10);  // the zenith: blue
    EXPECT_GT(top.b, top.r + 40);
    EXPECT_GT(top.b, 150);
  }
}

// A square screen in the tall window leaves bars above and below it. The window starts out a
// loud magenta, as a back buffer may hold anything: every level must paint the bars over it and
// the scene over the whole screen, whichever way the scene reaches the window.
TEST_F(RendererTest, TheBarsAroundALetterboxedScreenAreClearedAtEveryQuality) {
  Stage(20.0f);
  const Letterbox square(450, 975, 450, 975, 1.0f);
  ASSERT_EQ(square.width(), 450);
  ASSERT_EQ(square.height(), 450);
  ASSERT_GT(square.y(), 0);
  const Rgb bar{static_cast<int>(std::lround(Renderer::kBarColor[0] * 255.0f)),
                static_cast<int>(std::lround(Renderer::kBarColor[1] * 255.0f)),
                static_cast<int>(std::lround(Renderer::kBarColor[2] * 255.0f))};
  std::vector<std::uint8_t> pixels(450u * 975u * 4u);
  auto at = [&pixels](int x, int yFromBottom) {
    const std::uint8_t* p =
        pixels.data() +
        (static_cast<std::size_t>(yFromBottom) * 450u + static_cast<std::size_t>(x)) * 4u;
    return Rgb{p[0], p[1], p[2]};
  };
  auto isMagenta = [](Rgb c) { return c.r > 200 && c.g < 50 && c.b > 200; };
  for (int quality = 0; quality < QualitySettings::levelCount(); ++quality) {
    SCOPED_TRACE(QualitySettings::names()[static_cast<std::size_t>(quality)]);
    QualitySettings::SetQualityLevel(quality);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 450, 975);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Step();
    renderer->Render(world, square);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 450, 975, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    int barsLeft = 0, screenLeft = 0;
    for (int y = 0; y < 975; y += 5) {
      const bool inScreen = y >= square.y() && y < square.y() + square.height();
      for (int x = 0; x < 450; x += 5) {
        const Rgb c = at(x, y);
        if (inScreen) {
          screenLeft += isMagenta(c) ? 1 : 0;
        } else if (std::abs(c.r - bar.r) > 1 || std::abs(c.g - bar.g) > 1 ||
                   std::abs(c.b - bar.b) > 1) {
          ++barsLeft;
        }
      }
    }
    EXPECT_EQ(barsLeft, 0) << "bar pixels not in the bars' colour";
    EXPECT_EQ(screenLeft, 0) << "screen pixels the scene did not cover";
    const Rgb centre = at(225, square.y() + 225);  // the red box
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.g, 60);
  }
}

TEST_F(RendererTest, ScreenElementsAreDrawnAtTheirRectanglesAndPressedButtonsAreDarker) {
  Stage(1000.0f);  // the box far away: a plain sky behind the buttons
  Canvas* canvas = UiBuilder::CreateCanvas(scene(), "Canvas");
  ElementSpec spec;
  spec.size = Vec2(400, 400);
  spec.anchoredPosition = Vec2(0, -600);  // below the middle
  Button* button = UiBuilder::CreateButton(scene(), "btnWhite", &canvas->gameObject(), spec, "",
                                           Color(1, 1, 1, 1));
  ElementSpec green;
  green.size = Vec2(300, 300);
  green.anchoredPosition = Vec2(0, 600);
  UiBuilder::CreateImage(scene(), "imgGreen", &canvas->gameObject(), green, Color(0, 1, 0, 1));
  RgbaImage img = Draw();
  const Vec2 b = button->GetComponent<RectTransform>()->screenCenter();
  const int bx = static_cast<int>(b.x), by = img.height - 1 - static_cast<int>(b.y);
  const Rgb white = PixelAt(img, bx, by);
  EXPECT_GT(white.r, 245);
  EXPECT_GT(white.g, 245);
  const Rgb g =
      PixelAt(img, 225, img.height - 1 - static_cast<int>(487 + 600 * canvas->canvasScale()));
  EXPECT_GT(g.g, 240);
  EXPECT_LT(g.r, 15);
  // Held down, the button is shaded.
  button->OnPointerDown(b);
  img = Draw();
  const Rgb pressed = PixelAt(img, bx, by);
  EXPECT_LT(pressed.r, 230);
  EXPECT_GT(pressed.r, 150);
  button->OnPointerUp(b);
  // Half faded, it is half way between white and what lies behind it.
  button->GetComponent<Image>()->color.a = 0.0f;
  const Rgb behind = PixelAt(Draw(), bx, by);
  button->GetComponent<Image>()->color.a = 0.5f;
  img = Draw();
  const Rgb faded = PixelAt(img, bx, by);
  EXPECT_NEAR(faded.r, (255 + behind.r) / 2, 8);
  EXPECT_NEAR(faded.g, (255 + behind.g) / 2, 8);
  EXPECT_NEAR(faded.b, (255 + behind.b) / 2, 8);
}

TEST_F(RendererTest, ALabelStaysWholeInTheFrameWhereLaterTextGrowsTheGlyphAtlas) {
  Stage(1000.0f);
  Canvas* canvas = UiBuilder::CreateCanvas(scene(), "Canvas");
  ElementSpec top;
  top.size = Vec2(900, 200);
  top.anchoredPosition = Vec2(0, 900);
  UiBuilder::CreateText(scene(), "txtSmall", &canvas->gameObject(), top, "Coins 2000", 120);
  // Drawn after the small label, at the largest glyph size: more glyphs than the atlas holds
  // as it starts out (a window grown to a phone's resolution asks for such sizes).
  std::vector<Text*> big;
  for (const char* line : {"WM", "QB", "GD"}) {
    ElementSpec row;
    row.size = Vec2(1080, 300);
    row.anchoredPosition = Vec2(0, -150.0f - 350.0f * static_cast<float>(big.size()));
    big.push_back(UiBuilder::CreateText(scene(), "txtBig", &canvas->gameObject(), row, line, 700));
    big.back()->gameObject().SetActive(false);
  }
  const RgbaImage alone = Draw();
  const int atlasWidth = renderer->glyphAtlas().width();
  for (Text* t : big)
    t->gameObject().SetActive(true);
  const RgbaImage with = Draw();
  ASSERT_GT(renderer->glyphAtlas().width(), atlasWidth) << "the big labels did not grow the atlas";
  // The small label's rows, top of the screen: the same pixels as when it was drawn alone.
  const int rows = static_cast<int>(alone.height * 0.12);
  int differing = 0;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < alone.width; ++x) {
      const Rgb a = PixelAt(alone, x, y), b = PixelAt(with, x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(RendererTest, AMeshIsLeftOutBeyondItsOwnDrawDistance) {
  Stage(60.0f);  // the box's nearest point is about 56.5 away
  auto* box = scene().Find("Box")->GetComponent<MeshRenderer>();
  struct Case {
    float drawDistance;
    int drawn;
  };
  for (Case c : {Case{0.0f, 1}, Case{100.0f, 1}, Case{57.0f, 1}, Case{56.0f, 0}, Case{30.0f, 0}}) {
    SCOPED_TRACE(c.drawDistance);
    box->drawDistance = c.drawDistance;
    Step();
    renderer->Render(world, window.letterbox());
    EXPECT_EQ(renderer->sceneStats().meshInstances, c.drawn);
  }
}

TEST_F(RendererTest, EveryTemplatesMeshesAreOnTheGpuBeforeTheTemplateIsUsed) {
  World content;
  RegisterContent(content);
  content.scenes().Register("Empty", [](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->transform().SetPosition(Vec3(0, 10, -30));
    cam->AddComponent<Camera>()->isMain = true;
  });
  content.LoadSceneNow("Empty");
  content.screen().SetSize(450, 975);
  Renderer r;
  r.StartPictures(1.0f);
  ASSERT_TRUE(r.Init(content));
  EXPECT_GT(r.preloadedMeshes(), 10);
  content.Step(1.0 / 60.0);
  r.Render(content, window.letterbox());
  // Every vehicle template appears at once in front of the camera: nothing new to upload.
  for (const char* name : {"PlayerCar", "TrafficSedan", "TrafficBus", "TrafficTruck", "CarWreck",
                           "Rubbish", "FlyingWheel", "CardboardBoxes", "Explosion"}) {
    content.scene()->Instantiate(content.LoadTemplate(name), Vec3(0, 0, 10), math::Identity());
  }
  const std::int64_t before = r.meshUploads();
  content.Step(1.0 / 60.0);
  r.Render(content, window.letterbox());
  EXPECT_GT(r.sceneStats().meshInstances, 30);
  EXPECT_EQ(r.meshUploads(), before);
}

// The reduced target is as large as the level's largest reduced scale and no larger, and goes
// when the level draws at full size; governed, the scale steps draw into a corner of one target
// made once, and the picture stays whole at every step.
TEST_F(RendererTest, TheReducedTargetFitsTheLevelAndGoesWhenNoLongerUsed) {
  Stage(20.0f);
  struct Case {
    int quality;
    int width, height;  // of the target; 0 x 0: none
  };
  const Case ungoverned[] = {{0, 270, 585}, {2, 0, 0}, {1, 0, 0}, {0, 270, 585}, {1, 0, 0}};
  for (const Case& c : ungoverned) {
    SCOPED_TRACE(QualitySettings::names()[static_cast<std::size_t>(c.quality)]);
    QualitySettings::SetQualityLevel(c.quality);
    Draw();
    EXPECT_EQ(renderer->targetWidth(), c.width);
    EXPECT_EQ(renderer->targetHeight(), c.height);
  }

  renderer->GovernFrames(1.0 / 60.0);
  QualitySettings::SetQualityLevel(2);
  Draw();
  EXPECT_EQ(renderer->targetWidth(), 0) << "High at its top draws straight into the window";
  for (float expected : {0.9f, 0.8f, 0.7f, 0.6f}) {
    SCOPED_TRACE(expected);
    // Frames that the pixels make long: each step down pays.
    for (int i = 0; i < 300 && renderer->governor().scale() > expected + 1e-3f; ++i) {
      const float s = renderer->governor().scale();
      renderer->FrameWorked(0.040 * static_cast<double>(s * s));
    }
    ASSERT_FLOAT_EQ(renderer->governor().scale(), expected);
    RgbaImage img = Draw();
    EXPECT_FLOAT_EQ(renderer->quality().resolutionScale, expected);
    EXPECT_EQ(renderer->targetWidth(), 405) << "made once, for 0.9";
    EXPECT_EQ(renderer->targetHeight(), 878);
    const Rgb centre = PixelAt(img, 225, 487);
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.g, 60);
    const Rgb top = PixelAt(img, 225, 10);
    EXPECT_GT(top.b, top.r + 40);
    // The far corners come from the drawn corner of the target, not its unused rest.
    const Rgb corner = PixelAt(img, 449, 2);
    EXPECT_GT(corner.b, corner.r + 40);
  }
  // Medium governed starts again at its top, the full size; it may step down as High did, so
  // the target made for 0.9 stays.
  QualitySettings::SetQualityLevel(1);
  Draw();
  EXPECT_FLOAT_EQ(renderer->quality().resolutionScale, 1.0f);
  EXPECT_EQ(renderer->targetWidth(), 405);
  EXPECT_EQ(renderer->targetHeight(), 878);
}
}  // namespace
}  // namespace meander::test
