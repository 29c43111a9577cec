#pragma once
// The game's pictures: SVG files listed in a manifest ("data/pictures/pictures.json" in the
// content directory), rasterised on the CPU to straight-alpha RGBA at whatever pixel size the
// screen needs, so they stay sharp at any resolution. The renderer uploads the results; this
// class knows nothing of GL. Where there is no SVG renderer (the web) the manifest lists PNGs
// baked from the SVG files at a phone's resolution instead, resampled to the asked size (see
// PictureSource.h; tools/bake_pictures.cpp bakes them).
//
// Lifecycle:
//   1. Load() reads the manifest (names, files, nominal sizes in layout pixels, nine-slice
//      insets). Call it before anything else, on one thread.
//   2. StartBackground(RequestsAtScale(s)) rasterises the whole set as jobs of the library's job
//      queue while the window and shaders come up (on worker threads, or a few pictures a frame
//      where the queue runs on the main thread); WaitBackground() returns once it is done,
//      drawing what is left on the calling thread if need be. The queue must outlive the library.
//   3. Rasterize(name, w, h) returns a cached picture, or draws it now on the calling thread.
//      Safe from any thread once Load() has returned.
// A stream (StartStream) is the batch for a consumer that uploads each picture and forgets it:
// its jobs hand the pictures over one by one instead of caching them, and stop drawing while a
// few wait to be taken, so the whole set never lives on the CPU at once.
// A picture that is not in the manifest, or whose file is missing or broken, logs one error line
// (once per picture) and comes back as a magenta checker of the asked size, never as nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RgbaImage.h"
#include "platform/system/JobQueue.h"

namespace meander {

/// Nine-slice insets in layout pixels of a picture's nominal size: the borders that keep their
/// size while the middle stretches.
struct PictureInsets {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;

  bool any() const { return left > 0.0f || top > 0.0f || right > 0.0f || bottom > 0.0f; }
};

/// One manifest entry.
struct PictureInfo {
  std::string name;
  std::string file;  // relative to the manifest's directory
  int width = 0;     // nominal size in layout pixels
  int height = 0;
  PictureInsets slice;
  /// Made as a texture with the whole set at start-up ("preload", default true); false for a
  /// picture the screen rarely or never shows, made when it is first drawn.
  bool preload = true;
};

/// A picture wanted at a pixel size.
struct PictureRequest {
  std::string name;
  int width = 0;
  int height = 0;
  /// Wanted with its colours premultiplied by alpha, ready for a texture (see Rasterize).
  bool premultiplied = false;
};

/// A picture of a stream, drawn, handed over.
struct DrawnPicture {
  PictureRequest request;
  std::shared_ptr<const RgbaImage> image;
};

class PictureSource;

class PictureLibrary {
 public:
  /// The manifest, as a text resource path of the content directory.
  static constexpr const char* kManifestPath = "data/pictures/pictures";
  static constexpr const char* kDirectory = "data/pictures";
  /// Largest width or height a picture is drawn at; larger requests are clamped (logged).
  static constexpr int kMaxSide = 4096;
  /// What a stream's drawn pictures may hold while they wait to be taken: a few full-screen
  /// pictures of a phone-sized window, a third of the whole set there.
  static constexpr std::size_t kStreamAheadBytes = 32u << 20;

  /// Draws with this build's own source (SVG on the desktop, baked PNGs on the web), its
  /// batches as jobs of the shared queue.
  PictureLibrary();
  /// The same, its batches as jobs of `jobs`.
  explicit PictureLibrary(JobQueue& jobs);
  /// Draws with `source` (tests and tools that use the other one); not null.
  explicit PictureLibrary(std::unique_ptr<PictureSource> source,
                          JobQueue& jobs = JobQueue::Shared());
  ~PictureLibrary();  // drops the pictures of a background batch not yet drawn
  PictureLibrary(const PictureLibrary&) = delete;
  PictureLibrary& operator=(const PictureLibrary&) = delete;

  /// Reads the manifest from the content directory (Resources::contentDir()). Returns false,
  /// with one error line and an empty library, when it is missing or malformed. Entries that are
  /// malformed are skipped, each with an error line. Clears the cache.
  bool Load();
  /// Reads a manifest from `json` whose files lie in `directory` (tests, tools).
  bool LoadManifest(std::string_view json, std::string directory);

  /// The entry named `name`, or nullptr. The pointer lives until the next Load.
  const PictureInfo* Find(std::string_view name) const;
  /// Every entry in manifest order.
  const std::vector<PictureInfo>& pictures() const;

  /// `name` drawn to exactly `width` x `height` pixels (the picture is stretched to fill them),
  /// from the cache when it was drawn at that size before. Never null; a placeholder on failure.
  /// With `premultiplied` the straight picture's colours come multiplied by its alpha (rounded
  /// to nearest), as a texture holds them; this copy is cached apart from the straight one, and
  /// it is the one exception to RgbaImage's straight alpha. Workers can so do the whole
  /// conversion, leaving the thread that uploads nothing but the copy.
  std::shared_ptr<const RgbaImage> Rasterize(std::string_view name, int width, int height,
                                             bool premultiplied = false);
  /// `name` at its nominal size times `scale` (each side rounded, at least 1 pixel).
  std::shared_ptr<const RgbaImage> RasterizeAtScale(std::string_view name, float scale);
  /// Every entry at its nominal size times `scale`.
  std::vector<PictureRequest> RequestsAtScale(float scale) const;

  /// Draws all `requests` into the cache as `threads` jobs side by side (0: a choice for this
  /// machine, JobQueue::DefaultWorkers), returning once they are done.
  void RasterizeBatch(const std::vector<PictureRequest>& requests, int threads = 0);
  /// Draws `requests` into the cache as jobs and returns at once. One batch at a time: a second
  /// call first waits for the one running. The background calls belong to one thread.
  void StartBackground(std::vector<PictureRequest> requests, int threads = 0);
  /// True when no background batch is running.
  bool BackgroundDone() const;
  /// Until the background batch (if any) has finished.
  void WaitBackground();

  /// Draws `requests` as jobs that hand each picture over (TakeDrawn, TakeNamed) rather than
  /// cache it, biggest first; the jobs pause while `threads` or more drawn pictures, holding
  /// `aheadBytes` or more, wait to be taken. Drops the stream before it, pictures not yet taken
  /// included. The stream's calls belong to one thread.
  void StartStream(std::vector<PictureRequest> requests, int threads = 0,
                   std::size_t aheadBytes = kStreamAheadBytes);
  /// The next picture of the stream: one drawn already when there is one; else, with `wait`,
  /// the next not begun, drawn now on this thread, or one under way, waited for. False when
  /// there is none to hand over (without `wait`: none drawn yet).
  bool TakeDrawn(DrawnPicture& out, bool wait);
  /// The stream's picture `name`, out of its turn: handed over when drawn, drawn now when not
  /// begun (no job draws it then), waited for when under way. False when the stream does not
  /// hold it (not in it, or taken already).
  bool TakeNamed(std::string_view name, DrawnPicture& out);
  /// True when every picture of the stream has been taken (or there is none).
  bool StreamDone() const;

  /// The queue its batches run on (and where its users may put their own picture work).
  JobQueue& jobs() const;

  /// Pictures held in the cache and their bytes.
  std::size_t cachedCount() const;
  std::size_t cachedBytes() const;
  /// Drops every cached picture (for example once the renderer has uploaded them). Pictures
  /// already handed out stay valid.
  void ClearCache();
  /// Drops the cached picture `name` drawn at `width` x `height`, if there is one (the renderer
  /// lets each go as soon as it is uploaded, so two copies of the set never coexist).
  void Forget(std::string_view name, int width, int height, bool premultiplied = false);

  /// Straight-alpha RGBA `bytes` from `src` to premultiplied RGBA in `dst` (same length; `dst`
  /// may be `src`).
  static void PremultiplyInto(const std::uint8_t* src, std::size_t bytes, std::uint8_t* dst);

  /// The stand-in for a picture that cannot be drawn: a magenta and black checker.
  static RgbaImage MakePlaceholder(int width, int height);

 private:
  // Draws `name` now, uncached; a placeholder (with its error line) on failure.
  RgbaImage Draw(std::string_view name, int width, int height);
  // Posts `requests` as `threads` jobs that draw them into the cache.
  std::vector<JobQueue::Ticket> PostBatch(std::vector<PictureRequest> requests, int threads);
  // Rasterize's work; `keep` stores the result in the cache.
  std::shared_ptr<const RgbaImage> Make(std::string_view name, int width, int height,
                                        bool premultiplied, bool keep);
  struct Stream;
  // Posts jobs until the stream has as many as it may run; stream's thread only.
  void FeedStream();
  // Draws the waiting picture `i` of `stream` on this thread and hands it to `out`; `lock` holds
  // the stream's mutex on entry and is released on return.
  void DrawHereAndHandOver(Stream& stream, std::unique_lock<std::mutex>& lock, std::size_t i,
                           DrawnPicture& out);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace meander
