// The renderer after its GL context is lost and a new, empty one is given back, in a real GL
// context (SDL's offscreen driver): the window drops its context and makes another, as a
// browser's restored one comes (every name of the old one invalid, and handed out again for new
// objects), and the frame after it must be the frame before it, pixel for pixel: the sky, meshes
// of a template and of the scene, a point light, a blob shadow, pictures, and text whose glyphs
// were in the atlas before the loss, drawn at full size, through the reduced target, and in a
// corner of the governed one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/ContentRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/StillCopy.h"
#include "platform/system/QualitySettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiLayer.h"
#include "platform/window/SdlWindow.h"
#include "support/DriverLeaks.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

class GlContextRestoreTest : public WorldTest {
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
    RegisterContent(world);  // the templates, for their meshes
    renderer = std::make_unique<Renderer>();
    renderer->StartPictures(1.0f);
    ASSERT_TRUE(renderer->Init(world));
    level = QualitySettings::GetQualityLevel();
    BuildScene();
  }
  void TearDown() override {
    QualitySettings::SetQualityLevel(level);
    renderer.reset();
    window.Close();
  }

  void BuildScene() {
    GameObject* cam = scene().CreateObject("Main Camera");
    cam->transform().SetPosition(Vec3(0, 4, -14));
    cam->transform().SetRotation(math::Euler(12, 0, 0));
    cam->AddComponent<Camera>()->isMain = true;
    GameObject* sun = scene().CreateObject("Sun");
    sun->transform().SetRotation(math::Euler(50, -30, 0));
    sun->AddComponent<Light>()->type = Light::Type::Directional;
    GameObject* lamp = scene().CreateObject("Lamp");
    lamp->transform().SetPosition(Vec3(-3, 2, 2));
    lamp->AddComponent<Light>()->range = 15.0f;
    // A body of the scene's own, lifted so it casts its blob shadow.
    GameObject* box = scene().CreateObject("Box");
    box->transform().SetPosition(Vec3(-3, 1.5f, 4));
    box->AddComponent<MeshRenderer>()->mesh =
        ProceduralMesh::Share(ProceduralMesh::Box(Vec3(2.0f), Vec3(0.0f), Vec3(1, 0.2f, 0.1f)));
    box->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* ground = scene().CreateObject("Ground");
    ground->AddComponent<MeshRenderer>()->mesh = ProceduralMesh::Share(
        ProceduralMesh::Box(Vec3(40, 0.2f, 200), Vec3(0, -0.1f, 0), Vec3(0.4f, 0.42f, 0.45f)));
    // The meshes of a template, as a course stands one before it comes to life.
    StillCopy::Make(scene(), world.LoadTemplate("TrafficBus"), Vec3(3, 0, 8), math::Identity(),
                    "Bus");
    scene().System<RenderSettings>().fog = true;

    Canvas* canvas = UiBuilder::CreateCanvas(scene(), "Canvas");
    UiBuilder::CreateImage(scene(), "imgPanel", &canvas->gameObject(),
                           ElementSpec::At(0, 500, 700, 500), Color(), "panel");
    UiBuilder::CreateImage(scene(), "imgResume", &canvas->gameObject(),
                           ElementSpec::At(0, 500, 200, 200), Color(), "btn_resume");
    UiBuilder::CreateText(scene(), "txtCoins", &canvas->gameObject(),
                          ElementSpec::At(0, 850, 900, 160), "Coins 2000", 110);
    // Glyphs at the largest size: the atlas grows past its first size before the loss, and
    // must come back at its grown size with everything in it.
    UiBuilder::CreateText(scene(), "txtBig", &canvas->gameObject(),
                          ElementSpec::At(0, -2200, 1080, 300), "WMQBGD", 700);
    scene().System<UiLayer>().Rebuild();
  }

  RgbaImage Draw() {
    Step();
    renderer->Render(world, window.letterbox());
    RgbaImage img;
    EXPECT_TRUE(renderer->ReadPixels(img)) << "the frame does not read back without a GL error";
    return img;
  }

  /// Pixels that differ between `a` and `b` (any channel).
  static int Differing(const RgbaImage& a, const RgbaImage& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height;
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
      if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] ||
          a.pixels[i + 2] != b.pixels[i + 2]) {
        ++n;
      }
    }
    return n;
  }

  SdlWindow window;
  std::unique_ptr<Renderer> renderer;
  int level = 0;
};

TEST_F(GlContextRestoreTest, TheFrameAfterARestoredContextIsTheFrameBefore) {
  struct Case {
    const char* what;
    int quality;
    float pinned;  // > 0: governed, held at this scale
    bool reduced;  // drawn through the reduced target
  };
  // Governed last: a renderer stays governed.
  const Case cases[] = {
      {"High: at full size", 2, 0.0f, false},
      {"Low: through the reduced target", 0, 0.0f, true},
      {"High governed at 0.8: a corner of the target", 2, 0.8f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QualitySettings::SetQualityLevel(c.quality);
    if (c.pinned > 0.0f) renderer->GovernFrames(1.0 / 60.0, c.pinned);
    Draw();
    const RgbaImage before = Draw();
    ASSERT_EQ(renderer->targetWidth() > 0, c.reduced);
    const int atlasWidth = renderer->glyphAtlas().width();
    ASSERT_GT(atlasWidth, 512) << "the big label did not grow the atlas";
    const std::int64_t uploads = renderer->meshUploads();
    // Twice: the second loss comes to a renderer that was itself made again.
    for (int loss = 1; loss <= 2; ++loss) {
      SCOPED_TRACE(loss);
      renderer->ContextLost();
      RgbaImage none;
      EXPECT_FALSE(renderer->ReadPixels(none)) << "read back while lost";
      renderer->Render(world, window.letterbox());  // draws nothing, calls no GL
      std::string error;
      ASSERT_TRUE(window.ReplaceContext(error)) << error;
      ASSERT_TRUE(renderer->ContextRestored());
      EXPECT_GT(renderer->remadeMeshes(), 10) << "the templates' meshes were not made again";
      const RgbaImage after = Draw();
      EXPECT_EQ(Differing(before, after), 0);
      EXPECT_EQ(renderer->glyphAtlas().width(), atlasWidth);
      EXPECT_EQ(renderer->meshUploads(), uploads) << "a mesh was uploaded as if new";
      EXPECT_EQ(renderer->targetWidth() > 0, c.reduced);
    }
  }
}

}  // namespace
}  // namespace meander::test
