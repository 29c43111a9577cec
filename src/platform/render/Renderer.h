#pragma once
// The window's renderer: the 3D scene (SceneRenderer) at the quality level's resolution scale,
// then the screen elements (UiRenderer) at full resolution, into the letterboxed part of the
// window, with the bars left dark.
//
//   Renderer renderer;
//   renderer.StartPictures(scale);   // before the window opens: workers rasterise meanwhile
//   ... window and GL context ...
//   renderer.Init(world);            // shaders, every template's meshes, the pictures
//   world.SetRenderHook([&] { renderer.Render(world, window.letterbox()); });
//   renderer.ReadPixels(image);      // after Render, before the frame is shown (screenshots)
//
// With GovernFrames, the 3D scene's resolution scale follows the frame time (FrameGovernor)
// within the quality level's range; the reduced target is made once, for the largest reduced
// scale the level can take, and smaller scales draw into a corner of it.
//
// Shaders are compiled and run once on every pipeline at Init, so the driver has built all its
// variants before the first frame: nothing stalls the first time an explosion or a new template
// shows. Main thread only; needs the GL context current from Init on.
//
// A browser may take the context away and give it back later, empty:
//   renderer.ContextLost();       // every GL name dropped; nothing is drawn, no GL is called
//   ... a new context current ...
//   renderer.ContextRestored();   // everything made again from what the CPU holds

#include <memory>

#include "platform/render/FrameGovernor.h"
#include "platform/render/GlShader.h"
#include "platform/render/QualityProfile.h"
#include "platform/render/RgbaImage.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/system/Letterbox.h"

namespace meander {

class GlPictureTextures;
class PictureLibrary;
class World;

class Renderer {
 public:
  /// The colour of the bars beside or above and below the game's screen.
  static constexpr float kBarColor[3] = {0.07f, 0.08f, 0.11f};

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Reads the picture manifest and starts rasterising every picture at `scale` screen pixels
  /// per layout pixel of the 450-wide reference screen, on worker threads. Needs no GL.
  void StartPictures(float scale);
  /// Compiles the shaders, uploads every template's meshes and the pictures, and warms the
  /// pipelines up; false (logged) when a shader cannot be built.
  bool Init(World& world);

  /// Draws the world's current scene into `box` of the window's framebuffer.
  void Render(World& world, const Letterbox& box);
  /// Only clears the window to the bars' colour: the least a frame can draw.
  void Clear(const Letterbox& box);
  /// The game's screen (without the bars) as drawn by the last Render, top row first; false
  /// while the context is lost.
  bool ReadPixels(RgbaImage& out) const;

  /// The GL context is gone, and every object in it: their names are dropped without deleting
  /// them (the context given back may hand the same names out for new objects). Until
  /// ContextRestored, Render, Clear, Finish and ReadPixels do nothing.
  void ContextLost();
  /// A new, empty context is current: the shaders, buffers and target are made again, every
  /// mesh still in use is uploaded again from its CPU copy, the glyph atlas goes up whole, and
  /// the pictures stream again as at start-up (those on screen made when first drawn). Shaders
  /// are not warmed up again: the first frames may take longer. False (logged) when a shader
  /// does not build; the renderer then stays lost.
  bool ContextRestored();
  bool contextLost() const { return lost_; }
  /// Meshes uploaded again by the last ContextRestored.
  int remadeMeshes() const { return remadeMeshes_; }
  /// The game's pictures (loaded by StartPictures).
  PictureLibrary& pictures() { return *library_; }
  /// A new scene is up: particles of the old one go.
  void SceneChanged() { scene_.ResetParticles(); }

  const SceneRenderer::Stats& sceneStats() const { return scene_.stats(); }
  const UiRenderer::Stats& uiStats() const { return ui_.stats(); }
  /// The glyphs the screen layer's text is drawn from.
  const GlyphAtlas& glyphAtlas() const { return ui_.atlas(); }
  /// The profile the last frame was drawn with (its resolutionScale the scale drawn at).
  const QualityProfile& quality() const { return quality_; }

  /// From now on the 3D resolution scale follows the frame time, for a display that shows a
  /// frame every `periodSeconds`; without it each level draws at its fixed scale. A `pinned`
  /// scale (> 0) holds the scale at the step nearest it within the level's range instead, drawn
  /// the same way (to look at or measure one step).
  void GovernFrames(double periodSeconds, float pinned = 0.0f);
  bool governed() const { return governed_; }
  /// The work the last frame took (input, game, drawing and showing it; not any wait for the
  /// display), for the governor to judge the next frame's scale by.
  void FrameWorked(double seconds);
  const FrameGovernor& governor() const { return governor_; }
  /// Waits until the GL has drawn everything asked of it.
  void Finish() const;
  /// The size of the reduced 3D target (colour and depth alike); 0 x 0 when there is none.
  int targetWidth() const { return fbo_ ? targetWidth_ : 0; }
  int targetHeight() const { return fbo_ ? targetHeight_ : 0; }
  /// Meshes uploaded by Init's preload.
  int preloadedMeshes() const { return preloaded_; }
  /// Meshes uploaded since Init began (a new one mid-play means a template was missed).
  std::int64_t meshUploads() { return scene_.meshes().uploads(); }

 private:
  /// The shader and vertex array of the copy up.
  bool MakeCopyUp();
  void EnsureTarget(int width, int height);
  void ReleaseTarget();
  /// The largest scale under 1 the current level can draw at (0: none, no target needed).
  float TargetScale() const;
  /// Scales the part `width` x `height` of the reduced target up over the current viewport.
  void CopyUp(int width, int height);
  /// Clears what lies outside `box` in the window's framebuffer (the bars) to their colour.
  void ClearBars(const Letterbox& box);
  void WarmUp(World& world);
  /// Draws the 3D scene and the screen elements into the letterbox `box`.
  void DrawFrame(Scene& scene, const Letterbox& box, float dt);

  std::unique_ptr<PictureLibrary> library_;
  std::unique_ptr<GlPictureTextures> pictures_;
  SceneRenderer scene_;
  UiRenderer ui_;
  QualityProfile quality_;
  FrameGovernor governor_;
  GlShader copyShader_;
  unsigned copyVao_ = 0;
  bool governed_ = false;
  float pinned_ = 0.0f;
  Letterbox box_;
  unsigned fbo_ = 0;
  unsigned colorTexture_ = 0;
  unsigned depthBuffer_ = 0;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  int preloaded_ = 0;
  int remadeMeshes_ = 0;
  bool initialised_ = false;
  bool lost_ = false;
  unsigned skipped_ = 0;  // SkippedPass bits a developer turned off
};

}  // namespace meander
