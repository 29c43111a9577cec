#pragma once
// Draws a scene's screen layer with OpenGL: UiLayer's draw list back to front (pictures, nine-
// slice panels and buttons, plain colour rectangles, text), each at its element's rectangle as
// laid out in screen pixels (rotation and scale included), with its colour, opacity and group
// opacity; buttons held down by a finger show pressed (darker and a little smaller). Under the
// screen elements it draws the on-screen joystick, where the finger holds it.
//
// Text comes from DejaVu Sans through a glyph atlas at the exact pixel size it is shown at
// (sizes are snapped to a few steps while an element animates), so it stays sharp at any window
// size. Laid-out text is kept per label until its text, size or box changes. Needs a current GL
// context from Init on; a lost one is left with ForgetGl and replaced with MakeGl, the glyphs
// going up again from the atlas the CPU keeps.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/FontRasterizer.h"
#include "platform/render/GlShader.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Text.h"

namespace meander {

class GlPictureTextures;
class PictureLibrary;
class Scene;
class UiLayer;
class Image;
class RectTransform;

class UiRenderer {
 public:
  struct Stats {
    int quads = 0;
    int drawCalls = 0;
    int texts = 0;
  };

  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Compiles the shader and loads the fonts; false (logged) when the shader fails. Missing
  /// fonts are logged and leave text undrawn. `skippedPasses` (SkippedPass bits) leaves the
  /// screen elements out when it holds kSkipUi.
  bool Init(GlPictureTextures& pictures, unsigned skippedPasses = 0);
  /// The context is gone: the shader's, buffers' and textures' names are dropped, not deleted
  /// (the context that takes its place may hand the same names out again).
  void ForgetGl();
  /// Makes the shader, buffers and textures in the current context, the glyph atlas uploaded
  /// whole from its CPU copy; false (logged) when the shader fails.
  bool MakeGl();

  /// Draws the scene's joystick and screen layer into the bound framebuffer's viewport, which
  /// is the game's screen of `width` x `height` pixels.
  void Draw(Scene& scene, int width, int height);

  const Stats& stats() const { return stats_; }
  const GlyphAtlas& atlas() const { return atlas_; }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  struct Batch {
    unsigned texture = 0;
    int first = 0;
    int count = 0;
  };
  struct TextEntry {
    Handle<Text> owner;
    std::string text;
    int pixelSize = 0;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;
    std::uint32_t generation = 0;
    std::int64_t lastUsed = 0;
    TextBlock block;
  };
  /// A rectangle on screen: its bottom-left corner and its two sides.
  struct Frame {
    Vec2 origin{0.0f};
    Vec2 right{0.0f};
    Vec2 up{0.0f};
  };

  void BuildAll(Scene& scene, UiLayer* layer);
  void AddImage(const Image& image, const Frame& frame, Vec2 screenScale, float opacity,
                float shade);
  void AddText(const Text& text, const RectTransform& rect, const Frame& frame, float opacity);
  void AddJoystick(Scene& scene);
  void Quad(unsigned texture, const Frame& f, Vec2 uv0, Vec2 uv1, const float color[4]);
  /// The pressed look of the control an element belongs to, if a finger holds it.
  bool PressedFrame(const RectTransform& rect, Frame& frame) const;
  void UploadAtlas();

  GlPictureTextures* pictures_ = nullptr;
  GlShader shader_;
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  std::size_t vboCapacity_ = 0;
  unsigned white_ = 0;
  unsigned atlasTexture_ = 0;
  int atlasWidth_ = 0;
  int atlasHeight_ = 0;
  FontRasterizer regular_;
  FontRasterizer bold_;
  GlyphAtlas atlas_;
  TextLayout layout_;
  std::unordered_map<const Text*, TextEntry> texts_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<const Text*> stale_;
  float pictureScale_ = 1.0f;
  unsigned skipped_ = 0;  // SkippedPass bits
  std::int64_t frame_ = 0;
  Stats stats_;
};

}  // namespace meander
