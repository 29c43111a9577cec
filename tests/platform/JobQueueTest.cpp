// The job queue in both of its modes: jobs run, lanes keep their order, a delayed job waits its
// time, a long job spread over steps goes one budget at a time, a wait never hangs, and a queue
// destroyed with work left neither hangs nor runs it afterwards.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/JobQueue.h"

namespace meander::test {
namespace {

using namespace std::chrono_literals;
using Mode = JobQueue::Mode;

// Runs the same expectations with worker threads and with a queue that works only inside Pump and
// Wait. A job is posted, alone or in a lane, and its ticket is then waited for, cancelled or asked
// whether it is done. The queue is a member and outlives the locals of a test body, so a test
// whose jobs capture locals by reference must finish or cancel them before it returns.
// Expectations about what has not run yet are often limited to the main-thread mode, where no
// worker can get ahead of the test.
class JobQueueTest : public ::testing::TestWithParam<Mode> {
 protected:
  // Threaded: the jobs run without help. MainThread: only pumps and waits run them.
  bool threaded() const { return GetParam() == Mode::Threaded; }
  JobQueue queue{GetParam(), 3};
};

INSTANTIATE_TEST_SUITE_P(BothModes, JobQueueTest,
                         ::testing::Values(Mode::Threaded, Mode::MainThread),
                         [](const ::testing::TestParamInfo<Mode>& param) {
                           // These become part of the test names, where GoogleTest takes letters,
                           // digits and underscores, so the option spelling with a dash would not
                           // do.
                           return param.param == Mode::Threaded ? "Threaded" : "MainThread";
                         });

TEST_P(JobQueueTest, JobsRunAndAWaitReturnsOnceTheyAreDone) {
  std::atomic<int> ran{0};
  std::vector<JobQueue::Ticket> tickets;
  for (int i = 0; i < 5; ++i)
    tickets.push_back(queue.PostOnce([&] { ++ran; }));
  // Not checked with workers, which may have run some of the jobs by now.
  if (!threaded()) {
    EXPECT_EQ(ran.load(), 0) << "nothing runs before a pump or a wait";
    EXPECT_EQ(queue.pending(), 5u);
  }
  // Each ticket is waited for, since jobs outside a lane have no promised order and the last one
  // may finish first.
  for (JobQueue::Ticket t : tickets)
    queue.Wait(t);
  EXPECT_EQ(ran.load(), 5);
  for (JobQueue::Ticket t : tickets)
    EXPECT_TRUE(queue.Done(t));
  EXPECT_EQ(queue.pending(), 0u);
  // Ticket 0 stands for no job and counts as done, so a ticket variable that starts at 0 can be
  // waited for without a check.
  EXPECT_TRUE(queue.Done(0));
  queue.Wait(0);  // names no job: returns at once
}

TEST_P(JobQueueTest, ALaneRunsItsJobsOneAtATimeInTheOrderPosted) {
  const JobQueue::Lane lane = queue.NewLane();
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  for (int i = 0; i < 40; ++i) {
    // The index is captured by value: the loop changes it, and it is gone by the time late jobs
    // run.
    queue.PostOnce(
        [&, i] {
          // fetch_add returns the value before the addition, so anything but 0 means another job
          // of the lane is still inside.
          if (inside.fetch_add(1) != 0) overlapped = true;
          {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
          }
          // Gives other workers a chance to enter while this job is inside, so that an overlap
          // would show.
          std::this_thread::yield();
          inside.fetch_sub(1);
        },
        lane);
  }
  queue.WaitLane(lane);
  EXPECT_FALSE(overlapped.load());
  ASSERT_EQ(order.size(), 40u);
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST_P(JobQueueTest, WaitingForALaterJobOfALaneRunsTheOnesAheadOfItFirst) {
  const JobQueue::Lane lane = queue.NewLane();
  std::vector<int> order;
  std::mutex mutex;
  auto note = [&](int i) {
    std::lock_guard<std::mutex> lock(mutex);
    order.push_back(i);
  };
  queue.PostOnce([&] { note(1); }, lane);
  queue.PostOnce([&] { note(2); }, lane);
  const JobQueue::Ticket last = queue.PostOnce([&] { note(3); }, lane);
  // Waits for the last ticket alone; the two jobs ahead of it must come along because they share
  // its lane.
  queue.Wait(last);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_P(JobQueueTest, ADelayedJobDoesNotRunBeforeItsTime) {
  std::atomic<bool> ran{false};
  const auto due = JobQueue::Clock::now() + 150ms;
  JobQueue::Clock::time_point ranAt;
  const JobQueue::Ticket t = queue.PostOnce(
      [&] {
        // Written before the job ends and read after a Wait or a Pump on the test's thread, so it
        // needs no atomic.
        ranAt = JobQueue::Clock::now();
        ran = true;
      },
      0, due);
  // A job posted after it, with no delay, goes first.
  std::atomic<bool> quick{false};
  const JobQueue::Ticket q = queue.PostOnce([&] { quick = true; });
  if (!threaded()) {
    // The budget is longer than the 150 ms delay, yet the count is 1: Pump returns when nothing is
    // due instead of sleeping until the next job.
    EXPECT_EQ(queue.Pump(1s), 1u) << "only the job that is due";
  }
  queue.Wait(q);
  EXPECT_TRUE(quick.load());
  EXPECT_FALSE(ran.load());
  // The modes part here because a Wait in main-thread mode runs a delayed job early. Only pumping
  // shows that the delay is kept.
  if (threaded()) {
    queue.Wait(t);
    EXPECT_GE(ranAt, due);
  } else {
    while (JobQueue::Clock::now() < due) {
      EXPECT_EQ(queue.Pump(0ms), 0u);
      EXPECT_FALSE(ran.load());
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(queue.Pump(0ms), 1u);
    EXPECT_TRUE(ran.load());
    EXPECT_GE(ranAt, due);
  }
}

TEST_P(JobQueueTest, ADelayedJobHoldsBackTheLaterJobsOfItsLane) {
  const JobQueue::Lane lane = queue.NewLane();
  std::vector<int> order;
  std::mutex mutex;
  auto note = [&](int i) {
    std::lock_guard<std::mutex> lock(mutex);
    order.push_back(i);
  };
  queue.PostOnce([&] { note(1); }, lane, JobQueue::Clock::now() + 80ms);
  const JobQueue::Ticket second = queue.PostOnce([&] { note(2); }, lane);
  if (!threaded()) {
    // The second job has no delay of its own but sits behind one that has, so nothing in the lane
    // is due.
    EXPECT_EQ(queue.Pump(1s), 0u);
  }
  std::this_thread::sleep_for(20ms);
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(order.empty());
  }
  // With workers this lasts until the first job's 80 ms are over. In main-thread mode the wait
  // runs both at once, still in lane order.
  queue.Wait(second);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(JobQueueMainThreadTest, ALongJobGoesOneStepPerPumpWhenTheBudgetIsSpent) {
  JobQueue queue(Mode::MainThread);
  int steps = 0;
  // A job made with Post runs again as long as it returns true. Here steps 1 to 4 return true and
  // step 5 returns false, which ends it.
  const JobQueue::Ticket t = queue.Post([&] { return ++steps < 5; });
  int other = 0;
  queue.PostOnce([&] { ++other; });
  // A spent budget still runs one step, and never a second.
  struct Case {
    int stepsAfter;
    int otherAfter;
  };
  // The long job keeps its place at the front between pumps, so the other job stays at 0 until all
  // five steps are through.
  const Case cases[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(queue.Pump(0ms), 1u);
    EXPECT_EQ(steps, c.stepsAfter);
    EXPECT_EQ(other, c.otherAfter);
  }
  EXPECT_TRUE(queue.Done(t));
  EXPECT_EQ(queue.Pump(0ms), 1u);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(queue.Pump(0ms), 0u);
}

TEST(JobQueueMainThreadTest, ABudgetLeftRunsStepsUntilNothingIsDue) {
  JobQueue queue(Mode::MainThread);
  int steps = 0;
  queue.Post([&] { return ++steps < 5; });
  queue.PostOnce([] {});
  // Pump counts steps, not jobs: five for the long job and one for the short one make 6. It comes
  // back long before the 10 s are used up.
  EXPECT_EQ(queue.Pump(10s), 6u);
  EXPECT_EQ(queue.pending(), 0u);
}

TEST(JobQueueMainThreadTest, WorkRunsOnTheThreadThatPumpsOrWaits) {
  JobQueue queue(Mode::MainThread);
  std::thread::id pumped, waited;
  queue.PostOnce([&] { pumped = std::this_thread::get_id(); });
  queue.Pump();
  std::thread other([&] {
    const JobQueue::Ticket t = queue.PostOnce([&] { waited = std::this_thread::get_id(); });
    // In this mode the waiting thread does the work itself, so the job runs on the second thread
    // and not on the one that owns the queue.
    queue.Wait(t);
  });
  other.join();
  EXPECT_EQ(pumped, std::this_thread::get_id());
  EXPECT_NE(waited, std::this_thread::get_id());
  // A default id belongs to no thread; without this check a job that did not run would pass the
  // line above.
  EXPECT_NE(waited, std::thread::id{});
}

TEST(JobQueueThreadedTest, JobsRunOnTheWorkersEvenWhileTheMainThreadWaits) {
  // What a job may touch depends on where it runs: a wait must not pull it onto its own thread.
  JobQueue queue(Mode::Threaded, 2);
  const JobQueue::Lane lane = queue.NewLane();
  std::mutex mutex;
  std::vector<std::thread::id> threads;
  for (int i = 0; i < 50; ++i) {
    // Odd rounds use the lane and even ones none, and each job is waited for at once, so both
    // kinds get the chance to be pulled onto the waiting thread.
    const JobQueue::Ticket t = queue.PostOnce(
        [&] {
          std::lock_guard<std::mutex> lock(mutex);
          threads.push_back(std::this_thread::get_id());
        },
        i % 2 ? lane : 0);
    queue.Wait(t);
  }
  ASSERT_EQ(threads.size(), 50u);
  for (std::thread::id id : threads)
    EXPECT_NE(id, std::this_thread::get_id());
}

TEST(JobQueueMainThreadTest, AWaitForADelayedJobRunsItAtOnce) {
  JobQueue queue(Mode::MainThread);
  bool ran = false;
  // An hour away, so a wait that sat out the delay would hang the test.
  const JobQueue::Ticket t =
      queue.PostOnce([&] { ran = true; }, 0, JobQueue::Clock::now() + std::chrono::hours(1));
  queue.Wait(t);
  EXPECT_TRUE(ran);
}

TEST(JobQueueMainThreadTest, AJobWaitingForItselfReturnsInsteadOfHanging) {
  JobQueue queue(Mode::MainThread);
  JobQueue::Ticket self = 0;
  int steps = 0;
  // The job captures the ticket by reference because Post returns it only afterwards. Nothing runs
  // before the pump in this mode, so it is set in time.
  self = queue.Post([&] {
    // The job cannot be done while it is running, so this wait has to return without it. Step 1
    // returns true and step 2 false, which makes two steps.
    queue.Wait(self);
    return ++steps < 2;
  });
  queue.Pump(10s);
  EXPECT_EQ(steps, 2);
}

TEST_P(JobQueueTest, CancelDropsAJobNotStartedAndStopsAStepsJobAfterItsStep) {
  std::atomic<bool> ran{false};
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  std::atomic<int> steps{0};
  const JobQueue::Lane lane = queue.NewLane();
  const JobQueue::Ticket busy = queue.Post(
      [&] {
        started = true;
        // Workers only: the step is held open so that the cancel arrives in the middle of it. In
        // main-thread mode the pump below would spin here before the releasing thread exists.
        if (threaded()) {
          while (!release.load())
            std::this_thread::yield();
        }
        ++steps;
        return true;  // forever, but for a cancel
      },
      lane);
  // In the same lane as the endless job, so it cannot have started when it is cancelled.
  const JobQueue::Ticket behind = queue.PostOnce([&] { ran = true; }, lane);
  if (threaded()) {
    while (!started.load())
      std::this_thread::yield();
  } else {
    // A spent budget runs exactly one step, which leaves the endless job under way, as with
    // workers.
    queue.Pump(0ms);
  }
  queue.Cancel(behind);
  // A cancelled job counts as done, so nobody waits for it in vain.
  EXPECT_TRUE(queue.Done(behind));
  // The release needs its own thread, since the cancel below blocks this one until the step ends.
  std::thread releaser([&] {
    std::this_thread::sleep_for(20ms);
    release = true;
  });
  queue.Cancel(busy);  // waits for the step under way
  releaser.join();
  EXPECT_TRUE(queue.Done(busy));
  // Taken after the cancel returned; from here on the count must stand still.
  const int after = steps.load();
  if (!threaded()) queue.Pump(10ms);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(steps.load(), after);
  EXPECT_FALSE(ran.load());
  EXPECT_EQ(queue.pending(), 0u);
}

TEST_P(JobQueueTest, CancelLaneLeavesOtherLanesAlone) {
  const JobQueue::Lane mine = queue.NewLane();
  const JobQueue::Lane theirs = queue.NewLane();
  std::atomic<int> mineRan{0}, theirsRan{0};
  // The delay keeps both lanes idle until the cancel has been made.
  const auto later = JobQueue::Clock::now() + 50ms;
  for (int i = 0; i < 3; ++i) {
    queue.PostOnce([&] { ++mineRan; }, mine, later);
    queue.PostOnce([&] { ++theirsRan; }, theirs, later);
  }
  queue.CancelLane(mine);
  queue.WaitLane(theirs);
  // Waiting for an emptied lane must return, not hang.
  queue.WaitLane(mine);
  EXPECT_EQ(mineRan.load(), 0);
  EXPECT_EQ(theirsRan.load(), 3);
}

TEST_P(JobQueueTest, DestroyedWithWorkLeftItNeitherHangsNorRunsItLater) {
  auto alive = std::make_shared<int>(0);
  // Watches the value without keeping it alive, which tells whether the jobs' captured copies are
  // gone.
  std::weak_ptr<int> watch = alive;
  std::atomic<int> steps{0};
  {
    JobQueue doomed(GetParam(), 2);
    // A long job under way, jobs waiting behind it, and jobs far in the future.
    doomed.Post([&steps, alive] {
      ++steps;
      std::this_thread::sleep_for(1ms);
      return true;
    });
    const JobQueue::Lane lane = doomed.NewLane();
    for (int i = 0; i < 10; ++i) {
      doomed.PostOnce([alive] { ++*alive; }, lane, JobQueue::Clock::now() + std::chrono::hours(1));
    }
    if (!threaded()) doomed.Pump(0ms);
    // Drops the test's own share, so the jobs are the only owners left.
    alive.reset();
    std::this_thread::sleep_for(5ms);
  }
  // Every job, and what it held, is gone with the queue.
  EXPECT_TRUE(watch.expired());
  const int after = steps.load();
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(steps.load(), after);
}

TEST_P(JobQueueTest, AFailingJobIsLoggedAndDoesNotStopTheQueue) {
  // The queue must catch this itself: an exception that leaves a thread's function ends the whole
  // program.
  queue.PostOnce([] { throw std::runtime_error("boom"); });
  bool ran = false;
  const JobQueue::Ticket t = queue.PostOnce([&] { ran = true; });
  queue.Wait(t);
  EXPECT_TRUE(ran);
}

TEST(JobQueueModeTest, ModesParseByTheirOptionNames) {
  const struct {
    const char* text;
    std::optional<Mode> mode;
  } cases[] = {{"threaded", Mode::Threaded},
               {"main-thread", Mode::MainThread},
               {"Threaded", std::nullopt},
               {"", std::nullopt},
               {"main", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(JobQueue::ParseMode(c.text), c.mode) << c.text;
}

TEST(JobQueueModeTest, WorkerCountsFollowTheCores) {
  EXPECT_GE(JobQueue::DefaultWorkers(), 1);
  EXPECT_LE(JobQueue::DefaultWorkers(), 8);
  EXPECT_EQ(JobQueue(Mode::MainThread).workers(), 0);
  EXPECT_EQ(JobQueue(Mode::Threaded, 3).workers(), 3);
  // A given count is used as it stands. Without one, two workers are added to the default: 4 would
  // become 6.
  EXPECT_EQ(JobQueue(Mode::Threaded).workers(), JobQueue::DefaultWorkers() + 2);
  EXPECT_EQ(JobQueue::BuildMode(), Mode::Threaded);
}

}  // namespace
}  // namespace meander::test
