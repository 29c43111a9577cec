#include "platform/audio/ClipBank.h"

namespace meander {

void ClipBank::Add(std::string name, Pcm pcm) {
  {
    std::lock_guard lock(mutex_);
    clips_[std::move(name)] = std::move(pcm);
  }
  version_.fetch_add(1, std::memory_order_release);
}

ClipBank::Pcm ClipBank::Find(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

std::size_t ClipBank::size() const {
  std::lock_guard lock(mutex_);
  return clips_.size();
}

}  // namespace meander
