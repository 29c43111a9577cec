/*
 * Finds a sans font file, reads it whole into memory and turns its glyphs into metrics and
 * coverage bitmaps. LoadDefault gets a path from FindDefaultFile, LoadFile checks and reads it,
 * and LoadMemory parses the bytes and installs the face. The measuring and drawing methods share
 * the parsed data in impl_ and give zeros or false until a load has succeeded. Pixel results use
 * the same em scale, so advances, kerning and bitmaps agree at a given size.
 */
#include "platform/render/FontRasterizer.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/resources/Resources.h"
#include "platform/system/Log.h"

// The implementation stays private to this file so that no other part of the program can clash
// with it.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace meander {

namespace fs = std::filesystem;

namespace {

// Font files beyond this are not fonts the game would use.
constexpr std::uintmax_t kMaxFontBytes = 64u << 20u;
// The folder search stops after this many entries so start-up never crawls a huge tree.
constexpr int kMaxSearchEntries = 20000;

// Counts from 1, since 0 is the id of a face before its first load. The counter is atomic so that
// faces loading on different threads get different ids.
std::uint32_t NextFontId() {
  static std::atomic<std::uint32_t> next{1};
  return next++;
}

// Fonts shipped with the content, for a build that cannot count on the system's (the web has
// none); empty when no content directory is set.
fs::path ContentFontFolder() {
  const std::string& content = Resources::contentDir();
  if (content.empty()) return {};
  return fs::path(content) / "data/fonts";
}

// The order is the priority, as SearchFolders returns the first match: shipped fonts, then the
// user's, then the system's. ~/.local/share/fonts is used only when XDG_DATA_HOME is unset or
// empty.
std::vector<fs::path> FontFolders() {
  std::vector<fs::path> out;
  if (fs::path shipped = ContentFontFolder(); !shipped.empty()) out.push_back(std::move(shipped));
  if (const char* home = std::getenv("XDG_DATA_HOME"); home != nullptr && *home != '\0') {
    out.emplace_back(fs::path(home) / "fonts");
  } else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
    out.emplace_back(fs::path(h) / ".local/share/fonts");
  }
  if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
    out.emplace_back(fs::path(h) / ".fonts");
  }
  std::string dirs = "/usr/local/share:/usr/share";
  if (const char* d = std::getenv("XDG_DATA_DIRS"); d != nullptr && *d != '\0') dirs = d;
  std::size_t start = 0;
  // Splits at colons and skips empty pieces: "/a::/b" gives /a/fonts and /b/fonts. The last piece
  // ends at the string's length, which puts start one past it and ends the loop.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (end > start) out.emplace_back(fs::path(dirs.substr(start, end - start)) / "fonts");
    start = end + 1;
  }
  return out;
}

// The first file named `name` below the font folders.
std::string SearchFolders(const std::vector<fs::path>& folders, const std::string& name) {
  for (const fs::path& folder : folders) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) continue;
    int seen = 0;
    // Errors go to ec instead of being thrown, so a folder that fails only ends its own walk. The
    // entry limit also applies to each folder separately.
    for (fs::recursive_directory_iterator
             it(folder, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end && seen < kMaxSearchEntries; it.increment(ec), ++seen) {
      if (it->path().filename() == name && it->is_regular_file(ec)) return it->path().string();
    }
  }
  return {};
}

}  // namespace

// info points into data, so the two must live and die together. Moving a rasterizer moves only the
// pointer to this object, and the bytes stay where they are.
struct FontRasterizer::Impl {
  std::vector<std::uint8_t> data;
  stbtt_fontinfo info{};
};

FontRasterizer::FontRasterizer() = default;
// Defined here because destroying the unique_ptr needs the complete Impl.
FontRasterizer::~FontRasterizer() = default;
FontRasterizer::FontRasterizer(FontRasterizer&&) noexcept = default;
FontRasterizer& FontRasterizer::operator=(FontRasterizer&&) noexcept = default;

const char* FontRasterizer::DefaultFileName(FontWeight weight) {
  return weight == FontWeight::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
}

std::string FontRasterizer::FindDefaultFile(FontWeight weight) {
  std::error_code ec;
  // The two exact paths are tried first, which saves walking whole folder trees in the usual case.
  if (const fs::path shipped = ContentFontFolder(); !shipped.empty()) {
    const std::string own = (shipped / DefaultFileName(weight)).string();
    if (fs::is_regular_file(own, ec)) return own;
  }
  const std::string known =
      std::string("/usr/share/fonts/truetype/dejavu/") + DefaultFileName(weight);
  if (fs::is_regular_file(known, ec)) return known;
  std::vector<fs::path> folders = FontFolders();
  std::vector<std::string> names = {DefaultFileName(weight)};
  // A bold request tries the other bold faces before any regular one; a regular request skips this
  // block.
  if (weight == FontWeight::Bold) {
    names.insert(names.end(), {"LiberationSans-Bold.ttf", "FreeSansBold.ttf", "NotoSans-Bold.ttf",
                               DefaultFileName(FontWeight::Regular)});
  }
  names.insert(names.end(), {"LiberationSans-Regular.ttf", "FreeSans.ttf", "NotoSans-Regular.ttf"});
  // Each name is looked for in all the folders before the next name, so a preferred face in the
  // last folder beats a substitute in the first.
  for (const std::string& name : names) {
    std::string found = SearchFolders(folders, name);
    if (!found.empty()) {
      if (name != DefaultFileName(weight)) {
        Log::Warning(std::string("font ") + DefaultFileName(weight) + " not found; using " + found +
                     " (install fonts-dejavu-core)");
      }
      return found;
    }
  }
  Log::Error(std::string("no font found: ") + DefaultFileName(weight) +
             " is missing and no other sans font is installed (install fonts-dejavu-core); "
             "text will not be drawn");
  return {};
}

bool FontRasterizer::LoadFile(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (ec || size == 0 || size > kMaxFontBytes) {
    Log::Error("font file " + path + " cannot be read");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
  // A file that shrank after its size was taken gives a short read and is refused here.
  if (!in || static_cast<std::uintmax_t>(in.gcount()) != size) {
    Log::Error("font file " + path + " cannot be read");
    return false;
  }
  return LoadMemory(std::move(data), path);
}

bool FontRasterizer::LoadMemory(std::vector<std::uint8_t> data, std::string label) {
  // The new face is built aside and replaces impl_, id_ and source_ only once parsing has
  // succeeded.
  auto impl = std::make_unique<Impl>();
  impl->data = std::move(data);
  // stb_truetype is not told the length, so data too short for the header is refused before it
  // looks. In a font collection, index 0 takes the first face.
  int offset = impl->data.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->data.data(), 0) : -1;
  if (offset < 0 || stbtt_InitFont(&impl->info, impl->data.data(), offset) == 0) {
    Log::Error(label + " is not a TrueType font");
    return false;
  }
  impl_ = std::move(impl);
  id_ = NextFontId();
  source_ = std::move(label);
  return true;
}

bool FontRasterizer::LoadDefault(FontWeight weight) {
  std::string path = FindDefaultFile(weight);
  return !path.empty() && LoadFile(path);
}

bool FontRasterizer::loaded() const {
  return impl_ != nullptr;
}

FontMetrics FontRasterizer::Metrics(float pixelSize) const {
  FontMetrics m;
  if (!impl_) return m;
  int ascent = 0;
  int descent = 0;
  int gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  // Maps the em, not ascent to descent, to pixelSize: with 2048 units per em, 16 pixels gives
  // 1/128, so 1024 units become 8 pixels.
  float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
  m.ascent = static_cast<float>(ascent) * scale;
  m.descent = static_cast<float>(descent) * scale;
  m.lineGap = static_cast<float>(gap) * scale;
  // descent is negative, so subtracting it adds its depth: 15 - (-4) + 0 gives 19.
  m.lineHeight = m.ascent - m.descent + m.lineGap;
  return m;
}

int FontRasterizer::GlyphIndex(char32_t codepoint) const {
  if (!impl_) return 0;
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
}

float FontRasterizer::Advance(int glyph, float pixelSize) const {
  if (!impl_) return 0.0f;
  int advance = 0;
  int bearing = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
  return static_cast<float>(advance) * stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
}

float FontRasterizer::Kerning(int left, int right, float pixelSize) const {
  if (!impl_) return 0.0f;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, left, right)) *
         stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
}

bool FontRasterizer::RasterizeGlyph(int glyph, float pixelSize, GlyphBitmap& out) const {
  // Cleared before any return, so a reused bitmap never keeps the previous glyph's pixels.
  out.width = out.height = out.offsetX = out.offsetY = 0;
  out.coverage.clear();
  if (!impl_) return false;
  float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  // A glyph with nothing to draw is still a success; the caller gets the 0 x 0 bitmap set above.
  if (stbtt_IsGlyphEmpty(&impl_->info, glyph) != 0 || x1 <= x0 || y1 <= y0) return true;
  out.width = x1 - x0;
  out.height = y1 - y0;
  // The box is relative to the pen with y down: y0 = -12 and y1 = 0 give height 12 and offsetY
  // -12, a glyph standing on the baseline.
  out.offsetX = x0;
  out.offsetY = y0;
  // stb_truetype writes into this buffer and does not allocate it, so it must have its full size
  // first. The stride passed below equals the width, so rows follow each other without padding.
  out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height),
                      0);
  stbtt_MakeGlyphBitmap(&impl_->info, out.coverage.data(), out.width, out.height, out.width, scale,
                        scale, glyph);
  return true;
}

}  // namespace meander
