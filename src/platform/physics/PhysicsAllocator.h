#pragma once
// Where Bullet's memory comes from. Bullet allocates inside a step whenever two bodies first
// come near each other (a collision algorithm and its caches for the pair) and frees it when
// they part, so a game that only drives on would still reach the heap frame after frame. This
// allocator keeps freed blocks by size and hands them out again: once a stage has warmed up,
// Bullet's steps are served without the heap. Blocks are never given back to the system; what
// it holds is the most Bullet ever needed at once in this process.
//
// Installed for the whole process before main (Bullet's allocator is process-wide too), so no
// block is ever freed by another allocator than the one that made it. Sanitizer builds keep
// Bullet's own allocator, so that AddressSanitizer still sees every block. Any thread.

#include <cstddef>

namespace meander {

class PhysicsAllocator {
 public:
  struct Stats {
    long heapRequests = 0;      // times it had to ask the heap (new room, or a large block)
    long served = 0;            // blocks handed out in all
    std::size_t heldBytes = 0;  // room taken from the heap, in use or kept for reuse
  };

  /// True when Bullet allocates through this allocator in this process.
  static bool installed();
  /// Figures since the process started.
  static Stats stats();

  /// Bullet's entry points: `alignment` is a power of two.
  static void* Allocate(std::size_t size, int alignment);
  static void Free(void* block);
};

}  // namespace meander
