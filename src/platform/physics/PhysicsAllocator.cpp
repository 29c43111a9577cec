#include "platform/physics/PhysicsAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <new>

namespace meander {

namespace {

// Every block starts with this, so a free knows where the block came from.
struct alignas(16) Header {
  void* raw;  // what the heap handed out, for large blocks; null for pooled ones
  std::uint32_t sizeClass;
  std::uint32_t unused;
};
static_assert(sizeof(Header) == 16);

constexpr std::size_t kSmallest = 16;
constexpr int kClasses = 13;  // 16 B up to 64 KiB
constexpr std::size_t kLargest = kSmallest << (kClasses - 1);
constexpr std::uint32_t kLarge = 0xffffffffu;
constexpr std::size_t kRoom = 64 * 1024;  // asked of the heap at a time for small blocks

struct FreeBlock {
  FreeBlock* next;
};

class Pool {
 public:
  void* Allocate(std::size_t size, std::size_t alignment) {
    std::lock_guard lock(mutex_);
    ++stats_.served;
    if (size <= kLargest && alignment <= alignof(Header)) {
      const int c = ClassOf(size);
      if (!free_[c]) Refill(c);
      FreeBlock* b = free_[c];
      free_[c] = b->next;
      auto* h = reinterpret_cast<Header*>(b);
      h->raw = nullptr;
      h->sizeClass = static_cast<std::uint32_t>(c);
      return h + 1;
    }
    // Large or over-aligned: straight from the heap, the header just in front of the block.
    ++stats_.heapRequests;
    const std::size_t total = size + alignment + sizeof(Header);
    void* raw = ::operator new (total, std::align_val_t{alignof(Header)});
    stats_.heldBytes += total;
    auto start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(Header);
    start = (start + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
    auto* h = reinterpret_cast<Header*>(start) - 1;
    h->raw = raw;
    h->sizeClass = kLarge;
    h->unused = static_cast<std::uint32_t>(total);
    return reinterpret_cast<void*>(start);
  }

  void Free(void* block) {
    if (!block) return;
    auto* h = static_cast<Header*>(block) - 1;
    std::lock_guard lock(mutex_);
    if (h->sizeClass == kLarge) {
      stats_.heldBytes -= h->unused;
      ::operator delete (h->raw, std::align_val_t{alignof(Header)});
      return;
    }
    auto* b = reinterpret_cast<FreeBlock*>(h);
    b->next = free_[h->sizeClass];
    free_[h->sizeClass] = b;
  }

  PhysicsAllocator::Stats stats() {
    std::lock_guard lock(mutex_);
    return stats_;
  }

 private:
  static int ClassOf(std::size_t size) {
    int c = 0;
    while ((kSmallest << c) < size)
      ++c;
    return c;
  }

  // Carves new room into blocks of class `c`. The room stays with the pool for good.
  void Refill(int c) {
    const std::size_t block = sizeof(Header) + (kSmallest << c);
    const std::size_t room = block > kRoom ? block : kRoom;
    auto* bytes = static_cast<unsigned char*>(::operator new (room, std::align_val_t{16}));
    ++stats_.heapRequests;
    stats_.heldBytes += room;
    for (std::size_t at = 0; at + block <= room; at += block) {
      auto* b = reinterpret_cast<FreeBlock*>(bytes + at);
      b->next = free_[c];
      free_[c] = b;
    }
  }

  std::mutex mutex_;
  std::array<FreeBlock*, kClasses> free_{};
  PhysicsAllocator::Stats stats_;
};

// Never destroyed: Bullet objects held by static objects may be freed after main returns.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

void* BulletAllocate(std::size_t size, int alignment) {
  return ThePool().Allocate(size, static_cast<std::size_t>(alignment));
}

void BulletFree(void* block) {
  ThePool().Free(block);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kInstall = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kInstall = false;
#else
constexpr bool kInstall = true;
#endif
#else
constexpr bool kInstall = true;
#endif

// Before main, so that every Bullet block of the process comes from one allocator.
const bool g_installed = [] {
  if (kInstall) btAlignedAllocSetCustomAligned(BulletAllocate, BulletFree);
  return kInstall;
}();

}  // namespace

bool PhysicsAllocator::installed() {
  return g_installed;
}

PhysicsAllocator::Stats PhysicsAllocator::stats() {
  return ThePool().stats();
}

void* PhysicsAllocator::Allocate(std::size_t size, int alignment) {
  return ThePool().Allocate(size, static_cast<std::size_t>(alignment));
}

void PhysicsAllocator::Free(void* block) {
  ThePool().Free(block);
}

}  // namespace meander
