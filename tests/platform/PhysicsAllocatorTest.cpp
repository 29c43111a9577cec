#include "platform/physics/PhysicsAllocator.h"

#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace meander {
namespace {

bool AlignedTo(const void* p, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

// Sizes around the edges of the size classes, a large block, and alignments Bullet asks for.
TEST(PhysicsAllocatorTest, BlocksAreAlignedAndKeepTheirBytes) {
  struct Case {
    std::size_t size;
    int alignment;
  };
  const Case cases[] = {{0, 16},     {1, 16},     {16, 16},     {17, 16},  {4096, 16},
                        {65536, 16}, {65537, 16}, {300000, 16}, {100, 64}, {70000, 128}};
  std::vector<void*> blocks;
  for (const Case& c : cases) {
    void* p = PhysicsAllocator::Allocate(c.size, c.alignment);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AlignedTo(p, static_cast<std::size_t>(c.alignment)))
        << c.size << " bytes at " << c.alignment;
    std::memset(p, 0xab, c.size);
    blocks.push_back(p);
  }
  // Writing every block whole must not have touched any other.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
    for (std::size_t k = 0; k < cases[i].size; ++k)
      ASSERT_EQ(bytes[k], 0xab) << "block " << i << " byte " << k;
  }
  for (void* p : blocks)
    PhysicsAllocator::Free(p);
  PhysicsAllocator::Free(nullptr);
}

// Bodies meeting and parting in a long drive: once the room is there, no more heap.
TEST(PhysicsAllocatorTest, FreedBlocksAreReusedWithoutTheHeap) {
  auto churn = [] {
    std::vector<void*> live;
    for (int i = 0; i < 500; ++i)
      live.push_back(PhysicsAllocator::Allocate(static_cast<std::size_t>(24 + i % 700), 16));
    for (void* p : live)
      PhysicsAllocator::Free(p);
  };
  churn();
  const long before = PhysicsAllocator::stats().heapRequests;
  for (int round = 0; round < 20; ++round)
    churn();
  EXPECT_EQ(PhysicsAllocator::stats().heapRequests, before);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(PhysicsAllocatorTest, BulletAllocatesThroughItOutsideSanitizerBuilds) {
  // AddressSanitizer must see Bullet's blocks itself; every other build goes through the pool,
  // and one that does not would reach the heap in quiet frames of play.
  ASSERT_EQ(PhysicsAllocator::installed(), !kAddressSanitizer);
  if (kAddressSanitizer) return;
  const long served = PhysicsAllocator::stats().served;
  void* p = btAlignedAlloc(48, 16);
  EXPECT_EQ(PhysicsAllocator::stats().served, served + 1);
  btAlignedFree(p);
}

}  // namespace
}  // namespace meander
