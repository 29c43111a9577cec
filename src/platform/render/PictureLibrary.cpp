/*
 * Turns a JSON manifest of pictures into RGBA images at requested pixel sizes, with a checkered
 * placeholder where one cannot be found, read or drawn. Make is the common path: it tries the
 * cache, else Draw gets the file through Impl::Source and rasterizes it. Batches leave their
 * results in that cache for later calls, while a stream stores nothing there and hands each
 * picture over once through TakeDrawn or TakeNamed. Workers share the caches under Impl's mutex
 * and a stream under its own. LoadManifest ends background and stream jobs before it replaces the
 * list they read.
 */
#include "platform/render/PictureLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/render/PictureSource.h"
#include "platform/resources/JsonText.h"
#include "platform/resources/Resources.h"
#include "platform/system/Log.h"

namespace meander {

namespace fs = std::filesystem;

namespace {

// Judges the text of the path alone, without touching the disk. Whole components are compared, so
// "a..b" passes, while "a/../b" is refused even though it would end up inside the folder.
bool SafeRelativeFile(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  for (const auto& part : fs::path(path)) {
    if (part == "..") return false;
  }
  return true;
}

// Gives "logo@64x32" for straight alpha and "logo@64x32p" for premultiplied, so both forms of one
// picture can be cached side by side.
std::string CacheKey(std::string_view name, int width, int height, bool premultiplied = false) {
  std::string key(name);
  key += '@';
  key += std::to_string(width);
  key += 'x';
  key += std::to_string(height);
  if (premultiplied) key += 'p';
  return key;
}

// A set of pictures drawn by a few jobs side by side, biggest first, one picture per step (so a
// queue that runs on the main thread draws a few each frame).
struct Batch {
  explicit Batch(std::vector<PictureRequest> wanted) : requests(std::move(wanted)) {
    order.resize(requests.size());
    for (std::size_t i = 0; i < order.size(); ++i)
      order[i] = i;
    // Biggest first, so that no job is left with a full-screen picture at the end.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
      // Widened before multiplying, because requested sizes are not clamped until Make: 100000 x
      // 100000 would overflow an int.
      return static_cast<long long>(requests[a].width) * requests[a].height >
             static_cast<long long>(requests[b].width) * requests[b].height;
    });
  }

  const std::vector<PictureRequest> requests;
  // Indices into requests in drawing order; sorting these leaves the requests themselves const
  // while several jobs read them.
  std::vector<std::size_t> order;
  // Position in order of the next picture to draw. Each job takes its own by incrementing it, so
  // no lock is needed; it can run past the end.
  std::atomic<std::size_t> next{0};
};

}  // namespace

// A stream's pictures and where each is: waiting for a job, being drawn, drawn and waiting to be
// taken, or taken. Shared by its jobs and the thread that takes the pictures.
struct PictureLibrary::Stream {
  // A picture moves forward through these and never back. One drawn by the taking thread itself
  // goes from Drawing straight to Taken.
  enum class State : std::uint8_t { Waiting, Drawing, Drawn, Taken };

  // The sizes come from the member requests, since the argument has been moved from by then;
  // requests must therefore stay declared before the members that use it.
  explicit Stream(std::vector<PictureRequest> wanted)
      : requests(std::move(wanted)),
        state(requests.size(), State::Waiting),
        images(requests.size()),
        waiting(requests.size()),
        left(requests.size()) {}

  // The first picture no one has begun, from `next` on (those taken out of turn are skipped);
  // lock held.
  bool NextWaiting(std::size_t& i) {
    // Because no picture returns to Waiting, next never has to move back and the whole stream is
    // scanned only once.
    while (next < state.size() && state[next] != State::Waiting)
      ++next;
    if (next == state.size()) return false;
    i = next;
    return true;
  }

  // Marks `i` as begun by the caller; lock held.
  void Begin(std::size_t i) {
    // Must happen under the same lock as the search that found i, or two threads could draw the
    // same picture.
    state[i] = State::Drawing;
    --waiting;
  }

  // Hands the drawn picture `i` over; lock held.
  void HandOver(std::size_t i, DrawnPicture& out) {
    out.request = requests[i];
    out.image = std::move(images[i]);
    // Only a picture a worker finished was added to drawnBytes. One drawn by the taker is still
    // Drawing here and must not be subtracted.
    if (state[i] == State::Drawn) drawnBytes -= std::min(drawnBytes, out.image->byteSize());
    state[i] = State::Taken;
    --left;
  }

  const std::vector<PictureRequest> requests;  // biggest first
  std::vector<State> state;
  std::vector<std::shared_ptr<const RgbaImage>> images;  // the drawn ones until taken
  std::deque<std::size_t> drawn;                         // in the order they were finished
  std::size_t next = 0;
  std::size_t waiting = 0;
  std::size_t left = 0;  // not yet taken
  // Jobs posted that have not yet stopped, and how many may be. The jobs stop while at least
  // `ahead` drawn pictures, holding `aheadBytes` or more, wait to be taken; the taking thread
  // posts them again. The bytes let workers run on through a start-up that takes nothing for a
  // while (the window coming up) without holding the whole set.
  int running = 0;
  // Upper limit for running; FeedStream posts only the difference.
  int threads = 1;
  std::size_t ahead = 1;
  // Both limits must be reached: with ahead at 4 and this at 32000000, eight waiting pictures of
  // 1000000 bytes each do not pause the jobs yet.
  std::size_t aheadBytes = 0;
  std::size_t drawnBytes = 0;

  // Lock held.
  bool Full() const { return drawn.size() >= ahead && drawnBytes >= aheadBytes; }
  // Set when the stream is abandoned; a job checks it before each picture and stops.
  bool dropped = false;
  std::mutex mutex;
  // Signalled after a worker has marked a picture Drawn; TakeDrawn and TakeNamed sleep on it.
  std::condition_variable changed;
};

struct PictureLibrary::Impl {
  Impl(std::unique_ptr<PictureSource> from, JobQueue& queue)
      : source(std::move(from)), jobs(queue) {}

  // Set once at construction and stateless, so workers share it without the lock.
  const std::unique_ptr<PictureSource> source;
  // Guards sources, cache, cachedBytes and reported. The directory, pictures and index are also
  // read without it, by Find for one, so LoadManifest must not run beside other calls that look
  // pictures up.
  mutable std::mutex mutex;
  std::string directory;
  std::vector<PictureInfo> pictures;
  std::unordered_map<std::string, std::size_t> index;
  // File contents by picture name, read once; null when the file could not be read.
  std::unordered_map<std::string, std::shared_ptr<const std::string>> sources;
  std::unordered_map<std::string, std::shared_ptr<const RgbaImage>> cache;
  // Sum of byteSize over the cache; whatever adds or removes an entry must adjust it under the
  // same lock.
  std::size_t cachedBytes = 0;
  // Holds picture names, and cache keys for sizes out of range.
  std::set<std::string, std::less<>> reported;

  JobQueue& jobs;
  // The background batch's jobs; touched only by the thread that starts and waits for it.
  std::vector<JobQueue::Ticket> background;
  // The stream and its jobs; touched only by the thread that takes its pictures.
  std::shared_ptr<Stream> stream;
  std::vector<JobQueue::Ticket> streamJobs;

  // One error line per picture, however often it is asked for.
  void ReportOnce(std::string_view name, const std::string& text) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      // The insertion itself is the test, so of several threads reporting the same fault just one
      // goes on to log it, after the lock is released.
      if (!reported.emplace(name).second) return;
    }
    Log::Error(text);
  }

  // The first image stored under a key wins. Two threads may draw the same picture at once; the
  // later one's copy is discarded and both get the same shared image.
  std::shared_ptr<const RgbaImage> Store(const std::string& key, RgbaImage image) {
    std::lock_guard<std::mutex> lock(mutex);
    auto [it, inserted] = cache.emplace(key, nullptr);
    if (inserted) {
      cachedBytes += image.byteSize();
      it->second = std::make_shared<const RgbaImage>(std::move(image));
    }
    return it->second;
  }

  // A failed read is remembered as null as well, so a missing file is not tried again until
  // LoadManifest empties sources.
  std::shared_ptr<const std::string> Source(const PictureInfo& info) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      auto it = sources.find(info.name);
      if (it != sources.end()) return it->second;
    }
    // Read without the lock so that other workers are not held up by the disk. Two threads may
    // read the same file, and the emplace below keeps the first result.
    std::shared_ptr<const std::string> text;
    fs::path file = fs::path(directory) / info.file;
    std::error_code ec;
    // The size is checked before reading, so an oversized file is never loaded into memory; it
    // counts as unreadable.
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) <= source->maxFileBytes() && !ec) {
      std::ifstream in(file, std::ios::binary);
      if (in) {
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.bad()) text = std::make_shared<const std::string>(std::move(bytes));
      }
    }
    std::lock_guard<std::mutex> lock(mutex);
    return sources.emplace(info.name, text).first->second;
  }

  // Waits for the batch to finish instead of cancelling it, so its pictures do reach the cache.
  void JoinBackground() {
    for (JobQueue::Ticket t : background)
      jobs.Wait(t);
    background.clear();
  }

  void DropStream() {
    if (stream) {
      std::lock_guard<std::mutex> lock(stream->mutex);
      // Set before cancelling, so a job between two pictures takes no new one. The lock is
      // released first because a step under way needs it to finish.
      stream->dropped = true;
    }
    for (JobQueue::Ticket t : streamJobs)
      jobs.Cancel(t);
    streamJobs.clear();
    // Jobs hold their own reference to the stream, so letting go here does not destroy it under
    // them.
    stream.reset();
  }
};

PictureLibrary::PictureLibrary() : PictureLibrary(MakeDefaultPictureSource()) {}

PictureLibrary::PictureLibrary(JobQueue& jobs) : PictureLibrary(MakeDefaultPictureSource(), jobs) {}

PictureLibrary::PictureLibrary(std::unique_ptr<PictureSource> source, JobQueue& jobs)
    : impl_(std::make_unique<Impl>(std::move(source), jobs)) {}

// The posted jobs use this object, so they have to be ended before impl_ is destroyed.
PictureLibrary::~PictureLibrary() {
  // Pictures nobody will look at are not drawn; a step under way finishes first.
  for (JobQueue::Ticket t : impl_->background)
    impl_->jobs.Cancel(t);
  impl_->DropStream();
}

bool PictureLibrary::Load() {
  std::optional<std::string> text = Resources::LoadText(kManifestPath);
  std::string directory = (fs::path(Resources::contentDir()) / kDirectory).string();
  if (!text) {
    // An empty manifest still replaces the old list and clears the caches. It counts as well
    // formed, so the error below is the one logged.
    LoadManifest("{}", directory);
    Log::Error("picture manifest " + Resources::FilePath(kManifestPath) +
               " cannot be read; every picture will be a placeholder");
    return false;
  }
  return LoadManifest(*text, std::move(directory));
}

// Builds the new list in locals and swaps it in at the end under the lock. The result tells
// whether the document as a whole was usable; a rejected entry is logged and skipped without
// making it false.
bool PictureLibrary::LoadManifest(std::string_view json, std::string directory) {
  // Jobs read the picture list without a lock, so they must have ended before it is replaced.
  impl_->JoinBackground();
  impl_->DropStream();
  std::vector<PictureInfo> pictures;
  std::unordered_map<std::string, std::size_t> index;
  nlohmann::json root;
  bool ok = JsonText::Parse(json, root) && root.is_object();
  const nlohmann::json* list = ok ? JsonText::Array(root, "pictures") : nullptr;
  // A bare {} passes as a manifest without pictures, but an object with other keys and no
  // "pictures" array is malformed.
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
        // Fractions are rounded before the range check: 63.6 becomes 64, and 0.4 becomes 0 and is
        // refused.
        info.width = static_cast<int>(std::lround((*size)[0].get<double>()));
        info.height = static_cast<int>(std::lround((*size)[1].get<double>()));
      }
      info.preload = JsonText::Bool(entry, "preload", true);
      const nlohmann::json* slice = JsonText::Array(entry, "slice");
      bool sliceOk = true;
      if (slice != nullptr) {
        float v[4] = {0, 0, 0, 0};
        sliceOk = slice->size() == 4;
        // Stops at the first bad value, and does not run at all when the count is not four, so no
        // element past the end is read.
        for (std::size_t i = 0; sliceOk && i < 4; ++i) {
          sliceOk = (*slice)[i].is_number() && (*slice)[i].get<double>() >= 0.0;
          if (sliceOk) v[i] = (*slice)[i].get<float>();
        }
        // Opposite insets must leave some middle to stretch: on a width of 64, 32 and 31 pass, but
        // 32 and 32 are refused.
        sliceOk = sliceOk && v[0] + v[2] < static_cast<float>(info.width) &&
                  v[1] + v[3] < static_cast<float>(info.height);
        if (sliceOk) info.slice = PictureInsets{v[0], v[1], v[2], v[3]};
      }
      std::string problem;
      // Just the first problem found is reported. Duplicates are looked up among accepted entries,
      // so a faulty entry does not block a later good one of the same name.
      if (info.name.empty()) {
        problem = "has no name";
      } else if (!SafeRelativeFile(info.file) ||
                 fs::path(info.file).extension() != impl_->source->extension()) {
        problem = "needs an " + std::string(impl_->source->extension()) +
                  " file inside the pictures folder";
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
      // The name is copied and the position taken before the next line moves info away and
      // lengthens the list.
      index.emplace(info.name, pictures.size());
      pictures.push_back(std::move(info));
    }
  }
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->directory = std::move(directory);
  impl_->pictures = std::move(pictures);
  impl_->index = std::move(index);
  // Cache keys hold only name and size, so entries left from the previous manifest would be served
  // for new pictures of the same name.
  impl_->sources.clear();
  impl_->cache.clear();
  impl_->cachedBytes = 0;
  impl_->reported.clear();
  return ok;
}

// The pointer leads into the picture list and is valid until the next LoadManifest.
const PictureInfo* PictureLibrary::Find(std::string_view name) const {
  auto it = impl_->index.find(std::string(name));
  return it == impl_->index.end() ? nullptr : &impl_->pictures[it->second];
}

const std::vector<PictureInfo>& PictureLibrary::pictures() const {
  return impl_->pictures;
}

std::shared_ptr<const RgbaImage> PictureLibrary::Rasterize(std::string_view name, int width,
                                                           int height, bool premultiplied) {
  return Make(name, width, height, premultiplied, true);
}

// The lookup happens whatever keep says; keep decides only whether a newly made image is stored.
// The result is never null, as failures end in a placeholder.
std::shared_ptr<const RgbaImage> PictureLibrary::Make(std::string_view name, int width, int height,
                                                      bool premultiplied, bool keep) {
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
      // With the straight version at hand, premultiplying a copy of it spares a second drawing.
      auto s = impl_->cache.find(CacheKey(name, width, height));
      if (s != impl_->cache.end()) straight = s->second;
    }
  }
  RgbaImage image = straight ? *straight : Draw(name, width, height);
  // Works in place on this call's own copy, so a cached straight image stays as it was.
  if (premultiplied) PremultiplyInto(image.pixels.data(), image.byteSize(), image.pixels.data());
  if (!keep) return std::make_shared<const RgbaImage>(std::move(image));
  return impl_->Store(key, std::move(image));
}

// Any failure yields a placeholder of the size asked for, and Make may cache it like a real
// picture. Faults are keyed by name, so the first one found for a picture is the only one logged
// here.
RgbaImage PictureLibrary::Draw(std::string_view name, int width, int height) {
  const PictureInfo* info = Find(name);
  if (info == nullptr) {
    impl_->ReportOnce(name, "picture \"" + std::string(name) + "\" is not in the manifest");
    return MakePlaceholder(width, height);
  }
  std::shared_ptr<const std::string> file = impl_->Source(*info);
  if (!file) {
    impl_->ReportOnce(name, "picture \"" + info->name + "\": file " +
                                (fs::path(impl_->directory) / info->file).string() +
                                " cannot be read");
    return MakePlaceholder(width, height);
  }
  RgbaImage image;
  std::string error;
  if (!impl_->source->Draw(*file, width, height, image, error)) {
    impl_->ReportOnce(
        name, "picture \"" + info->name + "\": " + info->file + " cannot be drawn: " + error);
    return MakePlaceholder(width, height);
  }
  return image;
}

// An unlisted name is taken as 64 x 64 so that its placeholder has a sensible size. A side never
// rounds away: 1 pixel at scale 0.25 gives 0 and is raised to 1.
std::shared_ptr<const RgbaImage> PictureLibrary::RasterizeAtScale(std::string_view name,
                                                                  float scale) {
  const PictureInfo* info = Find(name);
  int w = info != nullptr ? info->width : 64;
  int h = info != nullptr ? info->height : 64;
  return Rasterize(name, std::max(1, static_cast<int>(std::lround(w * scale))),
                   std::max(1, static_cast<int>(std::lround(h * scale))));
}

// Lists every picture in manifest order, whatever its preload flag; a caller that wants only some
// must filter.
std::vector<PictureRequest> PictureLibrary::RequestsAtScale(float scale) const {
  std::vector<PictureRequest> out;
  out.reserve(impl_->pictures.size());
  for (const PictureInfo& info : impl_->pictures) {
    out.push_back({info.name, std::max(1, static_cast<int>(std::lround(info.width * scale))),
                   std::max(1, static_cast<int>(std::lround(info.height * scale)))});
  }
  return out;
}

std::vector<JobQueue::Ticket> PictureLibrary::PostBatch(std::vector<PictureRequest> requests,
                                                        int threads) {
  if (threads <= 0) threads = JobQueue::DefaultWorkers();
  // No more jobs than pictures: 8 threads for 3 requests become 3. The inner max keeps the clamp's
  // bounds in order when the list is empty.
  threads = std::clamp(threads, 1, std::max(1, static_cast<int>(requests.size())));
  auto batch = std::make_shared<Batch>(std::move(requests));
  std::vector<JobQueue::Ticket> tickets;
  if (batch->order.empty()) return tickets;
  tickets.reserve(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) {
    // Each job shares ownership of the batch, which therefore lasts until the last of them is
    // gone.
    tickets.push_back(impl_->jobs.Post([this, batch] {
      const std::size_t i = batch->next++;
      // Another job may have taken the last picture since this one was posted or last checked.
      if (i >= batch->order.size()) return false;
      const PictureRequest& r = batch->requests[batch->order[i]];
      Rasterize(r.name, r.width, r.height, r.premultiplied);
      // True asks for another step; checking here spares a step that would find nothing.
      return batch->next.load() < batch->order.size();
    }));
  }
  return tickets;
}

// Blocks until all are drawn. The results are left in the cache, to be fetched by Rasterize with
// the same size and alpha form.
void PictureLibrary::RasterizeBatch(const std::vector<PictureRequest>& requests, int threads) {
  // Where the queue runs on the main thread, the wait draws them here.
  for (JobQueue::Ticket t : PostBatch(requests, threads))
    impl_->jobs.Wait(t);
}

// Waits for an earlier batch first, so this can block when one is still running.
void PictureLibrary::StartBackground(std::vector<PictureRequest> requests, int threads) {
  impl_->JoinBackground();
  impl_->background = PostBatch(std::move(requests), threads);
}

// Also true when no batch was started or the last one has been waited for, since the ticket list
// is then empty.
bool PictureLibrary::BackgroundDone() const {
  return std::all_of(impl_->background.begin(), impl_->background.end(),
                     [this](JobQueue::Ticket t) { return impl_->jobs.Done(t); });
}

void PictureLibrary::WaitBackground() {
  impl_->JoinBackground();
}

void PictureLibrary::StartStream(std::vector<PictureRequest> requests, int threads,
                                 std::size_t aheadBytes) {
  // Pictures of an earlier stream that were not taken are lost.
  impl_->DropStream();
  // Biggest first, so that no job is left with a full-screen picture at the end.
  std::stable_sort(requests.begin(), requests.end(),
                   [](const PictureRequest& a, const PictureRequest& b) {
                     return static_cast<long long>(a.width) * a.height >
                            static_cast<long long>(b.width) * b.height;
                   });
  if (threads <= 0) threads = JobQueue::DefaultWorkers();
  threads = std::clamp(threads, 1, std::max(1, static_cast<int>(requests.size())));
  auto stream = std::make_shared<Stream>(std::move(requests));
  stream->threads = threads;
  // As many waiting as there are jobs keeps them all busy while the taker uploads one.
  stream->ahead = static_cast<std::size_t>(threads);
  stream->aheadBytes = aheadBytes;
  impl_->stream = std::move(stream);
  FeedStream();
}

// Posts as many jobs as the stream has room for. It locks the stream's mutex itself, so callers
// must have released it.
void PictureLibrary::FeedStream() {
  std::shared_ptr<Stream> stream = impl_->stream;
  if (!stream) return;
  int add = 0;
  bool over = false;
  {
    std::lock_guard<std::mutex> lock(stream->mutex);
    over = stream->left == 0;
    if (!stream->Full()) {
      // With 4 threads, 1 running and 2 pictures waiting, 2 jobs are added: there is room for 3
      // but work for only 2.
      add = std::min(stream->threads - stream->running, static_cast<int>(stream->waiting));
      add = std::max(0, add);
    }
    // Counted at posting, before the jobs start, so that a further call does not post them twice;
    // each job takes itself off when it stops.
    stream->running += add;
  }
  if (over) {
    // Every picture taken: jobs still queued would only find nothing to draw.
    for (JobQueue::Ticket t : impl_->streamJobs)
      impl_->jobs.Cancel(t);
    impl_->streamJobs.clear();
    return;
  }
  // Tickets of finished jobs are removed, or the list would grow with each pause and restart.
  std::erase_if(impl_->streamJobs, [this](JobQueue::Ticket t) { return impl_->jobs.Done(t); });
  for (int n = 0; n < add; ++n) {
    impl_->streamJobs.push_back(impl_->jobs.Post([this, stream] {
      std::size_t i = 0;
      {
        std::lock_guard<std::mutex> lock(stream->mutex);
        // Checking and claiming share one lock, while the drawing below runs without it so that
        // other jobs and the taker can go on.
        if (stream->dropped || stream->Full() || !stream->NextWaiting(i)) {
          --stream->running;
          return false;
        }
        stream->Begin(i);
      }
      const PictureRequest& r = stream->requests[i];
      // Not kept in the cache: the stream holds the image until it is taken, and afterwards only
      // the taker does.
      std::shared_ptr<const RgbaImage> image =
          Make(r.name, r.width, r.height, r.premultiplied, false);
      {
        std::lock_guard<std::mutex> lock(stream->mutex);
        stream->images[i] = std::move(image);
        stream->drawnBytes += stream->images[i]->byteSize();
        stream->state[i] = Stream::State::Drawn;
        stream->drawn.push_back(i);
      }
      stream->changed.notify_all();
      return true;
    }));
  }
}

// With wait off, it returns false when nothing is drawn yet, which does not mean the stream is
// over; StreamDone tells that. With wait on, false means there is no stream or all its pictures
// are taken.
bool PictureLibrary::TakeDrawn(DrawnPicture& out, bool wait) {
  std::shared_ptr<Stream> stream = impl_->stream;
  if (!stream) return false;
  std::unique_lock<std::mutex> lock(stream->mutex);
  for (;;) {
    if (!stream->drawn.empty()) {
      const std::size_t i = stream->drawn.front();
      stream->drawn.pop_front();
      stream->HandOver(i, out);
      // FeedStream locks the same mutex, which is not recursive, so keeping it here would
      // deadlock.
      lock.unlock();
      FeedStream();  // room again for a paused job
      return true;
    }
    if (!wait) return false;
    std::size_t i = 0;
    // The caller draws a waiting picture itself instead of idling. With a queue that runs on this
    // thread, sleeping here would never end.
    if (stream->NextWaiting(i)) {
      DrawHereAndHandOver(*stream, lock, i, out);
      return true;
    }
    if (stream->left == 0) return false;
    // The rest are under way on workers (a queue on this thread has none under way now).
    stream->changed.wait(lock);
  }
}

// Expects the lock held and returns with it released. The drawing runs unlocked, and i stays
// reserved meanwhile because Begin has marked it.
void PictureLibrary::DrawHereAndHandOver(Stream& stream, std::unique_lock<std::mutex>& lock,
                                         std::size_t i, DrawnPicture& out) {
  stream.Begin(i);
  lock.unlock();
  const PictureRequest& r = stream.requests[i];
  std::shared_ptr<const RgbaImage> image = Make(r.name, r.width, r.height, r.premultiplied, false);
  lock.lock();
  stream.images[i] = std::move(image);
  stream.HandOver(i, out);
  lock.unlock();
  FeedStream();
}

// When a name was requested at several sizes, this takes the biggest one not yet taken, as the
// requests are sorted that way.
bool PictureLibrary::TakeNamed(std::string_view name, DrawnPicture& out) {
  std::shared_ptr<Stream> stream = impl_->stream;
  if (!stream) return false;
  std::unique_lock<std::mutex> lock(stream->mutex);
  std::size_t i = 0;
  while (i < stream->requests.size() &&
         (stream->state[i] == Stream::State::Taken || stream->requests[i].name != name))
    ++i;
  if (i == stream->requests.size()) return false;
  if (stream->state[i] == Stream::State::Waiting) {
    DrawHereAndHandOver(*stream, lock, i, out);
    return true;
  }
  // The picture is either being drawn by a worker or drawn already, in which case this returns at
  // once.
  stream->changed.wait(lock, [&] { return stream->state[i] == Stream::State::Drawn; });
  // Taken out of turn, so its index must leave the queue or TakeDrawn would hand it over a second
  // time.
  std::erase(stream->drawn, i);
  stream->HandOver(i, out);
  lock.unlock();
  FeedStream();
  return true;
}

bool PictureLibrary::StreamDone() const {
  std::shared_ptr<Stream> stream = impl_->stream;
  if (!stream) return true;
  std::lock_guard<std::mutex> lock(stream->mutex);
  // Done means taken, not merely drawn: finished pictures still waiting keep this false.
  return stream->left == 0;
}

JobQueue& PictureLibrary::jobs() const {
  return impl_->jobs;
}

std::size_t PictureLibrary::cachedCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->cache.size();
}

std::size_t PictureLibrary::cachedBytes() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->cachedBytes;
}

// File contents and the record of reported faults stay, so redrawing needs no disk access and
// repeats no messages. Images that callers still hold live on.
void PictureLibrary::ClearCache() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->cache.clear();
  impl_->cachedBytes = 0;
}

// Drops just this size and alpha form; the picture's other cached versions remain.
void PictureLibrary::Forget(std::string_view name, int width, int height, bool premultiplied) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->cache.find(CacheKey(name, width, height, premultiplied));
  if (it == impl_->cache.end()) return;
  // The min keeps the unsigned total from wrapping below zero.
  impl_->cachedBytes -= std::min(impl_->cachedBytes, it->second->byteSize());
  impl_->cache.erase(it);
}

// Source and destination may be the same buffer, as in Make: each byte is read before it is
// overwritten, and alpha is written last. Trailing bytes short of a full pixel are left alone.
void PictureLibrary::PremultiplyInto(const std::uint8_t* src, std::size_t bytes,
                                     std::uint8_t* dst) {
  for (std::size_t i = 0; i + 3 < bytes; i += 4) {
    const unsigned a = src[i + 3];
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255
    // leaves the colour unchanged and alpha 0 gives 0.
    dst[i] = static_cast<std::uint8_t>((src[i] * a + 127u) / 255u);
    dst[i + 1] = static_cast<std::uint8_t>((src[i + 1] * a + 127u) / 255u);
    dst[i + 2] = static_cast<std::uint8_t>((src[i + 2] * a + 127u) / 255u);
    dst[i + 3] = static_cast<std::uint8_t>(a);
  }
}

// Fully opaque, so premultiplying it changes nothing. The placeholder flag lets a caller tell it
// from a real picture.
RgbaImage PictureLibrary::MakePlaceholder(int width, int height) {
  RgbaImage image;
  image.width = std::max(1, width);
  image.height = std::max(1, height);
  image.placeholder = true;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4u);
  // About eight squares along the shorter side, none under 4 pixels: 64 x 128 gets squares of 8,
  // and 16 x 16 gets squares of 4.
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
