#include "platform/render/GlPictureTextures.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>

namespace meander {

namespace {
// A picture drawn this much larger than its texture asks for a sharper copy.
constexpr float kUpgradeRatio = 1.25f;
// Sharper copies are made in steps of this many pixels, so a growing element asks a few times,
// not every frame.
constexpr int kUpgradeStep = 32;

int RoundUp(float v) {
  const int px = static_cast<int>(std::ceil(v));
  return std::min(PictureLibrary::kMaxSide, (px + kUpgradeStep - 1) / kUpgradeStep * kUpgradeStep);
}
}  // namespace

GlPictureTextures::GlPictureTextures(PictureLibrary& pictures)
    : pictures_(pictures), upgrades_(pictures.jobs().NewLane()) {}

GlPictureTextures::~GlPictureTextures() {
  // Copies not begun are not wanted any more; one under way finishes before `this` goes.
  pictures_.jobs().CancelLane(upgrades_);
  pictures_.WaitBackground();
  pictures_.StartStream({});  // the set's pictures not yet drawn are not wanted either
  for (auto& [name, t] : textures_) {
    if (t.id) glDeleteTextures(1, &t.id);
  }
}

void GlPictureTextures::Prepare(float scale) {
  if (scale <= 0.0f || std::abs(scale - scale_) < 1e-4f) return;
  scale_ = scale;
  std::vector<PictureRequest> batch = pictures_.RequestsAtScale(scale);
  std::erase_if(batch, [this](const PictureRequest& r) {
    const PictureInfo* info = pictures_.Find(r.name);
    return info && !info->preload;
  });
  for (PictureRequest& r : batch)
    r.premultiplied = true;
  pictures_.StartStream(std::move(batch));
  batchPending_ = true;
}

void GlPictureTextures::Forget() {
  textures_.clear();
  bytes_ = 0;
  scale_ = 0.0f;
  batchPending_ = false;
}

void GlPictureTextures::Upload(const std::string& name, const RgbaImage& image) {
  // Premultiplied already (by the library, in the jobs): filtering then never bleeds dark
  // fringes, and this thread only copies.
  if (image.empty()) return;
  auto it = textures_.find(name);
  if (it == textures_.end()) it = textures_.emplace(name, Texture{}).first;
  Texture& t = it->second;
  if (!t.id) glGenTextures(1, &t.id);
  bytes_ -=
      std::min(bytes_, static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4u);
  t.width = image.width;
  t.height = image.height;
  t.info = pictures_.Find(name);
  bytes_ += image.byteSize();
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  // Pictures are drawn close to the size they were rasterised at: no mipmaps (making them is
  // slow on a software renderer, and they would cost a third more memory).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlPictureTextures::Poll(bool wait) {
  if (batchPending_) {
    // Each picture goes to the GPU as soon as it is drawn and its CPU copy with it, so only the
    // few the jobs have in hand live on the CPU, never the whole set.
    DrawnPicture drawn;
    while (pictures_.TakeDrawn(drawn, wait)) {
      Upload(drawn.request.name, *drawn.image);
      drawn.image.reset();
    }
    if (pictures_.StreamDone()) {
      batchPending_ = false;
      pictures_.ClearCache();
      std::lock_guard<std::mutex> lock(mutex_);
      asked_.clear();  // sharper copies are judged against the new set
    }
  }
  std::vector<Upgrade> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (done_.empty()) return;
    finished.swap(done_);
  }
  for (const Upgrade& u : finished) {
    auto it = textures_.find(u.name);
    // Only ever sharper: a copy asked for before a resize may come back smaller than the new set.
    if (u.image && (it == textures_.end() || u.image->width > it->second.width)) {
      Upload(u.name, *u.image);
    }
  }
  pictures_.ClearCache();
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Upgrade& u : finished)
    std::erase(asked_, u.name);
}

const GlPictureTextures::Texture* GlPictureTextures::Get(std::string_view name, float pixelWidth,
                                                         float pixelHeight) {
  auto it = textures_.find(name);
  if (it == textures_.end() && batchPending_) {
    // Drawn before its turn in the set: made now, and no job draws it again.
    DrawnPicture drawn;
    if (pictures_.TakeNamed(name, drawn)) {
      Upload(drawn.request.name, *drawn.image);
      it = textures_.find(name);
    }
  }
  if (it == textures_.end()) {
    // Not in the set (an unknown name shows the library's placeholder), or asked for before
    // the first set arrived.
    const PictureInfo* info = pictures_.Find(name);
    const float s = scale_ > 0.0f ? scale_ : 1.0f;
    const int w = info ? std::max(1, static_cast<int>(std::lround(info->width * s)))
                       : std::max(8, static_cast<int>(pixelWidth));
    const int h = info ? std::max(1, static_cast<int>(std::lround(info->height * s)))
                       : std::max(8, static_cast<int>(pixelHeight));
    const std::string key(name);
    Upload(key, *pictures_.Rasterize(name, std::min(w, PictureLibrary::kMaxSide),
                                     std::min(h, PictureLibrary::kMaxSide), true));
    it = textures_.find(name);
    if (it == textures_.end()) return nullptr;
  }
  Texture& t = it->second;
  const bool sliced = t.info && t.info->slice.any();
  if (!sliced && (pixelWidth > static_cast<float>(t.width) * kUpgradeRatio ||
                  pixelHeight > static_cast<float>(t.height) * kUpgradeRatio)) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (std::find(asked_.begin(), asked_.end(), name) == asked_.end()) {
      // Keep the picture's own shape: scale the texture's size until it covers the request.
      const float k = std::max(pixelWidth / static_cast<float>(t.width),
                               pixelHeight / static_cast<float>(t.height));
      Upgrade u;
      u.name = std::string(name);
      u.width = RoundUp(static_cast<float>(t.width) * k);
      u.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(u.width) *
                                                          static_cast<float>(t.height) /
                                                          static_cast<float>(t.width))));
      asked_.push_back(u.name);
      lock.unlock();
      pictures_.jobs().PostOnce(
          [this, u = std::move(u)]() mutable {
            u.image = pictures_.Rasterize(u.name, u.width, u.height, true);
            std::lock_guard<std::mutex> done(mutex_);
            done_.push_back(std::move(u));
          },
          upgrades_);
    }
  }
  return &t;
}

}  // namespace meander
