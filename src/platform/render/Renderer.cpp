#include "platform/render/Renderer.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/GlPictureTextures.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/system/Log.h"
#include "platform/system/QualitySettings.h"
#include "platform/system/Screen.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiLayer.h"

namespace meander {

namespace {

// The reduced target's drawn corner scaled up over the screen: one triangle over the viewport.
// The drawn corner's far edges are clamped to their last texels' centres, so the filter never
// blends in the unused rest of the target (last drawn at another scale).
const char* kCopyUpVertex = R"(
uniform vec2 uUvScale;
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = (p * 0.5 + 0.5) * uUvScale;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kCopyUpFragment = R"(
in vec2 vUv;
uniform vec2 uUvMax;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, min(vUv, uUvMax));
}
)";

int Scaled(int size, float scale) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
}

}  // namespace

Renderer::Renderer() : library_(std::make_unique<PictureLibrary>()) {}

Renderer::~Renderer() {
  pictures_.reset();
  ReleaseTarget();
  if (copyVao_) glDeleteVertexArrays(1, &copyVao_);
}

void Renderer::StartPictures(float scale) {
  library_->Load();
  // Rasterising needs no GL: the workers start now and the textures are made in Init.
  pictures_ = std::make_unique<GlPictureTextures>(*library_);
  pictures_->Prepare(scale);
}

bool Renderer::Init(World& world) {
  if (!pictures_) StartPictures(1.0f);
  // Read once here, so a name the list does not know is logged once.
  skipped_ = SkippedPassesFromEnvironment();
  if (!scene_.Init(skipped_) || !ui_.Init(*pictures_, skipped_) || !MakeCopyUp()) return false;
  preloaded_ = scene_.Preload(world, world.templates());
  // The first frame waits only for the pictures it draws (each made when first drawn); the
  // rest arrive over the next frames.
  pictures_->Poll(false);
  WarmUp(world);
  initialised_ = true;
  return true;
}

bool Renderer::MakeCopyUp() {
  if (!copyShader_.Build("scale up", kCopyUpVertex, kCopyUpFragment)) return false;
  glGenVertexArrays(1, &copyVao_);
  return true;
}

void Renderer::ContextLost() {
  lost_ = true;
  scene_.ForgetGl();
  ui_.ForgetGl();
  if (pictures_) pictures_->Forget();
  copyShader_.Forget();
  copyVao_ = 0;
  fbo_ = colorTexture_ = depthBuffer_ = 0;
  targetWidth_ = targetHeight_ = 0;
}

bool Renderer::ContextRestored() {
  if (!lost_) ContextLost();  // whatever was held belongs to the context before
  remadeMeshes_ = 0;
  if (!scene_.MakeGl(remadeMeshes_) || !ui_.MakeGl() || !MakeCopyUp()) {
    // Half made is as good as lost: drawing with what failed would only log more.
    ContextLost();
    return false;
  }
  // The reduced target is made by the next frame that needs it, at the size it needs, and the
  // pictures by the next frame's Prepare.
  lost_ = false;
  return true;
}

void Renderer::EnsureTarget(int width, int height) {
  if (fbo_ && width == targetWidth_ && height == targetHeight_) return;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colorTexture_);
    glGenRenderbuffers(1, &depthBuffer_);
  }
  targetWidth_ = width;
  targetHeight_ = height;
  glBindTexture(GL_TEXTURE_2D, colorTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("the scene's render target cannot be made; drawing at full resolution");
    ReleaseTarget();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::ReleaseTarget() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colorTexture_) glDeleteTextures(1, &colorTexture_);
  if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
  fbo_ = colorTexture_ = depthBuffer_ = 0;
  targetWidth_ = targetHeight_ = 0;
}

float Renderer::TargetScale() const {
  if (!governed_) return quality_.resolutionScale < 0.999f ? quality_.resolutionScale : 0.0f;
  // The governor moves one step at a time from the top: the first step under 1 in its range is
  // the largest it can draw the target at.
  for (float step : FrameGovernor::kSteps) {
    if (step < 0.999f && step <= governor_.top() + 1e-4f && step >= governor_.bottom() - 1e-4f) {
      return step;
    }
  }
  return 0.0f;
}

void Renderer::GovernFrames(double periodSeconds, float pinned) {
  governor_.SetPeriod(periodSeconds);
  governed_ = true;
  pinned_ = pinned;
}

void Renderer::FrameWorked(double seconds) {
  if (!governed_ || pinned_ > 0.0f) return;
  const float before = governor_.scale();
  governor_.AddFrame(seconds);
  if (governor_.scale() != before) {
    char line[96];
    std::snprintf(line, sizeof line, "3D resolution scale %.2f -> %.2f after a frame of %.1f ms",
                  static_cast<double>(before), static_cast<double>(governor_.scale()),
                  seconds * 1000.0);
    Log::Info(line);
  }
}

void Renderer::Finish() const {
  if (!lost_) glFinish();
}

void Renderer::CopyUp(int width, int height) {
  // Left out when a developer measures the frame without it.
  if (skipped_ & kSkipUpscale) return;
  const auto tw = static_cast<float>(targetWidth_), th = static_cast<float>(targetHeight_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  copyShader_.Use();
  glUniform2f(copyShader_.Uniform("uUvScale"), static_cast<float>(width) / tw,
              static_cast<float>(height) / th);
  glUniform2f(copyShader_.Uniform("uUvMax"), (static_cast<float>(width) - 0.5f) / tw,
              (static_cast<float>(height) - 0.5f) / th);
  glUniform1i(copyShader_.Uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colorTexture_);
  glBindVertexArray(copyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

void Renderer::WarmUp(World& world) {
  // One small scene that uses every pipeline: meshes with and without point lights, a shadow,
  // particles, the sky, pictures and text, drawn the way the current quality level draws and
  // then cleared away. The driver builds its shader variants here, not mid-play.
  Scene scratch(world, "(warm-up)");
  GameObject* cam = scratch.CreateObject("Camera");
  cam->transform().SetPosition(Vec3(0, 3, -12));
  cam->AddComponent<Camera>()->isMain = true;
  GameObject* sun = scratch.CreateObject("Sun");
  sun->transform().SetRotation(math::Euler(50, -30, 0));
  sun->AddComponent<Light>()->type = Light::Type::Directional;
  GameObject* lamp = scratch.CreateObject("Lamp");
  lamp->transform().SetPosition(Vec3(0, 2, -2));
  lamp->AddComponent<Light>()->range = 20.0f;
  GameObject* box = scratch.CreateObject("Box");
  box->AddComponent<MeshRenderer>()->mesh = ProceduralMesh::Share(ProceduralMesh::Box(Vec3(2.0f)));
  box->AddComponent<Rigidbody>();
  Canvas* canvas = UiBuilder::CreateCanvas(scratch, "Canvas");
  const ElementSpec spec = ElementSpec::At(0.0f, 0.0f, 200.0f, 200.0f);
  UiBuilder::CreateImage(scratch, "Picture", &canvas->gameObject(), spec, Color(), "panel");
  UiBuilder::CreateText(scratch, "Label", &canvas->gameObject(), spec, "0", 40);
  scratch.System<UiLayer>().Rebuild();

  const Letterbox box2(Screen::kDefaultWidth, Screen::kDefaultHeight, Screen::kDefaultWidth,
                       Screen::kDefaultHeight);
  const Letterbox& target = box_.width() > 1 ? box_ : box2;
  QualityProfile saved = quality_;
  for (bool lights : {true, false}) {
    // Both mesh shaders (with and without point lights), on the current level's target.
    quality_ = QualityProfile::ForLevel(QualitySettings::GetQualityLevel());
    if (governed_) governor_.SetRange(quality_.resolutionScale, quality_.minResolutionScale);
    if (!lights) quality_.pointLights = 0;
    Particle p;
    p.position = Vec3(0, 2, 0);
    p.lifetime = 10.0f;
    scene_.particleSystem().Add(p);
    p.glow = true;
    scene_.particleSystem().Add(p);
    DrawFrame(scratch, target, 0.0f);
  }
  quality_ = saved;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(kBarColor[0], kBarColor[1], kBarColor[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
  scene_.ResetParticles();
}

void Renderer::DrawFrame(Scene& scene, const Letterbox& box, float dt) {
  const float s = math::Clamp(quality_.resolutionScale, 0.25f, 1.0f);
  const int w = box.width(), h = box.height();
  // The target is sized for the largest reduced scale the level can take, not the current one,
  // so the governor's steps draw into a corner of it instead of making it anew; a level that
  // never draws reduced keeps none.
  const float targetScale = math::Clamp(TargetScale(), 0.0f, 1.0f);
  bool reduced = s < 0.999f && targetScale > 0.0f;
  if (reduced) {
    EnsureTarget(Scaled(w, std::max(targetScale, s)), Scaled(h, std::max(targetScale, s)));
    reduced = fbo_ != 0;
  } else if (fbo_ && targetScale <= 0.0f) {
    ReleaseTarget();
  }
  const int sw = reduced ? std::min(Scaled(w, s), targetWidth_) : w;
  const int sh = reduced ? std::min(Scaled(h, s), targetHeight_) : h;
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (reduced) {
    // The smaller target first, so the window's framebuffer is bound once, after it: a software
    // renderer finishes all queued drawing at every switch.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, sw, sh);
    if (sw < targetWidth_ || sh < targetHeight_) {
      // Only the corner drawn: the rest of the target is never looked at.
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, sw, sh);
      glClear(GL_DEPTH_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    scene_.Draw(scene, sw, sh, quality_, dt);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, box.drawableWidth(), box.drawableHeight());
  glDepthMask(GL_TRUE);
  glClearColor(kBarColor[0], kBarColor[1], kBarColor[2], 1.0f);
  if (reduced) {
    // The scaled-up scene covers the whole screen and nothing after it tests depth: only the
    // bars need clearing. A software renderer would otherwise fill the window's colour and
    // depth once more per frame, about what drawing at the smaller size saves.
    ClearBars(box);
  } else {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glViewport(box.x(), box.y(), w, h);
  if (reduced) {
    CopyUp(sw, sh);
  } else {
    scene_.Draw(scene, w, h, quality_, dt);
  }
  ui_.Draw(scene, w, h);
}

void Renderer::ClearBars(const Letterbox& box) {
  const int dw = box.drawableWidth(), dh = box.drawableHeight();
  const int x0 = std::clamp(box.x(), 0, dw), x1 = std::clamp(box.x() + box.width(), 0, dw);
  const int y0 = std::clamp(box.y(), 0, dh), y1 = std::clamp(box.y() + box.height(), 0, dh);
  const int bars[4][4] = {
      {0, 0, x0, dh}, {x1, 0, dw - x1, dh}, {x0, 0, x1 - x0, y0}, {x0, y1, x1 - x0, dh - y1}};
  glEnable(GL_SCISSOR_TEST);
  for (const auto& b : bars) {
    if (b[2] <= 0 || b[3] <= 0) continue;
    glScissor(b[0], b[1], b[2], b[3]);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::Render(World& world, const Letterbox& box) {
  if (lost_) return;
  box_ = box;
  quality_ = QualityProfile::ForLevel(QualitySettings::GetQualityLevel());
  if (governed_) {
    governor_.SetRange(quality_.resolutionScale, quality_.minResolutionScale);
    quality_.resolutionScale =
        pinned_ > 0.0f ? governor_.NearestInRange(pinned_) : governor_.scale();
  }
  if (pictures_) {
    // Screen pixels per unit of the 450-wide layout the pictures are drawn for.
    pictures_->Prepare(world.screen().layoutScale());
    pictures_->Poll(false);
  }
  if (Scene* scene = world.scene()) {
    DrawFrame(*scene, box, Time::deltaTime());
  } else {
    Clear(box);
  }
}

void Renderer::Clear(const Letterbox& box) {
  if (lost_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, box.drawableWidth(), box.drawableHeight());
  glClearColor(kBarColor[0], kBarColor[1], kBarColor[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool Renderer::ReadPixels(RgbaImage& out) const {
  const int w = box_.width(), h = box_.height();
  if (lost_ || w <= 0 || h <= 0) return false;
  out.width = w;
  out.height = h;
  out.placeholder = false;
  out.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(box_.x(), box_.y(), w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  // GL's rows run bottom-up; pictures run top-down.
  const std::size_t row = static_cast<std::size_t>(w) * 4u;
  std::vector<std::uint8_t> line(row);
  for (int y = 0; y < h / 2; ++y) {
    std::uint8_t* a = out.pixels.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = out.pixels.data() + static_cast<std::size_t>(h - 1 - y) * row;
    std::memcpy(line.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, line.data(), row);
  }
  for (std::size_t i = 3; i < out.pixels.size(); i += 4)
    out.pixels[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

}  // namespace meander
