#include "platform/system/JobQueue.h"

#include <algorithm>
#include <exception>
#include <string>

#ifdef __linux__
#include <sched.h>
#endif

#include "platform/system/Log.h"

namespace meander {

namespace {

// The cores this process may run on, not the machine's: pinned to a few (as a phone's big
// cores, or a test's taskset), more workers than cores only slow the thread opening the window
// while they work.
unsigned UsableCores() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  return std::thread::hardware_concurrency();
}

struct SharedState {
  std::mutex mutex;
  std::optional<JobQueue::Mode> mode;
  JobQueue* queue = nullptr;
};

SharedState& SharedSlot() {
  static SharedState state;
  return state;
}

}  // namespace

std::optional<JobQueue::Mode> JobQueue::ParseMode(std::string_view text) {
  if (text == "threaded") return Mode::Threaded;
  if (text == "main-thread") return Mode::MainThread;
  return std::nullopt;
}

int JobQueue::DefaultWorkers() {
  const unsigned cores = UsableCores();
  if (cores <= 1) return 1;
  return static_cast<int>(std::min(cores - 1, 8u));
}

JobQueue& JobQueue::Shared() {
  SharedState& state = SharedSlot();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Left to the process's end on purpose: a static queue would be destroyed in an order no
  // user of it controls (the sound renderer itself lives in a static).
  if (state.queue == nullptr) state.queue = new JobQueue(state.mode.value_or(BuildMode()));
  return *state.queue;
}

bool JobQueue::SetSharedMode(Mode mode) {
  SharedState& state = SharedSlot();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.queue != nullptr) return state.queue->mode() == mode;
  state.mode = mode;
  return true;
}

JobQueue::JobQueue(Mode mode, int workers) : mode_(mode) {
  seenLanes_.reserve(16);
  if (mode_ != Mode::Threaded) return;
  const int count = workers > 0 ? workers : DefaultWorkers() + 2;
  threads_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    threads_.emplace_back([this] { WorkerLoop(); });
}

JobQueue::~JobQueue() {
  std::list<Job> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      auto next = std::next(it);
      if (it->running) {
        it->cancelled = true;
      } else {
        dropped.splice(dropped.end(), jobs_, it);
      }
      it = next;
    }
  }
  changed_.notify_all();
  for (std::thread& t : threads_)
    t.join();
  // The jobs' captures go without the lock: they may hold things that post on their way out.
}

JobQueue::Lane JobQueue::NewLane() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ++lastLane_;
}

JobQueue::Ticket JobQueue::Post(Step step, Lane lane, Clock::time_point notBefore) {
  Ticket ticket = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ticket = ++lastTicket_;
    if (stopping_) return ticket;  // never runs: done at once
    Job job;
    job.ticket = ticket;
    job.lane = lane;
    job.notBefore = notBefore;
    job.step = std::move(step);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
  return ticket;
}

JobQueue::Ticket JobQueue::PostOnce(std::function<void()> work, Lane lane,
                                    Clock::time_point notBefore) {
  return Post(
      [work = std::move(work)] {
        work();
        return false;
      },
      lane, notBefore);
}

JobQueue::Iterator JobQueue::Find(Ticket ticket) {
  return std::find_if(jobs_.begin(), jobs_.end(),
                      [ticket](const Job& j) { return j.ticket == ticket; });
}

JobQueue::Iterator JobQueue::NextRunnable(Clock::time_point now, Clock::time_point* nextDue) {
  seenLanes_.clear();
  for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
    if (it->lane != 0) {
      // Only the first job of a lane may go; the rest keep their order behind it.
      if (std::find(seenLanes_.begin(), seenLanes_.end(), it->lane) != seenLanes_.end()) continue;
      seenLanes_.push_back(it->lane);
    }
    if (it->running) continue;
    if (it->notBefore > now) {
      if (nextDue) *nextDue = std::min(*nextDue, it->notBefore);
      continue;
    }
    return it;
  }
  return jobs_.end();
}

bool JobQueue::RunStep(std::unique_lock<std::mutex>& lock, Iterator it) {
  it->running = true;
  it->runner = std::this_thread::get_id();
  lock.unlock();
  bool again = false;
  try {
    again = it->step();
  } catch (const std::exception& e) {
    Log::Error(std::string("a background job failed: ") + e.what());
  } catch (...) {
    Log::Error("a background job failed");
  }
  lock.lock();
  it->running = false;
  const bool done = !again || it->cancelled || stopping_;
  if (done) {
    Step finished = std::move(it->step);
    jobs_.erase(it);
    lock.unlock();
    finished = nullptr;
    changed_.notify_all();
    lock.lock();
  }
  return done;
}

void JobQueue::WorkerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    Clock::time_point nextDue = Clock::time_point::max();
    Iterator it = NextRunnable(Clock::now(), &nextDue);
    if (it != jobs_.end()) {
      // A stepped job keeps its worker to the end: there are no frames to spread it over.
      while (!RunStep(lock, it)) {
      }
      continue;
    }
    if (nextDue == Clock::time_point::max()) {
      changed_.wait(lock);
    } else {
      changed_.wait_until(lock, nextDue);
    }
  }
}

bool JobQueue::Done(Ticket ticket) const {
  if (ticket == 0) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  return std::none_of(jobs_.begin(), jobs_.end(),
                      [ticket](const Job& j) { return j.ticket == ticket; });
}

void JobQueue::Wait(Ticket ticket) {
  if (ticket == 0) return;
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Iterator it = Find(ticket);
    if (it == jobs_.end()) return;
    if (it->running && it->runner == self) {
      Log::Error("a background job waited for itself");
      return;
    }
    if (mode_ == Mode::MainThread) {
      // Nothing else runs jobs here: run the lane's first job (this one, or one ahead of it).
      Iterator first = it;
      if (it->lane != 0) {
        first = std::find_if(jobs_.begin(), jobs_.end(),
                             [lane = it->lane](const Job& j) { return j.lane == lane; });
      }
      if (first->running) {
        // Its step is further up this thread's stack, or on a thread that waits for it.
        if (first->runner == self) {
          Log::Error("a background job waited for a job of its own lane");
          return;
        }
        changed_.wait(lock);
        continue;
      }
      RunStep(lock, first);
      continue;
    }
    // The workers run it, as they run everything else: a job keeps to the threads it expects.
    changed_.wait(lock);
  }
}

void JobQueue::WaitLane(Lane lane) {
  for (;;) {
    Ticket first = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it =
          std::find_if(jobs_.begin(), jobs_.end(), [lane](const Job& j) { return j.lane == lane; });
      if (it == jobs_.end()) return;
      if (it->running && it->runner == std::this_thread::get_id()) {
        Log::Error("a background job waited for its own lane");
        return;
      }
      first = it->ticket;
    }
    Wait(first);
  }
}

void JobQueue::Cancel(Ticket ticket) {
  if (ticket == 0) return;
  std::unique_lock<std::mutex> lock(mutex_);
  Iterator it = Find(ticket);
  if (it == jobs_.end()) return;
  if (!it->running) {
    Step dropped = std::move(it->step);
    jobs_.erase(it);
    lock.unlock();
    changed_.notify_all();
    return;
  }
  it->cancelled = true;
  if (it->runner == std::this_thread::get_id()) return;
  changed_.wait(lock, [this, ticket] { return Find(ticket) == jobs_.end(); });
}

void JobQueue::CancelLane(Lane lane) {
  std::list<Job> dropped;
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(mutex_);
  bool othersRunning = false;
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    auto next = std::next(it);
    if (it->lane == lane) {
      if (!it->running) {
        dropped.splice(dropped.end(), jobs_, it);
      } else {
        it->cancelled = true;
        othersRunning = othersRunning || it->runner != self;
      }
    }
    it = next;
  }
  if (othersRunning) {
    changed_.wait(lock, [this, lane, self] {
      return std::none_of(jobs_.begin(), jobs_.end(), [lane, self](const Job& j) {
        return j.lane == lane && j.running && j.runner != self;
      });
    });
  }
  lock.unlock();
  changed_.notify_all();
}

std::size_t JobQueue::Pump(Clock::duration budget) {
  if (mode_ != Mode::MainThread) return 0;
  const Clock::time_point start = Clock::now();
  std::size_t steps = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Iterator it = NextRunnable(Clock::now(), nullptr);
    if (it == jobs_.end()) break;
    RunStep(lock, it);
    ++steps;
    if (Clock::now() - start >= budget) break;
  }
  return steps;
}

std::size_t JobQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.size();
}

}  // namespace meander
