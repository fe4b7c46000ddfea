/*
 * Splits a job into numbered bands and runs them on the calling thread and a few lasting helper
 * threads. run publishes the job under the mutex and wakes the helpers; everyone then claims bands
 * from one atomic counter until none is left, and run returns once all are finished. The fields
 * hold one job, so a run must return before the next begins.
 */
#include "engine/render/internal/bands.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vel::detail {
namespace {

// Three helpers at most: a phone's big cores, and the picture workers have the rest.
constexpr int kMostHelpers = 3;

int usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // On failure one processor is assumed, which means no helpers.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

class Bands {
public:
    static Bands& get() {
        static Bands* b = new Bands;  // helpers live as long as the process
        return *b;
    }

    int helpers() const { return helpers_; }

    void run(void (*fn)(void*, int), void* context, int count) {
        uint64_t generation;
        {
            std::lock_guard lock(mutex_);
            startHelpers();
            fn_ = fn;
            context_ = context;
            count_ = count;
            finished_ = 0;
            generation = ++generation_;
            claim_.store(generation << 32, std::memory_order_release);
        }
        wake_.notify_all();
        const int done = work(generation, fn, context, count);
        // Waits for finished bands, not just claimed ones, because the context must outlive every
        // call using it.
        std::unique_lock lock(mutex_);
        finished_ += done;
        done_.wait(lock, [&] { return finished_ == count; });
    }

private:
    // The caller works too, so it takes one processor: 8 give 3 helpers, 2 give 1, and 1 gives
    // none.
    Bands() : helpers_(std::min(kMostHelpers, usableProcessors() - 1)) {}

    // Called with the mutex held, which protects started_.
    void startHelpers() {
        if (started_) return;
        started_ = true;
        for (int i = 0; i < helpers_; ++i) std::thread([this] { help(); }).detach();
    }

    // Claims bands of this generation until none is left. The claim carries the generation, so
    // a helper late from an earlier frame never takes a band of a later one.
    int work(uint64_t generation, void (*fn)(void*, int), void* context, int count) {
        int done = 0;
        uint64_t v = claim_.load(std::memory_order_acquire);
        while ((v >> 32) == generation && int(uint32_t(v)) < count) {
            // The high half is the generation, the low half the next band. In generation 5, a low
            // half of 2 becomes 3 and the winner runs band 2; a failed exchange reloads v and the
            // loop checks it again.
            if (claim_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel)) {
                fn(context, int(uint32_t(v)));
                ++done;
                v = claim_.load(std::memory_order_acquire);
            }
        }
        return done;
    }

    void help() {
        uint64_t seen = 0;
        for (;;) {
            void (*fn)(void*, int);
            void* context;
            int count;
            uint64_t generation;
            {
                std::unique_lock lock(mutex_);
                // Comparing numbers means a wake-up sent before this wait is not lost.
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation = generation_;
                fn = fn_;
                context = context_;
                count = count_;
            }
            const int done = work(generation, fn, context, count);
            if (done == 0) continue;
            std::lock_guard lock(mutex_);
            // A helper that ran a band is still awaited by run, so the counts belong to its own
            // job.
            finished_ += done;
            if (finished_ == count_) done_.notify_all();
        }
    }

    const int helpers_;
    bool started_ = false;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    void (*fn_)(void*, int) = nullptr;
    void* context_ = nullptr;
    int count_ = 0;
    int finished_ = 0;
    uint64_t generation_ = 0;
    std::atomic<uint64_t> claim_{0};
};

}  // namespace

int bandHelpers() { return Bands::get().helpers(); }

void runBands(void (*fn)(void*, int), void* context, int count) {
    if (count <= 0) return;
    // Runs in order on the caller, without starting threads.
    if (count == 1 || bandHelpers() == 0) {
        for (int b = 0; b < count; ++b) fn(context, b);
        return;
    }
    Bands::get().run(fn, context, count);
}

}  // namespace vel::detail
