// Build tool: bakes every picture of the manifest into a PNG, for builds of the game that have
// no SVG renderer (the web), and writes the web app's icons. The output folder takes the place
// of data/pictures there: its pictures.json is the manifest with each file's extension switched
// to .png, the pictures keep their folders and names.
//
//   meander_bake_pictures --out DIR [--scale S] [--content-dir DIR] [--icons DIR]
//                         [--picture-scale NAME=S ...]
//
// --scale is pixels per layout pixel (default: a phone's 1170 pixels across the layout's
// width); each picture is baked at its nominal size times S, rounded as the game rounds. The
// game resamples from there, so the phone it is baked for gets the pictures unchanged.
// --picture-scale bakes one picture at its own scale instead (the download is what a phone
// waits for: a full-screen picture seen once in a while can be drawn up from less).
// --icons also writes the web app's icons from app_icon: icon-192.png and icon-512.png as the
// picture is, with its clear corners; icon-maskable-512.png, the picture inside the safe zone
// of Android's masks on the manifest's background colour; and apple-touch-icon.png (180), opaque
// on the same colour (iOS fills clear corners black and rounds the icon itself).
// Exit code 0 when every picture was baked, 1 when one could not be, 2 for a bad argument.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/PictureLibrary.h"
#include "platform/render/PngFile.h"
#include "platform/resources/Resources.h"
#include "platform/system/Screen.h"

using namespace meander;
namespace fs = std::filesystem;

namespace {

// The phone the pictures are made for: 390 CSS pixels across at a device pixel ratio of 3.
constexpr float kPhonePixelsAcross = 1170.0f;

struct Options {
  std::string out;
  std::string icons;
  std::string contentDir = Resources::DefaultContentDir();
  float scale = kPhonePixelsAcross / static_cast<float>(Screen::kDefaultWidth);
  std::vector<std::pair<std::string, float>> pictureScales;
};

// A scale in (0, 8], or 0 when `text` is not one.
float ParseScale(const std::string& text) {
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !(v > 0.0f && v <= 8.0f)) return 0.0f;
  return v;
}

int BadArgument(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  return 2;
}

std::uintmax_t FileBytes(const fs::path& file) {
  std::error_code ec;
  const std::uintmax_t n = fs::file_size(file, ec);
  return ec ? 0 : n;
}

// Writes `name` at width x height to `file`, making its folder; false (with a line on stderr)
// when it cannot be drawn or written. A placeholder is never baked: it would ship as art.
bool Bake(PictureLibrary& pictures, const std::string& name, int width, int height,
          const fs::path& file) {
  std::shared_ptr<const RgbaImage> image = pictures.Rasterize(name, width, height);
  pictures.Forget(name, width, height);
  if (image->placeholder) {
    std::fprintf(stderr, "picture %s cannot be drawn; nothing baked for it\n", name.c_str());
    return false;
  }
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  return PngFile::Write(file.string(), *image);
}

// The web app manifest's background colour (web/shell/manifest.webmanifest), the title's sky.
constexpr std::uint8_t kIconBackground[3] = {0x5E, 0xC8, 0xF2};

// `side` x `side` of opaque background with the app's picture, `share` of the side across, in
// its middle; false (with a line on stderr) when the picture cannot be drawn or written.
bool BakeOnBackground(PictureLibrary& pictures, int side, float share, const fs::path& file) {
  const int inner = std::max(1, static_cast<int>(std::lround(static_cast<float>(side) * share)));
  std::shared_ptr<const RgbaImage> art = pictures.Rasterize("app_icon", inner, inner);
  pictures.Forget("app_icon", inner, inner);
  if (art->placeholder) {
    std::fprintf(stderr, "picture app_icon cannot be drawn; no %s\n", file.c_str());
    return false;
  }
  RgbaImage icon;
  icon.width = icon.height = side;
  icon.pixels.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4u);
  const int at = (side - inner) / 2;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      std::uint8_t* out =
          icon.pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                                static_cast<std::size_t>(x)) *
                                   4u;
      const bool inside = x >= at && x < at + inner && y >= at && y < at + inner;
      const std::uint8_t* in = inside ? art->At(x - at, y - at) : nullptr;
      const int alpha = in ? in[3] : 0;
      // The picture's straight alpha over the opaque colour.
      for (int c = 0; c < 3; ++c) {
        const int over = in ? in[c] * alpha : 0;
        out[c] = static_cast<std::uint8_t>((over + kIconBackground[c] * (255 - alpha) + 127) / 255);
      }
      out[3] = 255;
    }
  }
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  return PngFile::Write(file.string(), icon);
}

bool BakeIcons(PictureLibrary& pictures, const fs::path& dir) {
  struct Icon {
    const char* file;
    int side;
    /// How much of the side the picture takes on an opaque background; 0: the picture alone.
    float onBackground;
  };
  const Icon icons[] = {
      // The manifest's "any" icons.
      {"icon-192.png", 192, 0.0f},
      {"icon-512.png", 512, 0.0f},
      // A mask keeps at least the middle circle of 80 % of the side.
      {"icon-maskable-512.png", 512, 0.8f},
      // The home-screen icon iOS asks for; a narrow rim of the colour around the picture.
      {"apple-touch-icon.png", 180, 0.9f},
  };
  bool ok = true;
  for (const Icon& icon : icons) {
    const fs::path file = dir / icon.file;
    const bool baked = icon.onBackground > 0.0f
                           ? BakeOnBackground(pictures, icon.side, icon.onBackground, file)
                           : Bake(pictures, "app_icon", icon.side, icon.side, file);
    if (baked) std::printf("icon %s %dx%d\n", file.c_str(), icon.side, icon.side);
    ok = baked && ok;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return BadArgument("option " + a + " needs a value");
    const std::string value = argv[++i];
    if (a == "--out") {
      options.out = value;
    } else if (a == "--icons") {
      options.icons = value;
    } else if (a == "--content-dir") {
      options.contentDir = value;
    } else if (a == "--scale") {
      options.scale = ParseScale(value);
      if (options.scale == 0.0f) return BadArgument("--scale must be a number in (0, 8]");
    } else if (a == "--picture-scale") {
      const std::size_t eq = value.find('=');
      const float v = eq == std::string::npos ? 0.0f : ParseScale(value.substr(eq + 1));
      if (eq == 0 || v == 0.0f) return BadArgument("--picture-scale needs NAME=S, S in (0, 8]");
      options.pictureScales.emplace_back(value.substr(0, eq), v);
    } else {
      return BadArgument("unknown option " + a);
    }
  }
  if (options.out.empty()) return BadArgument("--out DIR is needed");
  Resources::SetContentDir(options.contentDir);

  const fs::path source = fs::path(options.contentDir) / PictureLibrary::kDirectory;
  const fs::path out = options.out;
  std::error_code ec;
  if (fs::exists(out, ec) && fs::equivalent(out, source, ec)) {
    return BadArgument("--out must not be the pictures folder itself (" + source.string() + ")");
  }
  fs::create_directories(out, ec);
  if (!fs::is_directory(out, ec)) return BadArgument("--out " + out.string() + " is no folder");

  std::optional<std::string> text = Resources::LoadText(PictureLibrary::kManifestPath);
  PictureLibrary pictures;
  if (!text || !pictures.Load()) return 1;
  nlohmann::ordered_json manifest = nlohmann::ordered_json::parse(*text, nullptr, false);
  nlohmann::ordered_json& entries = manifest["pictures"];
  if (entries.size() != pictures.pictures().size()) {
    std::fprintf(stderr, "%zu of the manifest's %zu entries are wrong; nothing baked\n",
                 entries.size() - pictures.pictures().size(), entries.size());
    return 1;
  }

  std::vector<PictureRequest> requests = pictures.RequestsAtScale(options.scale);
  for (const auto& [name, scale] : options.pictureScales) {
    const PictureInfo* info = pictures.Find(name);
    if (info == nullptr) return BadArgument("--picture-scale: no picture " + name);
    PictureRequest& r = requests[static_cast<std::size_t>(info - pictures.pictures().data())];
    r.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(info->width) * scale)));
    r.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(info->height) * scale)));
  }

  struct Baked {
    std::string name;
    int width;
    int height;
    std::uintmax_t bytes;
  };
  std::vector<Baked> baked;
  bool ok = true;
  // The library checked every entry: the n-th entry is the n-th picture.
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const PictureInfo& info = pictures.pictures()[i];
    const PictureRequest& r = requests[i];
    const std::string file = fs::path(info.file).replace_extension(".png").generic_string();
    entries[i]["file"] = file;
    if (!Bake(pictures, r.name, r.width, r.height, out / file)) {
      ok = false;
      continue;
    }
    baked.push_back({r.name, r.width, r.height, FileBytes(out / file)});
  }
  {
    std::ofstream json(out / "pictures.json", std::ios::binary | std::ios::trunc);
    json << manifest.dump(2) << '\n';
    if (!json) {
      std::fprintf(stderr, "cannot write %s\n", (out / "pictures.json").c_str());
      ok = false;
    }
  }
  if (!options.icons.empty()) {
    fs::create_directories(options.icons, ec);
    ok = BakeIcons(pictures, options.icons) && ok;
  }

  std::uintmax_t total = 0;
  for (const Baked& b : baked)
    total += b.bytes;
  std::sort(baked.begin(), baked.end(),
            [](const Baked& a, const Baked& b) { return a.bytes > b.bytes; });
  for (std::size_t i = 0; i < baked.size() && i < 10; ++i) {
    std::printf("  %-22s %4dx%-4d %8.1f KB\n", baked[i].name.c_str(), baked[i].width,
                baked[i].height, static_cast<double>(baked[i].bytes) / 1024.0);
  }
  std::printf("baked %zu of %zu pictures at scale %.3f into %s: %.1f KB\n", baked.size(),
              requests.size(), static_cast<double>(options.scale), out.c_str(),
              static_cast<double>(total) / 1024.0);
  return ok ? 0 : 1;
}
