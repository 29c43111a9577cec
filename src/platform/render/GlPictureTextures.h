#pragma once
// The game's pictures as GL textures, drawn from PictureLibrary at the pixel size the screen
// needs: every picture at its nominal size times the screen's scale, rasterised as jobs of the
// library's queue (at start-up while the window comes up, and again when the window changes
// size, the old textures standing in until the new ones are ready) and uploaded one by one as
// they come, a picture drawn before its turn made at once. A picture drawn noticeably
// larger than its texture gets a sharper copy made by a job; the softer one shows meanwhile.
// Textures hold premultiplied alpha, premultiplied by the library in the jobs. A lost context
// takes the textures with it: after Forget the next Prepare streams the whole set again, as at
// start-up. Needs a current GL context; main thread only.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/PictureLibrary.h"
#include "platform/system/JobQueue.h"

namespace meander {

class GlPictureTextures {
 public:
  struct Texture {
    unsigned id = 0;
    int width = 0;
    int height = 0;
    /// The manifest entry (nominal size, nine-slice insets); nullptr for unknown pictures.
    const PictureInfo* info = nullptr;
  };

  explicit GlPictureTextures(PictureLibrary& pictures);
  ~GlPictureTextures();
  GlPictureTextures(const GlPictureTextures&) = delete;
  GlPictureTextures& operator=(const GlPictureTextures&) = delete;

  /// Makes every picture marked for preloading at `scale` screen pixels per nominal pixel, as
  /// jobs; nothing when that scale is already there or on its way.
  void Prepare(float scale);
  /// Uploads what the jobs finished, never blocking; with `wait`, returns with the whole set
  /// uploaded (drawing on this thread what no job has begun).
  void Poll(bool wait);
  /// True when every picture of the last Prepare is uploaded.
  bool ready() const { return !batchPending_; }
  float scale() const { return scale_; }

  /// The texture for `name` to be drawn `pixelWidth` x `pixelHeight` pixels large; made now
  /// (on this thread) when the picture has none yet. Never null.
  const Texture* Get(std::string_view name, float pixelWidth, float pixelHeight);

  /// The context is gone: every texture's name is dropped, not deleted (the context that takes
  /// its place may hand the same names out again), and the next Prepare makes the set anew at
  /// whatever scale it is asked for. Sharper copies on their way are kept.
  void Forget();

  std::size_t count() const { return textures_.size(); }
  /// Bytes of texture memory (without mipmaps).
  std::size_t bytes() const { return bytes_; }

 private:
  struct Upgrade {
    std::string name;
    int width = 0;
    int height = 0;
    std::shared_ptr<const RgbaImage> image;
  };

  void Upload(const std::string& name, const RgbaImage& image);

  PictureLibrary& pictures_;
  std::map<std::string, Texture, std::less<>> textures_;
  float scale_ = 0.0f;
  bool batchPending_ = false;
  std::size_t bytes_ = 0;

  // Sharper copies, one at a time in the order asked.
  const JobQueue::Lane upgrades_;
  std::mutex mutex_;
  std::vector<Upgrade> done_;
  std::vector<std::string> asked_;  // names with an upgrade on its way
};

}  // namespace meander
