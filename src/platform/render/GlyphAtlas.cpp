/*
 * Packs glyph bitmaps into one growing single-channel image and remembers where each one went. Get
 * rasterises a glyph it has not seen, Place finds it room on a horizontal shelf, and Grow or, at
 * the largest size, Clear makes room when there is none. Changed pixels gather in one dirty
 * rectangle until TakeDirty hands it over. Clear raises the generation, because rectangles given
 * out earlier no longer match the image.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace meander {

namespace {
// One empty pixel between glyphs keeps linear filtering from bleeding a neighbour in.
constexpr int kPadding = 1;

// The glyph takes the low 30 bits, the size the next 10 (up to 1023) and the font the rest, so the
// three cannot overlap within those ranges.
std::uint64_t Key(std::uint32_t font, int glyph, int pixelSize) {
  return (static_cast<std::uint64_t>(font) << 40u) |
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pixelSize) & 0x3FFu) << 30u) |
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(glyph)) & 0x3FFFFFFFu);
}
}  // namespace

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : width_(std::max(16, initialSize)),
      height_(std::max(16, initialSize)),
      maxSize_(std::max(std::max(16, initialSize), maxSize)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

bool GlyphAtlas::Get(const FontRasterizer& font, int glyph, int pixelSize, AtlasGlyph& out) {
  if (!font.loaded()) return false;
  // Clamping before the key is built lets all oversized requests share one entry.
  pixelSize = std::clamp(pixelSize, 1, kMaxGlyphPixels);
  std::uint64_t key = Key(font.id(), glyph, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) {
    out = it->second;
    return true;
  }
  font.RasterizeGlyph(glyph, static_cast<float>(pixelSize), scratch_);
  AtlasGlyph entry;
  entry.offsetX = scratch_.offsetX;
  entry.offsetY = scratch_.offsetY;
  // A glyph without pixels, such as a space, is still cached with its offsets, so it is not
  // rasterised again.
  if (scratch_.width > 0 && scratch_.height > 0) {
    // Refused up front: otherwise a glyph that can never fit would grow the atlas and then empty
    // it for nothing.
    if (scratch_.width + kPadding > maxSize_ || scratch_.height + kPadding > maxSize_) return false;
    AtlasRect r;
    while (!Place(scratch_.width, scratch_.height, r)) {
      if (Grow()) continue;
      // Full at the largest size: start over. Glyphs in use come back as they are asked for.
      Clear();
      if (!Place(scratch_.width, scratch_.height, r)) return false;
      break;
    }
    for (int row = 0; row < r.height; ++row) {
      std::memcpy(&pixels_[static_cast<std::size_t>(r.y + row) * width_ + r.x],
                  &scratch_.coverage[static_cast<std::size_t>(row) * r.width],
                  static_cast<std::size_t>(r.width));
    }
    MarkDirty(r);
    entry.rect = r;
  }
  // Stored only after placing, since a Clear on the way would have dropped the entry.
  glyphs_.emplace(key, entry);
  out = entry;
  return true;
}

bool GlyphAtlas::Place(int w, int h, AtlasRect& out) {
  int pw = w + kPadding;
  int ph = h + kPadding;
  // The shortest shelf that holds the glyph without wasting much of its height.
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    // A glyph 12 high needs 13 with padding and accepts shelves up to 20 high, as 20 * 3 <= 13 * 4
    // + 8.
    if (s.height >= ph && s.x + pw <= width_ && s.height * 3 <= ph * 4 + 8 &&
        (best == nullptr || s.height < best->height)) {
      best = &s;
    }
  }
  if (best == nullptr) {
    int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    // Failing before the shelf is added leaves the shelves as they were, so the caller can grow
    // and try again.
    if (top + ph > height_ || pw > width_) return false;
    shelves_.push_back({top, ph, 0});
    best = &shelves_.back();
  }
  out = {best->x, best->y, w, h};
  best->x += pw;
  return true;
}

bool GlyphAtlas::Grow() {
  if (width_ >= maxSize_ && height_ >= maxSize_) return false;
  // Doubling stops at the limit: 1000 with a limit of 1500 becomes 1500. Glyphs keep their
  // positions, so cached rectangles stay true and existing shelves gain room on the right.
  int newWidth = std::min(maxSize_, width_ * 2);
  int newHeight = std::min(maxSize_, height_ * 2);
  std::vector<std::uint8_t> grown(static_cast<std::size_t>(newWidth) * newHeight, 0);
  // Copied row by row because the wider image has a longer row stride.
  for (int row = 0; row < height_; ++row) {
    std::memcpy(&grown[static_cast<std::size_t>(row) * newWidth],
                &pixels_[static_cast<std::size_t>(row) * width_], static_cast<std::size_t>(width_));
  }
  pixels_ = std::move(grown);
  width_ = newWidth;
  height_ = newHeight;
  // The texture is reallocated at the new size, so all of it goes up again.
  dirty_ = {0, 0, width_, height_};
  return true;
}

void GlyphAtlas::MarkDirty(const AtlasRect& r) {
  if (dirty_.empty()) {
    dirty_ = r;
    return;
  }
  // The union may take in untouched pixels between two glyphs: spans 0 to 10 and 30 to 40 become 0
  // to 40.
  int x0 = std::min(dirty_.x, r.x);
  int y0 = std::min(dirty_.y, r.y);
  int x1 = std::max(dirty_.x + dirty_.width, r.x + r.width);
  int y1 = std::max(dirty_.y + dirty_.height, r.y + r.height);
  dirty_ = {x0, y0, x1 - x0, y1 - y0};
}

bool GlyphAtlas::TakeDirty(AtlasRect& out) {
  if (dirty_.empty()) return false;
  out = dirty_;
  // The region is forgotten here, so the caller has to upload it.
  dirty_ = {};
  return true;
}

void GlyphAtlas::Clear() {
  // Place does not wipe what lies under a glyph, so the padding stays empty only if old pixels are
  // zeroed. The size reached by growing is kept.
  std::fill(pixels_.begin(), pixels_.end(), 0);
  shelves_.clear();
  glyphs_.clear();
  dirty_ = {0, 0, width_, height_};
  ++generation_;
}

}  // namespace meander
