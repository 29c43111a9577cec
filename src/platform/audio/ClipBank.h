#pragma once
// The samples of the clips an audio device can play, by clip name. Clips are made elsewhere
// (often on a worker thread) and handed over here; the device output looks them up when a
// source plays. A clip that has not arrived yet is simply not there: the output waits for it.
//
// Two kinds of clip: kept ones (Add) stay until replaced; clips made on request (Request, then
// Deliver) stay only while someone wants them, so long clips such as music need not all be in
// memory at once. DropUnwanted lets them go: a clip a player still holds (its shared pointer)
// keeps playing and is freed with the last holder.
// Safe from any thread; a buffer, once added, is never changed.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio/PcmBuffer.h"

namespace meander {

class ClipBank {
 public:
  using Pcm = std::shared_ptr<const PcmBuffer>;
  /// Told the name of a clip that is asked for and not there; runs under the bank's lock on the
  /// asking thread (the main thread, when a source plays), so it only queues the work.
  using Maker = std::function<void(const std::string& name)>;

  /// Adds (or replaces) the samples of clip `name`, kept until replaced. Any thread.
  void Add(std::string name, Pcm pcm);
  /// Hands over clip `name` made because it was asked for; kept while wanted. False, and the
  /// clip is not kept, when the request was withdrawn meanwhile. Any thread.
  bool Deliver(std::string name, Pcm pcm);
  /// The samples of clip `name`, or nullptr when it has not arrived. Any thread.
  Pcm Find(std::string_view name) const;
  /// Asks the maker for clip `name` unless the bank has it or it is asked for already. Any
  /// thread.
  void Request(std::string_view name);
  /// Whether `name` is asked for and not delivered (nor added) yet.
  bool IsRequested(std::string_view name) const;
  /// Drops every delivered clip that nothing outside the bank holds and withdraws every open
  /// request, except those named in `keep`. Returns the number of clips dropped. Call it from
  /// the thread that hands out the clips' holders (the main thread), so the count is exact.
  int DropUnwanted(std::span<const std::string_view> keep);
  /// Who makes requested clips; empty: nobody (requests are only remembered). Any thread.
  void SetMaker(Maker maker);

  std::size_t size() const;
  /// Grows by one with every clip that arrives, so a reader can skip lookups while nothing new
  /// did.
  std::uint64_t version() const { return version_.load(std::memory_order_acquire); }

 private:
  struct Entry {
    Pcm pcm;
    bool kept = true;
  };

  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> clips_;
  std::set<std::string, std::less<>> requested_;
  Maker maker_;
  std::atomic<std::uint64_t> version_{0};
};

}  // namespace meander
