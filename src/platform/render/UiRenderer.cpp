/*
 * Turns one scene's screen elements and joystick into a single list of coloured, textured
 * triangles each frame and draws them with one shader. Draw runs the sequence: BuildAll refills
 * the shared vertices_ and batches_, the glyph atlas goes up to its texture, then the batches are
 * drawn in the order they were made. Images and text both end in Quad, which joins neighbours that
 * use the same texture. Colours are premultiplied by opacity throughout, and positions are screen
 * pixels with y growing upwards. Laid-out labels stay in texts_ between frames, while the atlas
 * they point into lives on the CPU and can fill a new texture after a lost context.
 */
#include "platform/render/UiRenderer.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/render/GlPictureTextures.h"
#include "platform/render/SceneRenderer.h"
#include "platform/system/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiLayer.h"

namespace meander {

namespace {

// Maps pixels to clip space with (0, 0) at the bottom left: on a screen 1280 wide, x = 640 becomes
// 640 / 1280 * 2 - 1 = 0, the middle.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With uCoverage at 1 the red channel is spread to all four, which turns a glyph's coverage into
// premultiplied white; at 0 the texel is used as it is. The vertex colour must be premultiplied
// too, as the product goes straight to the blend.
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uCoverage;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = mix(t, t.rrrr, uCoverage) * vColor;
}
)";

// How much smaller and darker a button is while a finger holds it.
constexpr float kPressedScale = 0.95f;
constexpr float kPressedShade = 0.82f;
// Labels not drawn for this many frames give up their laid-out text.
constexpr std::int64_t kTextKeepFrames = 120;

// Glyphs are drawn at whole pixel sizes; while a label grows or shrinks only a few sizes are
// drawn, so an animation does not fill the atlas with every size on the way.
int SnapPixelSize(float p) {
  // Whole pixels up to 48, multiples of 4 up to 128, multiples of 16 above that, capped at the
  // atlas's limit. For example 61 gives 15.25, rounded to 15, so 60. The floor of 1 matters
  // because AddText divides by the result.
  if (p <= 48.0f) return std::max(1, static_cast<int>(std::lround(p)));
  if (p <= 128.0f) return static_cast<int>(std::lround(p / 4.0f)) * 4;
  return std::min(GlyphAtlas::kMaxGlyphPixels, static_cast<int>(std::lround(p / 16.0f)) * 16);
}

// Finds "bold" anywhere in the font name, whatever its case, so "Sans-Bold" counts. The cast to
// unsigned char is needed because tolower is undefined for negative char values.
bool WantsBold(const std::string& font) {
  std::string lower;
  for (char c : font)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower.find("bold") != std::string::npos;
}

TextAlign AlignOf(TextAlignment a) {
  switch (a) {
    case TextAlignment::Left:
      return TextAlign::Left;
    case TextAlignment::Right:
      return TextAlign::Right;
    default:
      return TextAlign::Center;
  }
}

float Length(Vec2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

// Room for 512 quads at six vertices each, the same amount MakeGl first gives the vertex buffer.
UiRenderer::UiRenderer() : atlas_(512, 2048) {
  vertices_.reserve(6 * 512);
  batches_.reserve(128);
  stale_.reserve(32);
}

// Names that are 0 are skipped, so after ForgetGl none of these calls is made. Otherwise the
// context that made the objects must still be current.
UiRenderer::~UiRenderer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (white_) glDeleteTextures(1, &white_);
  if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
}

// `pictures` is kept as a pointer and must outlive the drawing. The fonts are loaded here and not
// in MakeGl, since they do not have to be loaded again for a new context; AddText checks whether
// each one is there.
bool UiRenderer::Init(GlPictureTextures& pictures, unsigned skippedPasses) {
  pictures_ = &pictures;
  skipped_ = skippedPasses;
  if (!MakeGl()) return false;
  regular_.LoadDefault(FontWeight::Regular);
  bold_.LoadDefault(FontWeight::Bold);
  return true;
}

// The zeroed atlas size makes the next UploadAtlas send the whole atlas. The labels in texts_ can
// stay, as their quads hold atlas pixels and no GL names.
void UiRenderer::ForgetGl() {
  shader_.Forget();
  vao_ = vbo_ = white_ = atlasTexture_ = 0;
  vboCapacity_ = 0;
  atlasWidth_ = atlasHeight_ = 0;
}

// Overwrites the stored names without deleting what they referred to, so with objects already
// made, ForgetGl comes first. The shader is built before anything else, so a failure leaves no new
// buffers or textures behind.
bool UiRenderer::MakeGl() {
  if (!shader_.Build("ui", kUiVertex, kUiFragment)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  vboCapacity_ = 6 * 512 * sizeof(Vertex);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  // The offsets must match Vertex, eight floats in a row: position at byte 0, texture coordinates
  // at 8, colour at 16, 32 bytes in all. Each pointer call records the buffer bound at that moment
  // in the vertex array.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  // One white pixel lets plain colour rectangles go through the same shader and batches as
  // pictures: white times the vertex colour is that colour.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Glyph coverage is one channel, read by the shader as premultiplied white (a, a, a, a):
  // WebGL 2 has no texture swizzle to do it in the sampler.
  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // There are no mipmaps, and GL's default minifying filter expects them, so the filter has to be
  // set for the texture to be usable. Linear filtering also smooths glyphs shown slightly off
  // their drawn size.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // No size yet: the whole atlas goes up, whatever glyphs it held before.
  atlasWidth_ = atlasHeight_ = 0;
  UploadAtlas();
  return true;
}

// Sends the whole atlas when its size differs from the texture's, otherwise just the changed
// rectangle, or nothing if there is none.
void UiRenderer::UploadAtlas() {
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // Rows are one byte per pixel and may have any length; with GL's default alignment of 4, widths
  // not divisible by 4 would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  AtlasRect dirty;
  const bool changed = atlas_.TakeDirty(dirty);
  if (atlas_.width() != atlasWidth_ || atlas_.height() != atlasHeight_) {
    atlasWidth_ = atlas_.width();
    atlasHeight_ = atlas_.height();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasWidth_, atlasHeight_, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas_.pixels().data());
    return;
  }
  if (!changed || dirty.empty()) return;
  // The changed rectangle is read in place from the full atlas, so GL must step a whole atlas row
  // between its lines. With a width of 512, a rectangle at x = 10, y = 3 starts at byte 3 * 512 +
  // 10 = 1546. The row length goes back to 0 afterwards, or later uploads would use this stride.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, atlasWidth_);
  const std::uint8_t* first =
      atlas_.pixels().data() +
      static_cast<std::size_t>(dirty.y) * static_cast<std::size_t>(atlasWidth_) +
      static_cast<std::size_t>(dirty.x);
  glTexSubImage2D(GL_TEXTURE_2D, 0, dirty.x, dirty.y, dirty.width, dirty.height, GL_RED,
                  GL_UNSIGNED_BYTE, first);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// `uv0` belongs to the bottom-left corner of the frame and `uv1` to the top-right one. The sides
// are free vectors, so rotated elements need no special case. `c` must already be premultiplied.
void UiRenderer::Quad(unsigned texture, const Frame& f, Vec2 uv0, Vec2 uv1, const float c[4]) {
  const Vec2 p0 = f.origin, p1 = f.origin + f.right, p2 = f.origin + f.right + f.up,
             p3 = f.origin + f.up;
  const Vertex v0{p0.x, p0.y, uv0.x, uv0.y, c[0], c[1], c[2], c[3]};
  const Vertex v1{p1.x, p1.y, uv1.x, uv0.y, c[0], c[1], c[2], c[3]};
  const Vertex v2{p2.x, p2.y, uv1.x, uv1.y, c[0], c[1], c[2], c[3]};
  const Vertex v3{p3.x, p3.y, uv0.x, uv1.y, c[0], c[1], c[2], c[3]};
  // Compares with the last batch alone. Joining an earlier batch with the same texture would save
  // a draw call but move this quad beneath whatever was added in between.
  if (batches_.empty() || batches_.back().texture != texture) {
    batches_.push_back({texture, static_cast<int>(vertices_.size()), 0});
  }
  for (const Vertex* v : {&v0, &v1, &v2, &v0, &v2, &v3})
    vertices_.push_back(*v);
  batches_.back().count += 6;
  ++stats_.quads;
}

// Looks at the element and up to five ancestors; the nearest Selectable decides, pressed or not.
// The frame shrinks about the control's centre and not its own, so a button's picture and label
// move together: with the centre at x = 200, a left edge at 100 goes to 200 - 100 * 0.95 = 105.
// When the result is false the frame is unchanged.
bool UiRenderer::PressedFrame(const RectTransform& rect, Frame& frame) const {
  const Transform* t = &rect.transform();
  for (int depth = 0; t && depth < 6; ++depth, t = t->parent()) {
    auto* s = t->gameObject().GetComponent<Selectable>();
    if (!s) continue;
    if (!s->pressed() || !s->IsInteractable()) return false;
    const auto* r = t->gameObject().GetComponent<RectTransform>();
    const Vec2 pivot = r ? r->screenCenter() : frame.origin + (frame.right + frame.up) * 0.5f;
    frame.origin = pivot + (frame.origin - pivot) * kPressedScale;
    frame.right *= kPressedScale;
    frame.up *= kPressedScale;
    return true;
  }
  return false;
}

void UiRenderer::AddImage(const Image& image, const Frame& f, Vec2 screenScale, float opacity,
                          float shade) {
  const Color& col = image.color;
  // Premultiplied to suit the blend function in Draw. The shade darkens the colour but leaves the
  // alpha alone, so a pressed button does not turn more transparent.
  const float c[4] = {col.r * shade * opacity, col.g * shade * opacity, col.b * shade * opacity,
                      opacity};
  const float w = Length(f.right), h = Length(f.up);
  // Also keeps the divisions by w and h below away from zero.
  if (w < 0.01f || h < 0.01f) return;
  if (image.sprite.empty()) {
    Quad(white_, f, Vec2(0.0f, 1.0f), Vec2(1.0f, 0.0f), c);
    return;
  }
  const GlPictureTextures::Texture* t = pictures_->Get(image.sprite.name, w, h);
  if (!t) return;
  const PictureInfo* info = t->info;
  Frame frame = f;
  if (image.preserveAspect && t->width > 0 && t->height > 0) {
    // The picture's nominal size is preferred to the texture's for the proportions. The frame is
    // then cut down and centred: at 300 x 100 with an aspect of 2, the new width is 200 and the
    // origin moves 50 pixels along the right side.
    const float aspect = info && info->height > 0
                             ? static_cast<float>(info->width) / static_cast<float>(info->height)
                             : static_cast<float>(t->width) / static_cast<float>(t->height);
    if (w / h > aspect) {
      const float nw = h * aspect;
      frame.origin += f.right * ((w - nw) * 0.5f / w);
      frame.right *= nw / w;
    } else {
      const float nh = w / aspect;
      frame.origin += f.up * ((h - nh) * 0.5f / h);
      frame.up *= nh / h;
    }
  }
  if (!info || !info->slice.any() || info->width <= 0 || info->height <= 0) {
    // v is 1 at the bottom because the picture's top row is at v = 0.
    Quad(t->id, frame, Vec2(0.0f, 1.0f), Vec2(1.0f, 0.0f), c);
    return;
  }
  // Nine slices: the borders keep the size they have on a picture at its nominal size (times
  // any scale the element is animated with); the middle stretches.
  const float fw = Length(frame.right), fh = Length(frame.up);
  const Vec2 rx = frame.right / fw, ry = frame.up / fh;
  const float k = pictureScale_ * std::min(screenScale.x, screenScale.y);
  float left = info->slice.left * k, right = info->slice.right * k;
  float top = info->slice.top * k, bottom = info->slice.bottom * k;
  // Borders wider than the element shrink in proportion so that they do not overlap: 30 + 30 in a
  // width of 40 becomes 20 + 20, leaving a middle of no width, which the loop skips.
  if (left + right > fw) {
    const float s = fw / (left + right);
    left *= s;
    right *= s;
  }
  if (top + bottom > fh) {
    const float s = fh / (top + bottom);
    top *= s;
    bottom *= s;
  }
  const float xs[4] = {0.0f, left, fw - right, fw};
  // Rows run from the bottom up, so `vs` runs from 1 down to 0. The texture cuts are fractions of
  // the nominal size and hold at any texture resolution: a left border of 20 on a width of 100
  // cuts at 0.2.
  const float ys[4] = {0.0f, bottom, fh - top, fh};
  const float iw = static_cast<float>(info->width), ih = static_cast<float>(info->height);
  const float us[4] = {0.0f, info->slice.left / iw, 1.0f - info->slice.right / iw, 1.0f};
  const float vs[4] = {1.0f, 1.0f - info->slice.bottom / ih, info->slice.top / ih, 0.0f};
  for (int row = 0; row < 3; ++row) {
    for (int col2 = 0; col2 < 3; ++col2) {
      const float cw = xs[col2 + 1] - xs[col2], ch = ys[row + 1] - ys[row];
      if (cw <= 0.0f || ch <= 0.0f) continue;
      Frame piece{frame.origin + rx * xs[col2] + ry * ys[row], rx * cw, ry * ch};
      Quad(t->id, piece, Vec2(us[col2], vs[row]), Vec2(us[col2 + 1], vs[row + 1]), c);
    }
  }
}

void UiRenderer::AddText(const Text& text, const RectTransform& rect, const Frame& f,
                         float opacity) {
  if (text.text.empty() || text.fontSize <= 0) return;
  const bool bold = WantsBold(text.font) && bold_.loaded();
  const FontRasterizer& font = bold ? bold_ : regular_;
  if (!font.loaded()) return;
  const float w = Length(f.right), h = Length(f.up);
  const float layoutHeight = rect.rect().height;
  if (w < 1.0f || h < 1.0f || layoutHeight <= 0.0f) return;
  // Font size in real screen pixels, following any scale on the element. Size 40 in a layout
  // height of 60 shown 91.5 high gives 61; that snaps to 60, and k = 61 / 60 stretches the quads
  // back. The box is divided by k so that layout happens at the snapped size.
  const float pixels = static_cast<float>(text.fontSize) * h / layoutHeight;
  const int snapped = SnapPixelSize(pixels);
  const float k = pixels / static_cast<float>(snapped);
  const float boxW = w / k, boxH = h / k;

  // Entries are keyed by address, and a new label can come to life where a destroyed one was, so
  // the owner handle is compared as well. Colour and opacity are not compared: they are applied to
  // the quads below on each call, so fading a label does not lay it out again.
  TextEntry& e = texts_[&text];
  const bool stale = e.owner.get() != &text || e.text != text.text || e.pixelSize != snapped ||
                     std::abs(e.boxWidth - boxW) > 0.5f || std::abs(e.boxHeight - boxH) > 0.5f ||
                     e.alignment != text.alignment || e.bold != bold ||
                     e.generation != atlas_.generation();
  if (stale) {
    e.owner = Handle<Text>(const_cast<Text*>(&text));
    e.text = text.text;
    e.pixelSize = snapped;
    e.boxWidth = boxW;
    e.boxHeight = boxH;
    e.alignment = text.alignment;
    e.bold = bold;
    TextStyle style;
    style.pixelSize = static_cast<float>(snapped);
    style.align = AlignOf(text.alignment);
    style.verticalAlign = TextVerticalAlign::Middle;
    style.wrapWidth = boxW;
    layout_.Layout(font, atlas_, text.text, style, boxW, boxH, e.block);
    e.generation = e.block.atlasGeneration;
  }
  e.lastUsed = frame_;
  ++stats_.texts;
  const Color& col = text.color;
  const float c[4] = {col.r * opacity, col.g * opacity, col.b * opacity, opacity};
  const Vec2 rx = f.right / w, ry = f.up / h;
  const float aw = static_cast<float>(atlas_.width()), ah = static_cast<float>(atlas_.height());
  for (const GlyphQuad& q : e.block.quads) {
    if (q.atlas.empty()) continue;
    // Layout measures y down from the box's top, the frame up from its bottom, hence h - y1. In a
    // box 60 high with k = 1, a glyph from y = 10 to 30 starts 30 above the bottom and is 20 high.
    Frame g{f.origin + rx * (q.x0 * k) + ry * (h - q.y1 * k), rx * ((q.x1 - q.x0) * k),
            ry * ((q.y1 - q.y0) * k)};
    const Vec2 uv0(static_cast<float>(q.atlas.x) / aw,
                   static_cast<float>(q.atlas.y + q.atlas.height) / ah);
    const Vec2 uv1(static_cast<float>(q.atlas.x + q.atlas.width) / aw,
                   static_cast<float>(q.atlas.y) / ah);
    Quad(atlasTexture_, g, uv0, uv1, c);
  }
}

void UiRenderer::AddJoystick(Scene& scene) {
  // Hidden while the game stands still (paused, a cut-in, the end screens).
  if (Time::timeScale() <= 0.0f) return;
  // The knob's centre lies at value * r from the pad's, so a value of (1, 0) puts it on the pad's
  // right edge. White premultiplied by alpha is four equal numbers.
  OnScreenJoystick* stick = scene.FindFirst<OnScreenJoystick>();
  if (!stick || !stick->isActiveAndEnabled()) return;
  const Vec2 centre = stick->padCentre();
  const float r = stick->padRadius();
  const Vec2 value = stick->value();
  const bool held = stick->fingerId() >= 0;
  const float alpha = held ? 0.85f : 0.35f;
  const float c[4] = {alpha, alpha, alpha, alpha};
  const GlPictureTextures::Texture* tb = pictures_->Get("joystick_base", 2 * r, 2 * r);
  if (tb) Quad(tb->id, {centre - Vec2(r), Vec2(2 * r, 0), Vec2(0, 2 * r)}, {0, 1}, {1, 0}, c);
  const float k = r * 0.45f;
  const Vec2 at = centre + value * r;
  const GlPictureTextures::Texture* tk = pictures_->Get("joystick_knob", 2 * k, 2 * k);
  if (tk) Quad(tk->id, {at - Vec2(k), Vec2(2 * k, 0), Vec2(0, 2 * k)}, {0, 1}, {1, 0}, c);
}

// Starts from empty lists and fresh stats, so Draw can run it twice in a frame. The joystick goes
// in first to lie under the screen elements, and is added even without a layer.
void UiRenderer::BuildAll(Scene& scene, UiLayer* layer) {
  vertices_.clear();
  batches_.clear();
  stats_ = {};
  AddJoystick(scene);
  if (!layer) return;
  for (const UiLayer::DrawItem& item : layer->drawList()) {
    if (!item.graphic || !item.rect || item.opacity <= 0.0f) continue;
    if (item.graphic->IsDestroyed() || item.rect->IsDestroyed()) continue;
    Vec3 corners[4];
    item.rect->GetWorldCorners(corners);
    Frame f{Vec2(corners[0]), Vec2(corners[3] - corners[0]), Vec2(corners[1] - corners[0])};
    const float opacity = item.opacity;
    // Comes before the scale is worked out, so a pressed panel's nine-slice borders shrink with
    // it: 200 units at a canvas scale of 2 cover 400 pixels, scale 1; pressed, 380 pixels, scale
    // 0.95.
    const float shade = PressedFrame(*item.rect, f) ? kPressedShade : 1.0f;
    if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
      // Screen pixels per layout unit of this element, over its canvas's own scale: 1 unless
      // the element is animated bigger or smaller.
      const UiRect r = item.rect->rect();
      Vec2 scale(1.0f);
      if (r.width > 0.0f && r.height > 0.0f) {
        float canvasScale = 1.0f;
        Transform& root = item.rect->transform().root();
        if (auto* canvas = root.gameObject().GetComponent<Canvas>())
          canvasScale = canvas->canvasScale();
        scale =
            Vec2(Length(f.right) / r.width, Length(f.up) / r.height) / std::max(canvasScale, 1e-4f);
      }
      AddImage(*image, f, scale, opacity, shade);
    } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
      AddText(*text, *item.rect, f, opacity);
    }
  }
}

void UiRenderer::Draw(Scene& scene, int width, int height) {
  ++frame_;
  pictureScale_ = pictures_->scale() > 0.0f ? pictures_->scale() : 1.0f;
  UiLayer* layer = scene.FindSystem<UiLayer>();
  // Noted before building, as laying out text can change the atlas.
  const std::uint32_t generation = atlas_.generation();
  const int atlasWidth = atlas_.width(), atlasHeight = atlas_.height();
  BuildAll(scene, layer);
  // The atlas filled up and started over while laying out: every label lays out again. Or it
  // grew (new sizes after a resize, say): the labels before the growth took their texture
  // coordinates from the smaller atlas, so they are made again.
  if (atlas_.generation() != generation || atlas_.width() != atlasWidth ||
      atlas_.height() != atlasHeight) {
    // If the generation is unchanged, kept labels are not laid out again; their atlas pixels are
    // just divided by the new size.
    BuildAll(scene, layer);
  }
  UploadAtlas();

  // Keys are gathered first because erasing inside the loop would invalidate its iterator. With a
  // sweep each 120 frames, a label last used in frame 119 goes at 240, but one last used in 120
  // stays until 360.
  if (frame_ % kTextKeepFrames == 0) {
    stale_.clear();
    for (auto& [key, e] : texts_) {
      if (frame_ - e.lastUsed > kTextKeepFrames || !e.owner) stale_.push_back(key);
    }
    for (const Text* key : stale_)
      texts_.erase(key);
  }
  // Placed after the upload and the sweep, so both still happen when the screen elements are
  // skipped.
  if (vertices_.empty() || (skipped_ & kSkipUi)) return;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  shader_.Use();
  glUniform2f(shader_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(shader_.Uniform("uTexture"), 0);
  const GLint coverage = shader_.Uniform("uCoverage");
  // Mirrors the value in uCoverage, which is set to 0 next; the two must start out equal, since
  // the loop changes the uniform just when drawing switches to or from the atlas.
  bool atlasBound = false;
  glUniform1f(coverage, 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t bytes = vertices_.size() * sizeof(Vertex);
  // At least doubles, so a slowly growing screen seldom needs a larger buffer. Passing no data to
  // glBufferData each frame gives fresh storage, so the driver need not wait for draws still
  // reading the old contents.
  if (bytes > vboCapacity_) vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  for (const Batch& b : batches_) {
    glBindTexture(GL_TEXTURE_2D, b.texture);
    if ((b.texture == atlasTexture_) != atlasBound) {
      atlasBound = !atlasBound;
      glUniform1f(coverage, atlasBound ? 1.0f : 0.0f);
    }
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
    ++stats_.drawCalls;
  }
  // Blending is switched off again, but depth testing and face culling stay off for whatever draws
  // next.
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace meander
