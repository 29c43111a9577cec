// The picture baker run as the web build runs it: one PNG per picture of the real manifest at
// the asked scale, a manifest the PNG source reads, the app icons, and baked pictures that look
// like the SVG ones they stand in for.

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/render/PictureLibrary.h"
#include "platform/render/PictureSource.h"
#include "platform/render/PngFile.h"
#include "platform/resources/Resources.h"
#include "support/ChildProcess.h"
#include "support/SourcePaths.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct BakeRun {
  ChildProcess::Exit exit;
  std::string err;
};

BakeRun Bake(const std::string& args) {
  ChildProcess child(Args(args), MEANDER_BAKE_PICTURES);
  BakeRun r;
  r.exit = child.Wait(120.0);
  r.err = child.err();
  return r;
}

json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, false);
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Scaled(int side, float scale) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(side) * scale)));
}

// Mean absolute difference per channel of two pictures of one size, compared premultiplied:
// the colour under a nearly clear pixel is not seen, so it does not count.
double MeanDifference(const RgbaImage& a, const RgbaImage& b) {
  std::vector<std::uint8_t> pa(a.byteSize());
  std::vector<std::uint8_t> pb(b.byteSize());
  PictureLibrary::PremultiplyInto(a.pixels.data(), a.byteSize(), pa.data());
  PictureLibrary::PremultiplyInto(b.pixels.data(), b.byteSize(), pb.data());
  double sum = 0.0;
  for (std::size_t i = 0; i < pa.size(); ++i)
    sum += std::abs(static_cast<int>(pa[i]) - static_cast<int>(pb[i]));
  return sum / static_cast<double>(pa.size());
}

class BakePicturesTest : public WorldTest {
 protected:
  TempDir out;
};

TEST_F(BakePicturesTest, BakesEveryPictureOfTheManifestAtItsScaleWithTheIcons) {
  const fs::path pictures = fs::path(out.path()) / "pictures";
  const fs::path icons = fs::path(out.path()) / "icons";
  const BakeRun run =
      Bake("--content-dir " + std::string(MEANDER_TEST_SOURCE_DIR) + " --out " + pictures.string() +
           " --scale 1.3 --picture-scale ad_video=0.5 --icons " + icons.string());
  ASSERT_TRUE(run.exit.exited) << run.err;
  ASSERT_EQ(run.exit.code, 0) << run.err;

  const json source = ReadJson(SourcePath("data/pictures/pictures.json"));
  const json baked = ReadJson(pictures / "pictures.json");
  ASSERT_TRUE(baked.is_object());
  ASSERT_EQ(baked["pictures"].size(), source["pictures"].size());
  for (std::size_t i = 0; i < source["pictures"].size(); ++i) {
    const json& from = source["pictures"][i];
    const json& to = baked["pictures"][i];
    SCOPED_TRACE(from["name"].get<std::string>());
    // The same entry, its file switched to the PNG beside where the SVG was.
    json expect = from;
    expect["file"] = fs::path(from["file"].get<std::string>()).replace_extension(".png").string();
    EXPECT_EQ(to, expect);
    const float scale = from["name"] == "ad_video" ? 0.5f : 1.3f;
    RgbaImage image;
    ASSERT_TRUE(PngFile::Read((pictures / to["file"].get<std::string>()).string(), image));
    EXPECT_EQ(image.width, Scaled(from["size"][0].get<int>(), scale));
    EXPECT_EQ(image.height, Scaled(from["size"][1].get<int>(), scale));
  }
  struct Icon {
    const char* file;
    int side;
    /// A home screen that cuts its own shape shows every pixel: none may be clear.
    bool opaque;
  };
  for (const Icon& want :
       {Icon{"icon-192.png", 192, false}, Icon{"icon-512.png", 512, false},
        Icon{"icon-maskable-512.png", 512, true}, Icon{"apple-touch-icon.png", 180, true}}) {
    SCOPED_TRACE(want.file);
    RgbaImage icon;
    ASSERT_TRUE(PngFile::Read((icons / want.file).string(), icon));
    EXPECT_EQ(icon.width, want.side);
    EXPECT_EQ(icon.height, want.side);
    int clear = 0;
    for (int y = 0; y < icon.height; ++y) {
      for (int x = 0; x < icon.width; ++x)
        clear += icon.At(x, y)[3] < 255 ? 1 : 0;
    }
    // The picture itself has cut corners; the opaque ones fill them with the manifest's colour.
    EXPECT_EQ(clear == 0, want.opaque) << clear << " pixels not opaque";
    if (want.opaque) {
      const std::uint8_t* corner = icon.At(0, 0);
      EXPECT_EQ((std::array<int, 3>{corner[0], corner[1], corner[2]}),
                (std::array<int, 3>{0x5E, 0xC8, 0xF2}));
    }
  }
  // The maskable icon keeps the picture inside the circle every mask leaves (80 % of the side
  // across): at the height of its hills the picture reaches that circle, and the colour lies
  // beyond it.
  RgbaImage maskable;
  ASSERT_TRUE(PngFile::Read((icons / "icon-maskable-512.png").string(), maskable));
  const std::uint8_t* edge = maskable.At(256 - 204, 300);
  const std::uint8_t* rim = maskable.At(256 - 210, 300);
  EXPECT_NE((std::array<int, 3>{edge[0], edge[1], edge[2]}),
            (std::array<int, 3>{0x5E, 0xC8, 0xF2}));
  EXPECT_EQ((std::array<int, 3>{rim[0], rim[1], rim[2]}), (std::array<int, 3>{0x5E, 0xC8, 0xF2}));
}

TEST_F(BakePicturesTest, BakedPicturesMatchTheSvgOnesAtTheBakedSizeAndBelow) {
  const float scale = 1.5f;
  const BakeRun run = Bake("--content-dir " + std::string(MEANDER_TEST_SOURCE_DIR) + " --out " +
                           out.path() + " --scale 1.5");
  ASSERT_EQ(run.exit.code, 0) << run.err;
  PictureLibrary svg;
  ASSERT_TRUE(svg.Load());
  PictureLibrary png(MakePngPictureSource());
  ASSERT_TRUE(png.LoadManifest(ReadText(fs::path(out.path()) / "pictures.json"), out.path()));
  // Pictures with hard edges, thin outlines and clear corners.
  for (const char* name : {"btn_start", "btn_pause", "app_icon", "panel", "img_stage_cleared"}) {
    SCOPED_TRACE(name);
    const PictureInfo* info = svg.Find(name);
    ASSERT_NE(info, nullptr);
    const int w = Scaled(info->width, scale);
    const int h = Scaled(info->height, scale);
    // At the baked size the PNG is the SVG's picture itself; at half of it, the same drawing
    // made smaller.
    for (const auto& [sw, sh] : {std::pair{w, h}, std::pair{w / 2, h / 2}}) {
      SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh));
      auto want = svg.Rasterize(name, sw, sh);
      auto got = png.Rasterize(name, sw, sh);
      ASSERT_FALSE(got->placeholder);
      ASSERT_EQ(got->width, sw);
      ASSERT_EQ(got->height, sh);
      const double diff = MeanDifference(*want, *got);
      if (sw == w) {
        EXPECT_EQ(got->pixels, want->pixels);
      } else {
        EXPECT_LT(diff, 2.0);
      }
    }
  }
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(BakePicturesTest, RefusesBadArgumentsAndFailsOnAPictureItCannotDraw) {
  const std::string content = std::string(MEANDER_TEST_SOURCE_DIR);
  const std::string manifest = ReadText(SourcePath("data/pictures/pictures.json"));
  struct Case {
    const char* what;
    std::string args;
  };
  const Case cases[] = {
      {"no --out", "--content-dir " + content},
      {"no scale", "--out " + out.path() + " --scale 0"},
      {"not a number", "--out " + out.path() + " --scale 2x"},
      {"unknown picture", "--out " + out.path() + " --picture-scale no_such_picture=1"},
      {"picture without scale", "--out " + out.path() + " --picture-scale ad_video"},
      {"unknown option", "--out " + out.path() + " --size 3"},
      {"option without value", "--out"},
      // Baking into the SVG folder would overwrite its manifest.
      {"into the sources", "--content-dir " + content + " --out " + content + "/data/pictures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BakeRun run = Bake(c.args + (c.args.find("--content-dir") == std::string::npos
                                           ? " --content-dir " + content
                                           : std::string()));
    EXPECT_EQ(run.exit.code, 2) << run.err;
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_EQ(ReadText(SourcePath("data/pictures/pictures.json")), manifest);

  // A content folder with one picture that draws and one that does not: the good one is baked,
  // the run fails, and the broken one leaves no picture behind to ship as art.
  TempDir broken;
  const fs::path dir = fs::path(broken.path()) / "data/pictures";
  fs::create_directories(dir);
  std::ofstream(dir / "pictures.json") << R"({"pictures": [
      {"name": "good", "file": "good.svg", "size": [10, 10]},
      {"name": "bad", "file": "bad.svg", "size": [10, 10]}]})";
  std::ofstream(dir / "good.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)";
  std::ofstream(dir / "bad.svg") << "<svg";
  const BakeRun run = Bake("--content-dir " + broken.path() + " --out " + out.path());
  EXPECT_EQ(run.exit.code, 1) << run.err;
  EXPECT_NE(run.err.find("bad"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(fs::path(out.path()) / "good.png"));
  EXPECT_FALSE(fs::exists(fs::path(out.path()) / "bad.png"));
}

}  // namespace
}  // namespace meander::test
