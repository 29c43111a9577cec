#include "platform/render/PictureLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#ifdef __linux__
#include <sched.h>
#endif

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "platform/resources/JsonText.h"
#include "platform/resources/Resources.h"
#include "platform/system/Log.h"

namespace meander {

namespace fs = std::filesystem;

namespace {

// SVG files are small; anything bigger is not one of ours.
constexpr std::uintmax_t kMaxSvgBytes = 4u << 20u;

bool SafeRelativeFile(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  for (const auto& part : fs::path(path)) {
    if (part == "..") return false;
  }
  return true;
}

// GLib messages may carry line breaks; a log line must stay one line.
std::string OneLine(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

std::string CacheKey(std::string_view name, int width, int height, bool premultiplied = false) {
  std::string key(name);
  key += '@';
  key += std::to_string(width);
  key += 'x';
  key += std::to_string(height);
  if (premultiplied) key += 'p';
  return key;
}

// The cores this process may run on, not the machine's: pinned to a few (as a phone's big
// cores, or a test's taskset), more workers than cores only slow the thread opening the window
// while they draw.
unsigned UsableCores() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  return std::thread::hardware_concurrency();
}

int DefaultThreads() {
  unsigned hw = UsableCores();
  if (hw <= 1) return 1;
  return static_cast<int>(std::min(hw - 1, 8u));
}

// Cairo hands out premultiplied native-endian ARGB words; the renderer wants straight RGBA bytes.
void UnpremultiplyInto(const unsigned char* src, int stride, int width, int height,
                       std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
  std::uint8_t* dst = out.data();
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = src + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      std::uint32_t px = 0;
      std::memcpy(&px, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      std::uint32_t a = px >> 24u;
      std::uint32_t r = (px >> 16u) & 0xffu;
      std::uint32_t g = (px >> 8u) & 0xffu;
      std::uint32_t b = px & 0xffu;
      if (a != 0 && a != 255) {
        r = std::min(255u, (r * 255u + a / 2u) / a);
        g = std::min(255u, (g * 255u + a / 2u) / a);
        b = std::min(255u, (b * 255u + a / 2u) / a);
      } else if (a == 0) {
        r = g = b = 0;
      }
      *dst++ = static_cast<std::uint8_t>(r);
      *dst++ = static_cast<std::uint8_t>(g);
      *dst++ = static_cast<std::uint8_t>(b);
      *dst++ = static_cast<std::uint8_t>(a);
    }
  }
}

// Draws an SVG document stretched over width x height pixels. On failure returns false with
// the reason in `error`.
bool RenderSvg(const std::string& svg, int width, int height, RgbaImage& out, std::string& error) {
  GError* gerror = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
  if (handle == nullptr) {
    error = gerror != nullptr ? OneLine(gerror->message) : "not an SVG document";
    if (gerror != nullptr) g_error_free(gerror);
    return false;
  }
  gdouble docWidth = 0.0;
  gdouble docHeight = 0.0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &docWidth, &docHeight) || docWidth <= 0.0 ||
      docHeight <= 0.0) {
    // Without its own size the document is laid out straight into the asked pixels.
    docWidth = width;
    docHeight = height;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    error = "no memory for a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, width / docWidth, height / docHeight);
  RsvgRectangle viewport{0.0, 0.0, docWidth, docHeight};
  bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerror) != FALSE;
  if (!ok) {
    error = gerror != nullptr ? OneLine(gerror->message) : "the document cannot be drawn";
    if (gerror != nullptr) g_error_free(gerror);
  }
  cairo_destroy(cr);
  if (ok) {
    cairo_surface_flush(surface);
    UnpremultiplyInto(cairo_image_surface_get_data(surface),
                      cairo_image_surface_get_stride(surface), width, height, out.pixels);
    out.width = width;
    out.height = height;
    out.placeholder = false;
  }
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return ok;
}

}  // namespace

struct PictureLibrary::Impl {
  mutable std::mutex mutex;
  std::string directory;
  std::vector<PictureInfo> pictures;
  std::unordered_map<std::string, std::size_t> index;
  // File contents by picture name, read once; null when the file could not be read.
  std::unordered_map<std::string, std::shared_ptr<const std::string>> sources;
  std::unordered_map<std::string, std::shared_ptr<const RgbaImage>> cache;
  std::size_t cachedBytes = 0;
  std::set<std::string, std::less<>> reported;

  std::thread background;
  std::atomic<bool> backgroundRunning{false};

  // One error line per picture, however often it is asked for.
  void ReportOnce(std::string_view name, const std::string& text) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!reported.emplace(name).second) return;
    }
    Log::Error(text);
  }

  std::shared_ptr<const RgbaImage> Store(const std::string& key, RgbaImage image) {
    std::lock_guard<std::mutex> lock(mutex);
    auto [it, inserted] = cache.emplace(key, nullptr);
    if (inserted) {
      cachedBytes += image.byteSize();
      it->second = std::make_shared<const RgbaImage>(std::move(image));
    }
    return it->second;
  }

  std::shared_ptr<const std::string> Source(const PictureInfo& info) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      auto it = sources.find(info.name);
      if (it != sources.end()) return it->second;
    }
    std::shared_ptr<const std::string> text;
    fs::path file = fs::path(directory) / info.file;
    std::error_code ec;
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) <= kMaxSvgBytes && !ec) {
      std::ifstream in(file, std::ios::binary);
      if (in) {
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.bad()) text = std::make_shared<const std::string>(std::move(bytes));
      }
    }
    std::lock_guard<std::mutex> lock(mutex);
    return sources.emplace(info.name, text).first->second;
  }

  void JoinBackground() {
    if (background.joinable()) background.join();
    backgroundRunning = false;
  }
};

PictureLibrary::PictureLibrary() : impl_(std::make_unique<Impl>()) {}

PictureLibrary::~PictureLibrary() {
  impl_->JoinBackground();
}

bool PictureLibrary::Load() {
  std::optional<std::string> text = Resources::LoadText(kManifestPath);
  std::string directory = (fs::path(Resources::contentDir()) / kDirectory).string();
  if (!text) {
    LoadManifest("{}", directory);
    Log::Error("picture manifest " + Resources::FilePath(kManifestPath) +
               " cannot be read; every picture will be a placeholder");
    return false;
  }
  return LoadManifest(*text, std::move(directory));
}

bool PictureLibrary::LoadManifest(std::string_view json, std::string directory) {
  impl_->JoinBackground();
  std::vector<PictureInfo> pictures;
  std::unordered_map<std::string, std::size_t> index;
  nlohmann::json root;
  bool ok = JsonText::Parse(json, root) && root.is_object();
  const nlohmann::json* list = ok ? JsonText::Array(root, "pictures") : nullptr;
  if (ok && list == nullptr && !root.empty()) ok = false;
  if (!ok) Log::Error("picture manifest is malformed; every picture will be a placeholder");
  if (list != nullptr) {
    for (const nlohmann::json& entry : *list) {
      if (!entry.is_object()) {
        Log::Error("picture manifest: an entry is not an object");
        continue;
      }
      PictureInfo info;
      info.name = JsonText::String(entry, "name");
      info.file = JsonText::String(entry, "file");
      const nlohmann::json* size = JsonText::Array(entry, "size");
      if (size != nullptr && size->size() == 2 && (*size)[0].is_number() &&
          (*size)[1].is_number()) {
        info.width = static_cast<int>(std::lround((*size)[0].get<double>()));
        info.height = static_cast<int>(std::lround((*size)[1].get<double>()));
      }
      info.preload = JsonText::Bool(entry, "preload", true);
      const nlohmann::json* slice = JsonText::Array(entry, "slice");
      bool sliceOk = true;
      if (slice != nullptr) {
        float v[4] = {0, 0, 0, 0};
        sliceOk = slice->size() == 4;
        for (std::size_t i = 0; sliceOk && i < 4; ++i) {
          sliceOk = (*slice)[i].is_number() && (*slice)[i].get<double>() >= 0.0;
          if (sliceOk) v[i] = (*slice)[i].get<float>();
        }
        sliceOk = sliceOk && v[0] + v[2] < static_cast<float>(info.width) &&
                  v[1] + v[3] < static_cast<float>(info.height);
        if (sliceOk) info.slice = PictureInsets{v[0], v[1], v[2], v[3]};
      }
      std::string problem;
      if (info.name.empty()) {
        problem = "has no name";
      } else if (!SafeRelativeFile(info.file) || fs::path(info.file).extension() != ".svg") {
        problem = "needs an .svg file inside the pictures folder";
      } else if (info.width <= 0 || info.height <= 0 || info.width > kMaxSide ||
                 info.height > kMaxSide) {
        problem = "needs a size of two whole numbers from 1 to " + std::to_string(kMaxSide);
      } else if (!sliceOk) {
        problem = "has nine-slice insets that do not fit its size";
      } else if (index.count(info.name) != 0) {
        problem = "is listed twice; the first entry is kept";
      }
      if (!problem.empty()) {
        Log::Error("picture manifest: entry \"" + info.name + "\" " + problem);
        continue;
      }
      index.emplace(info.name, pictures.size());
      pictures.push_back(std::move(info));
    }
  }
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->directory = std::move(directory);
  impl_->pictures = std::move(pictures);
  impl_->index = std::move(index);
  impl_->sources.clear();
  impl_->cache.clear();
  impl_->cachedBytes = 0;
  impl_->reported.clear();
  return ok;
}

const PictureInfo* PictureLibrary::Find(std::string_view name) const {
  auto it = impl_->index.find(std::string(name));
  return it == impl_->index.end() ? nullptr : &impl_->pictures[it->second];
}

const std::vector<PictureInfo>& PictureLibrary::pictures() const {
  return impl_->pictures;
}

std::shared_ptr<const RgbaImage> PictureLibrary::Rasterize(std::string_view name, int width,
                                                           int height, bool premultiplied) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    // Keyed by the size asked for, so a bad size does not hide a later fault of the picture.
    impl_->ReportOnce(CacheKey(name, width, height),
                      "picture \"" + std::string(name) + "\" asked at " + std::to_string(width) +
                          "x" + std::to_string(height) + " pixels; drawn clamped to 1.." +
                          std::to_string(kMaxSide));
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
  }
  std::string key = CacheKey(name, width, height, premultiplied);
  std::shared_ptr<const RgbaImage> straight;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->cache.find(key);
    if (it != impl_->cache.end()) return it->second;
    if (premultiplied) {
      auto s = impl_->cache.find(CacheKey(name, width, height));
      if (s != impl_->cache.end()) straight = s->second;
    }
  }
  RgbaImage image = straight ? *straight : Draw(name, width, height);
  if (premultiplied) PremultiplyInto(image.pixels.data(), image.byteSize(), image.pixels.data());
  return impl_->Store(key, std::move(image));
}

RgbaImage PictureLibrary::Draw(std::string_view name, int width, int height) {
  const PictureInfo* info = Find(name);
  if (info == nullptr) {
    impl_->ReportOnce(name, "picture \"" + std::string(name) + "\" is not in the manifest");
    return MakePlaceholder(width, height);
  }
  std::shared_ptr<const std::string> svg = impl_->Source(*info);
  if (!svg) {
    impl_->ReportOnce(name, "picture \"" + info->name + "\": file " +
                                (fs::path(impl_->directory) / info->file).string() +
                                " cannot be read");
    return MakePlaceholder(width, height);
  }
  RgbaImage image;
  std::string error;
  if (!RenderSvg(*svg, width, height, image, error)) {
    impl_->ReportOnce(
        name, "picture \"" + info->name + "\": " + info->file + " cannot be drawn: " + error);
    return MakePlaceholder(width, height);
  }
  return image;
}

std::shared_ptr<const RgbaImage> PictureLibrary::RasterizeAtScale(std::string_view name,
                                                                  float scale) {
  const PictureInfo* info = Find(name);
  int w = info != nullptr ? info->width : 64;
  int h = info != nullptr ? info->height : 64;
  return Rasterize(name, std::max(1, static_cast<int>(std::lround(w * scale))),
                   std::max(1, static_cast<int>(std::lround(h * scale))));
}

std::vector<PictureRequest> PictureLibrary::RequestsAtScale(float scale) const {
  std::vector<PictureRequest> out;
  out.reserve(impl_->pictures.size());
  for (const PictureInfo& info : impl_->pictures) {
    out.push_back({info.name, std::max(1, static_cast<int>(std::lround(info.width * scale))),
                   std::max(1, static_cast<int>(std::lround(info.height * scale)))});
  }
  return out;
}

void PictureLibrary::RasterizeBatch(const std::vector<PictureRequest>& requests, int threads) {
  if (threads <= 0) threads = DefaultThreads();
  threads = std::clamp(threads, 1, std::max(1, static_cast<int>(requests.size())));
  // Biggest first, so that no worker is left with a full-screen picture at the end.
  std::vector<std::size_t> order(requests.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return static_cast<long long>(requests[a].width) * requests[a].height >
           static_cast<long long>(requests[b].width) * requests[b].height;
  });
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < order.size(); i = next++) {
      const PictureRequest& r = requests[order[i]];
      Rasterize(r.name, r.width, r.height, r.premultiplied);
    }
  };
  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(threads - 1));
  for (int t = 1; t < threads; ++t)
    workers.emplace_back(work);
  work();
  for (std::thread& w : workers)
    w.join();
}

void PictureLibrary::StartBackground(std::vector<PictureRequest> requests, int threads) {
  impl_->JoinBackground();
  impl_->backgroundRunning = true;
  impl_->background = std::thread([this, requests = std::move(requests), threads] {
    RasterizeBatch(requests, threads);
    impl_->backgroundRunning = false;
  });
}

bool PictureLibrary::BackgroundDone() const {
  return !impl_->backgroundRunning;
}

void PictureLibrary::WaitBackground() {
  impl_->JoinBackground();
}

std::size_t PictureLibrary::cachedCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->cache.size();
}

std::size_t PictureLibrary::cachedBytes() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->cachedBytes;
}

void PictureLibrary::ClearCache() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->cache.clear();
  impl_->cachedBytes = 0;
}

void PictureLibrary::Forget(std::string_view name, int width, int height, bool premultiplied) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->cache.find(CacheKey(name, width, height, premultiplied));
  if (it == impl_->cache.end()) return;
  impl_->cachedBytes -= std::min(impl_->cachedBytes, it->second->byteSize());
  impl_->cache.erase(it);
}

void PictureLibrary::PremultiplyInto(const std::uint8_t* src, std::size_t bytes,
                                     std::uint8_t* dst) {
  for (std::size_t i = 0; i + 3 < bytes; i += 4) {
    const unsigned a = src[i + 3];
    dst[i] = static_cast<std::uint8_t>((src[i] * a + 127u) / 255u);
    dst[i + 1] = static_cast<std::uint8_t>((src[i + 1] * a + 127u) / 255u);
    dst[i + 2] = static_cast<std::uint8_t>((src[i + 2] * a + 127u) / 255u);
    dst[i + 3] = static_cast<std::uint8_t>(a);
  }
}

RgbaImage PictureLibrary::MakePlaceholder(int width, int height) {
  RgbaImage image;
  image.width = std::max(1, width);
  image.height = std::max(1, height);
  image.placeholder = true;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4u);
  int cell = std::max(4, std::min(image.width, image.height) / 8);
  std::uint8_t* p = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
      *p++ = magenta ? 255 : 24;
      *p++ = 0;
      *p++ = magenta ? 255 : 24;
      *p++ = 255;
    }
  }
  return image;
}

}  // namespace meander
