/*
 * Holds samples by clip name and the set of names asked for, both guarded by one mutex. Request
 * records a name and calls the maker, Deliver takes samples only while that name is still
 * recorded, and Add takes them regardless. The version rises only after the clip is stored, so a
 * reader that sees the new number can find the clip unless it was dropped since.
 */
#include "platform/audio/ClipBank.h"

#include <algorithm>

namespace meander {

void ClipBank::Add(std::string name, Pcm pcm) {
  {
    std::lock_guard lock(mutex_);
    // Closing the request here makes a later Deliver of this name return false, so it cannot
    // replace the kept clip.
    if (auto it = requested_.find(name); it != requested_.end()) requested_.erase(it);
    clips_[std::move(name)] = Entry{std::move(pcm), /*kept=*/true};
  }
  version_.fetch_add(1, std::memory_order_release);
}

bool ClipBank::Deliver(std::string name, Pcm pcm) {
  {
    std::lock_guard lock(mutex_);
    auto it = requested_.find(name);
    if (it == requested_.end()) return false;
    requested_.erase(it);
    clips_[std::move(name)] = Entry{std::move(pcm), /*kept=*/false};
  }
  version_.fetch_add(1, std::memory_order_release);
  return true;
}

ClipBank::Pcm ClipBank::Find(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second.pcm;
}

void ClipBank::Request(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (clips_.find(name) != clips_.end() || requested_.find(name) != requested_.end()) return;
  const std::string& asked = *requested_.emplace(name).first;
  // The maker must not call back into the bank from here: the mutex is held and not recursive.
  if (maker_) maker_(asked);
}

bool ClipBank::IsRequested(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return requested_.find(name) != requested_.end();
}

int ClipBank::DropUnwanted(std::span<const std::string_view> keep) {
  auto kept = [&](std::string_view name) {
    return std::find(keep.begin(), keep.end(), name) != keep.end();
  };
  int dropped = 0;
  std::lock_guard lock(mutex_);
  for (auto it = clips_.begin(); it != clips_.end();) {
    // A use count of 1 is the bank's own pointer.
    if (!it->second.kept && it->second.pcm.use_count() <= 1 && !kept(it->first)) {
      it = clips_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  for (auto it = requested_.begin(); it != requested_.end();) {
    it = kept(*it) ? std::next(it) : requested_.erase(it);
  }
  return dropped;
}

void ClipBank::SetMaker(Maker maker) {
  std::lock_guard lock(mutex_);
  maker_ = std::move(maker);
}

std::size_t ClipBank::size() const {
  std::lock_guard lock(mutex_);
  return clips_.size();
}

}  // namespace meander
