#pragma once
// The samples of the clips an audio device can play, by clip name. Clips are made elsewhere
// (often on a worker thread) and handed over here; the device output looks them up when a
// source plays. A clip that has not arrived yet is simply not there: the output waits for it.
// Safe from any thread; a buffer, once added, is never changed.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/audio/PcmBuffer.h"

namespace meander {

class ClipBank {
 public:
  using Pcm = std::shared_ptr<const PcmBuffer>;

  /// Adds (or replaces) the samples of clip `name`. Any thread.
  void Add(std::string name, Pcm pcm);
  /// The samples of clip `name`, or nullptr when it has not arrived. Any thread.
  Pcm Find(std::string_view name) const;
  std::size_t size() const;
  /// Grows by one with every Add, so a reader can skip lookups while nothing new arrived.
  std::uint64_t version() const { return version_.load(std::memory_order_acquire); }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Pcm, std::less<>> clips_;
  std::atomic<std::uint64_t> version_{0};
};

}  // namespace meander
