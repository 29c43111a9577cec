// The game's own pictures (data/pictures): every one the screens name is in the manifest and
// draws cleanly at phone size, the three old men are clearly three people, and the files stay
// self-contained.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/render/PictureLibrary.h"
#include "platform/resources/Resources.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// A 540 x 1170 phone over the 450 x 975 layout.
constexpr float kPhoneScale = 540.0f / 450.0f;

class PicturesTest : public WorldTest {
 protected:
  void SetUp() override { ASSERT_TRUE(pictures.Load()); }

  PictureLibrary pictures;
};

TEST_F(PicturesTest, EveryPictureTheScreensNameIsListed) {
  const char* required[] = {
      // play screen and cut-in
      "img_oldman_1", "img_oldman_2", "img_oldman_3", "img_start_icon", "img_cutin_banner",
      "img_gauge_bar", "img_gauge_point", "btn_pause", "joystick_base", "joystick_knob",
      // in-game menus
      "btn_resume", "btn_retry", "btn_skip_stage", "btn_tutorial", "btn_home", "img_tutorial",
      "panel_game_over", "panel_result", "btn_clear", "btn_next", "popup_review", "popup_video",
      "img_comment_balloon", "img_loading",
      // title scene
      "img_logo", "bg_title", "btn_start", "btn_sound_on", "btn_sound_off", "btn_info",
      "btn_top_ads", "btn_close", "btn_social", "btn_back", "icon_app_wembrel", "icon_app_dulvane",
      "icon_app_trosk", "icon_app_morrapin", "icon_app_quenby", "icon_app_fallowit", "img_level_1",
      "img_level_2", "img_level_3", "btn_stage_locked", "bg_stage_unlocked", "img_stage_cleared",
      // settings and help
      "btn_settings", "btn_help", "panel", "ribbon_blue", "ribbon_purple", "img_help", "toggle_on",
      "toggle_off", "slider_track", "slider_fill", "slider_knob", "dropdown", "dropdown_list",
      "btn_wide_green", "btn_wide_orange", "btn_wide_blue", "btn_wide_grey",
      // house ads of the offline ad kit, and the app itself
      "ad_interstitial", "ad_video", "ad_banner", "ad_rectangle", "app_icon"};
  for (const char* name : required)
    EXPECT_NE(pictures.Find(name), nullptr) << name;
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(PicturesTest, EveryPictureDrawsAtPhoneSizeWithoutPlaceholdersOrErrors) {
  std::vector<PictureRequest> requests = pictures.RequestsAtScale(kPhoneScale);
  ASSERT_FALSE(requests.empty());
  pictures.RasterizeBatch(requests);
  for (const PictureRequest& r : requests) {
    SCOPED_TRACE(r.name);
    auto image = pictures.Rasterize(r.name, r.width, r.height);
    EXPECT_FALSE(image->placeholder);
    ASSERT_EQ(image->width, r.width);
    ASSERT_EQ(image->height, r.height);
    // Something is drawn, and not a single flat colour.
    std::size_t inked = 0;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image->height; y += 2) {
      for (int x = 0; x < image->width; x += 2) {
        const std::uint8_t* p = image->At(x, y);
        if (p[3] > 8) {
          ++inked;
          colours.insert((std::uint32_t{p[0]} << 16u) | (std::uint32_t{p[1]} << 8u) | p[2]);
        }
      }
    }
    std::size_t samples = static_cast<std::size_t>((image->width + 1) / 2) *
                          static_cast<std::size_t>((image->height + 1) / 2);
    EXPECT_GT(inked, samples / 5) << "mostly transparent";
    EXPECT_GE(colours.size(), 3u);
  }
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

// Mean colour of the opaque pixels and the share of pixels that differ between two pictures.
struct Stats {
  double r = 0, g = 0, b = 0;
};
Stats MeanColour(const RgbaImage& image) {
  Stats s;
  double n = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.At(x, y);
      if (p[3] < 128) continue;
      s.r += p[0];
      s.g += p[1];
      s.b += p[2];
      n += 1;
    }
  }
  if (n > 0) {
    s.r /= n;
    s.g /= n;
    s.b /= n;
  }
  return s;
}
double ShareDifferent(const RgbaImage& a, const RgbaImage& b) {
  std::size_t different = 0;
  std::size_t n = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height);
  for (std::size_t i = 0; i < n; ++i) {
    int d = 0;
    for (std::size_t c = 0; c < 3; ++c)
      d += std::abs(int{a.pixels[i * 4 + c]} - int{b.pixels[i * 4 + c]});
    different += d > 90 ? 1 : 0;
  }
  return static_cast<double>(different) / static_cast<double>(n);
}

TEST_F(PicturesTest, TheThreeOldMenAreClearlyDifferentPeople) {
  std::shared_ptr<const RgbaImage> men[3];
  Stats mean[3];
  for (int i = 0; i < 3; ++i) {
    men[i] = pictures.RasterizeAtScale("img_oldman_" + std::to_string(i + 1), 1.0f);
    ASSERT_FALSE(men[i]->placeholder);
    mean[i] = MeanColour(*men[i]);
  }
  ASSERT_EQ(men[0]->width, men[1]->width);
  ASSERT_EQ(men[1]->width, men[2]->width);
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      SCOPED_TRACE(std::to_string(i + 1) + " against " + std::to_string(j + 1));
      double distance =
          std::sqrt(std::pow(mean[i].r - mean[j].r, 2) + std::pow(mean[i].g - mean[j].g, 2) +
                    std::pow(mean[i].b - mean[j].b, 2));
      EXPECT_GT(distance, 40.0);
      EXPECT_GT(ShareDifferent(*men[i], *men[j]), 0.4);
    }
  }
  // The faces themselves differ too, not only the badges behind them: compare the middle.
  auto face = [](const RgbaImage& img) {
    RgbaImage out;
    out.width = img.width / 3;
    out.height = img.height / 3;
    for (int y = out.height; y < 2 * out.height; ++y)
      for (int x = out.width; x < 2 * out.width; ++x)
        out.pixels.insert(out.pixels.end(), img.At(x, y), img.At(x, y) + 4);
    return out;
  };
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      EXPECT_GT(ShareDifferent(face(*men[i]), face(*men[j])), 0.25) << i + 1 << " " << j + 1;
}

TEST_F(PicturesTest, PicturesAreSelfContainedSvg) {
  // Nothing is fetched or read from elsewhere, and no text needs the system's fonts: labels are
  // drawn by the game's own text layout.
  namespace fs = std::filesystem;
  fs::path dir = fs::path(Resources::contentDir()) / PictureLibrary::kDirectory;
  std::set<std::string> listed;
  for (const PictureInfo& info : pictures.pictures())
    listed.insert(info.file);
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(listed.count(entry.path().filename().string()), 1u) << "not in the manifest";
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string svg = text.str();
    for (const char* banned : {"<image", "<text", "<script", "<foreignObject", "href=\"http",
                               "href=\"file", "@import", "url(http"})
      EXPECT_EQ(svg.find(banned), std::string::npos) << banned;
    EXPECT_NE(svg.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  }
}

TEST_F(PicturesTest, NineSliceInsetsLeaveAMiddleToStretch) {
  int sliced = 0;
  for (const PictureInfo& info : pictures.pictures()) {
    if (!info.slice.any()) continue;
    SCOPED_TRACE(info.name);
    ++sliced;
    EXPECT_LT(info.slice.left + info.slice.right, static_cast<float>(info.width) - 8.0f);
    EXPECT_LT(info.slice.top + info.slice.bottom, static_cast<float>(info.height) - 0.5f);
    // What stretches is flat along the stretch: every row of the middle columns is one colour
    // from left to right, and (where the picture stretches in height) every middle column is
    // one colour from top to bottom.
    auto image = pictures.RasterizeAtScale(info.name, 1.0f);
    int x0 = static_cast<int>(info.slice.left) + 1;
    int x1 = info.width - static_cast<int>(info.slice.right) - 2;
    for (int y = 0; y < image->height; ++y) {
      const std::uint8_t* a = image->At(x0, y);
      const std::uint8_t* b = image->At(x1, y);
      for (int c = 0; c < 4; ++c)
        ASSERT_NEAR(a[c], b[c], 2) << "row " << y;
    }
    if (info.slice.top + info.slice.bottom <= 0.0f) continue;
    int y0 = static_cast<int>(info.slice.top) + 1;
    int y1 = info.height - static_cast<int>(info.slice.bottom) - 2;
    for (int x = x0; x <= x1; ++x) {
      const std::uint8_t* a = image->At(x, y0);
      const std::uint8_t* b = image->At(x, y1);
      for (int c = 0; c < 4; ++c)
        ASSERT_NEAR(a[c], b[c], 2) << "column " << x;
    }
  }
  EXPECT_GT(sliced, 0);
}

}  // namespace
}  // namespace meander::test
