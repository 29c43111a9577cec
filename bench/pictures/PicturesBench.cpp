// Start-up cost of the game's pictures and text: rasterising the whole picture set at the size a
// 540 x 1170 phone needs, on one thread and on workers, and laying out text.

#include <benchmark/benchmark.h>

#include "platform/render/FontRasterizer.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/TextLayout.h"
#include "platform/resources/Resources.h"
#include "platform/system/Log.h"

namespace meander {
namespace {

constexpr float kPhoneScale = 540.0f / 450.0f;

PictureLibrary& Library() {
  static PictureLibrary* library = [] {
    Resources::SetContentDir(Resources::DefaultContentDir());
    auto* l = new PictureLibrary();
    l->Load();
    return l;
  }();
  return *library;
}

// The whole set, from SVG text to RGBA, as start-up does it.
void BM_RasterizeAllPictures(benchmark::State& state) {
  PictureLibrary& library = Library();
  std::vector<PictureRequest> requests = library.RequestsAtScale(kPhoneScale);
  for (auto _ : state) {
    library.ClearCache();
    library.RasterizeBatch(requests, static_cast<int>(state.range(0)));
  }
  state.counters["pictures"] = static_cast<double>(requests.size());
  state.counters["MB"] = static_cast<double>(library.cachedBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RasterizeAllPictures)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RasterizeCharacter(benchmark::State& state) {
  PictureLibrary& library = Library();
  for (auto _ : state) {
    library.ClearCache();
    benchmark::DoNotOptimize(library.RasterizeAtScale("img_oldman_1", kPhoneScale));
  }
}
BENCHMARK(BM_RasterizeCharacter)->Unit(benchmark::kMicrosecond);

const char* kComment =
    "Grandpa says: overtake the meander car and it will sulk for a whole second. Watch out for "
    "the trash bags, the cones and the flying wheel!";

// Laying out a cut-in comment again with every glyph already in the atlas.
void BM_LayoutWarm(benchmark::State& state) {
  FontRasterizer font;
  font.LoadDefault(FontWeight::Regular);
  GlyphAtlas atlas;
  TextLayout layout;
  TextBlock block;
  TextStyle style;
  style.pixelSize = 26;
  style.wrapWidth = 320;
  style.align = TextAlign::Center;
  layout.Layout(font, atlas, kComment, style, 320, 120, block);
  for (auto _ : state) {
    layout.Layout(font, atlas, kComment, style, 320, 120, block);
    benchmark::DoNotOptimize(block.quads.data());
  }
}
BENCHMARK(BM_LayoutWarm)->Unit(benchmark::kMicrosecond);

// The first layout of the comment, drawing its glyphs.
void BM_LayoutCold(benchmark::State& state) {
  FontRasterizer font;
  font.LoadDefault(FontWeight::Regular);
  TextLayout layout;
  TextBlock block;
  TextStyle style;
  style.pixelSize = 26;
  style.wrapWidth = 320;
  for (auto _ : state) {
    GlyphAtlas atlas;
    layout.Layout(font, atlas, kComment, style, 320, 120, block);
    benchmark::DoNotOptimize(block.quads.data());
  }
}
BENCHMARK(BM_LayoutCold)->Unit(benchmark::kMicrosecond);

void BM_LoadFont(benchmark::State& state) {
  for (auto _ : state) {
    FontRasterizer font;
    benchmark::DoNotOptimize(font.LoadDefault(FontWeight::Bold));
  }
}
BENCHMARK(BM_LoadFont)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace meander

BENCHMARK_MAIN();
