/*
 * Destroys handed-over objects one at a time, in order, on a single background thread. push()
 * queues and counts them, run() frees and counts them, and wait() compares the two totals. The
 * mutex guards all of this shared state.
 */
#include "engine/core/release_later.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace vel {
namespace {

class Releaser {
public:
    static Releaser& get() {
        static Releaser* r = new Releaser;  // the thread lives as long as the process
        return *r;
    }
    void push(std::unique_ptr<detail::Releasable> what) {
        {
            std::lock_guard lock(mutex_);
            // The thread starts with the first push; testing under the lock keeps a second one
            // from starting.
            if (!started_) {
                std::thread([this] { run(); }).detach();
                started_ = true;
            }
            queue_.push_back(std::move(what));
            ++handed_;
        }
        work_.notify_one();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        // Fixes the goal at the time of the call, so later pushes do not prolong the wait.
        const uint64_t target = handed_;
        done_.wait(lock, [&] { return freed_ >= target; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return !queue_.empty(); });
            std::unique_ptr<detail::Releasable> what = std::move(queue_.front());
            queue_.pop_front();
            // Freeing can be slow, so it runs unlocked and push() need not wait for it.
            lock.unlock();
            what.reset();
            lock.lock();
            ++freed_;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<std::unique_ptr<detail::Releasable>> queue_;
    uint64_t handed_ = 0, freed_ = 0;
    bool started_ = false;
};

}  // namespace

void detail::releaseOffThread(std::unique_ptr<Releasable> what) { Releaser::get().push(std::move(what)); }

void waitForReleases() { Releaser::get().wait(); }

}  // namespace vel
