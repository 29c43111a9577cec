// Work posted from other threads runs on the main thread at the start of the next frame, in
// order; pollers run at every frame start and may come and go while polled.

#include <thread>
#include <vector>

#include "support/TestWorld.h"

namespace meander::test {
namespace {

struct CountingPoller : MainThreadPoller {
  std::vector<int>* log = nullptr;
  int id = 0;
  MainThreadQueue* queue = nullptr;
  MainThreadPoller* removeOnPoll = nullptr;
  void Poll() override {
    log->push_back(id);
    if (removeOnPoll) queue->RemovePoller(removeOnPoll);
  }
};

class MainThreadQueueTest : public WorldTest {};

TEST_F(MainThreadQueueTest, PostedWorkRunsInOrderOnTheMainThreadAtTheNextFrame) {
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      world.mainThread().Post([&, i] {
        ran.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
  });
  worker.join();
  EXPECT_TRUE(ran.empty());
  Step();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  for (auto t : threads)
    EXPECT_EQ(t, std::this_thread::get_id());
}

TEST_F(MainThreadQueueTest, PollersRunEveryFrameAndMayRemoveEachOtherWhilePolled) {
  std::vector<int> log;
  CountingPoller a, b, c;
  for (auto [p, id] : {std::pair{&a, 1}, std::pair{&b, 2}, std::pair{&c, 3}}) {
    p->log = &log;
    p->id = id;
    p->queue = &world.mainThread();
    world.mainThread().AddPoller(p);
  }
  Step(2);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 1, 2, 3}));
  log.clear();
  b.removeOnPoll = &a;  // an earlier one: nobody runs twice
  c.removeOnPoll = &c;  // itself
  Step();
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  log.clear();
  b.removeOnPoll = nullptr;
  Step();
  EXPECT_EQ(log, (std::vector<int>{2}));
  world.mainThread().RemovePoller(&b);
}

}  // namespace
}  // namespace meander::test
