#include "engine/render/texture_cache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/internal/codecs.h"

namespace vel {

namespace {

// A big PNG with a strip table, decoded strip by strip on whichever threads claim them.
struct Split {
    explicit Split(std::vector<uint8_t> b) : bytes(std::move(b)) {}
    std::vector<uint8_t> bytes;
    std::unique_ptr<detail::PngStrips> strips;
    std::atomic<int> next{0};      // the next strip to claim
    std::atomic<int> finished{0};  // strips done (or skipped after a failure)
    std::atomic<bool> failed{false};
    std::vector<Texture2D::Coverage> coverage;  // per strip, worked out where it decoded
};

}  // namespace

// One decode. The worker owns the texture until it marks the job done; after that only the
// main thread touches it (reference counts are not atomic), and it moves the texture out.
// While a split decode runs, the threads on its strips write only their own rows; the one that
// finishes the last strip completes the job.
// Or the neighbour quads of a cached picture (quadsOf): the main thread holds the picture for
// the job and drops that reference itself once the job is done; the worker only reads pixels.
struct TextureCache::Job {
    enum class State { Queued, Running, Done };
    std::string name;
    State state = State::Queued;
    RefPtr<Texture2D> texture;
    std::string why;
    std::shared_ptr<Split> split;  // set, under the pool's lock, once the strips are published
    RefPtr<const Texture2D> quadsOf;
    Texture2D::Quads quads;
    // The picture will be drawn scaled: once adopted, its quads are asked for at once. They
    // queue behind the decodes, so that the pictures themselves are in first. Main thread only.
    bool wantsQuads = false;
    std::function<void()> work;  // runOnWorkers(): the job is this call
};

namespace {

using Job = TextureCache::Job;

// A picture from a file does not change: its coverage is known before its first frame.
RefPtr<Texture2D> withCoverage(RefPtr<Texture2D> t) {
    if (t) t->computeCoverage();
    return t;
}

RefPtr<Texture2D> decodeFile(std::string_view name, std::string& why) {
    auto bytes = FileUtils::getInstance()->getDataFromFile(name, kMaxPictureFileBytes, &why);
    return withCoverage(bytes ? decodeImage(*bytes, &why) : nullptr);
}

int configuredWorkers = 0;

// libpng and libjpeg-turbo keep all state per decoder, so each worker decodes on its own.
// No thread ever waits for work that has not started: a big picture's strips are claimed by
// whoever is free, its own job included, so one worker alone still gets through the queue.
class Workers {
public:
    static Workers& get() {
        static Workers* w = new Workers;  // threads live as long as the process
        return *w;
    }

    void push(std::shared_ptr<Job> job, bool first = false) {
        {
            std::lock_guard lock(mutex_);
            startThreads();
            // Quads only save a later frame some time: every decode goes before them.
            if (first)
                queue_.push_front({std::move(job), false});
            else
                (job->quadsOf ? quads_ : queue_).push_back({std::move(job), false});
        }
        work_.notify_one();
    }
    // Takes a job that has not started back from the queue; false when a worker has it.
    bool cancel(const std::shared_ptr<Job>& job) {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(queue_.begin(), queue_.end(),
                               [&](const Task& t) { return t.job == job && !t.helper; });
        if (it == queue_.end()) return false;
        queue_.erase(it);
        return true;
    }
    // Waits for the job; returns whether it had to wait. With help, the caller decodes strips of
    // a split job that nobody has claimed yet instead of waiting for them.
    bool wait(const std::shared_ptr<Job>& job, bool help) {
        std::unique_lock lock(mutex_);
        bool waited = job->state != Job::State::Done;
        if (help && waited && job->split) {
            lock.unlock();
            runStrips(job);
            lock.lock();
        }
        done_.wait(lock, [&] { return job->state == Job::State::Done; });
        return waited;
    }
    // Returns when no job is queued or running, or after seconds.
    void idle(double seconds) {
        std::unique_lock lock(mutex_);
        done_.wait_for(lock, std::chrono::duration<double>(seconds),
                       [&] { return queue_.empty() && quads_.empty() && running_ == 0; });
    }
    bool isDone(const Job& job) {
        std::lock_guard lock(mutex_);
        return job.state == Job::State::Done;
    }
    // The most decodes (whole pictures or strips) that ran at once, and the seconds they took.
    std::pair<int, double> load() {
        std::lock_guard lock(mutex_);
        return {peakRunning_, busySeconds_};
    }
    bool configure(int threads) {
        std::lock_guard lock(mutex_);
        if (!threads_.empty()) return false;
        configuredWorkers = threads;
        return true;
    }

private:
    struct Task {
        std::shared_ptr<Job> job;
        bool helper;  // claims strips of the job's split decode
    };

    void startThreads() {
        if (!threads_.empty()) return;
        unsigned n = configuredWorkers > 0 ? unsigned(configuredWorkers)
                                           : std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { run(); }).detach();
    }
    void run() {
        for (;;) {
            Task task;
            bool quadTask = false;
            {
                std::unique_lock lock(mutex_);
                // One quad build at a time: where workers share a core, more would slow the
                // decodes the next scene waits for.
                work_.wait(lock, [&] { return !queue_.empty() || (!quads_.empty() && !quadsRunning_); });
                std::deque<Task>& from = queue_.empty() ? quads_ : queue_;
                task = std::move(from.front());
                from.pop_front();
                quadTask = &from == &quads_;
                quadsRunning_ = quadsRunning_ || quadTask;
                if (!task.helper) task.job->state = Job::State::Running;
                peakRunning_ = std::max(peakRunning_, ++running_);
            }
            auto start = std::chrono::steady_clock::now();
            if (task.helper)
                runStrips(task.job);
            else if (task.job->quadsOf)
                buildQuads(*task.job);
            else if (task.job->work)
                runWork(*task.job);
            else
                decode(task.job);
            double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::lock_guard lock(mutex_);
            --running_;
            busySeconds_ += took;
            if (running_ == 0 && queue_.empty() && quads_.empty()) done_.notify_all();
            if (quadTask) {
                quadsRunning_ = false;
                if (!quads_.empty()) work_.notify_one();
            }
        }
    }
    void decode(const std::shared_ptr<Job>& job) {
        std::string why;
        auto bytes = FileUtils::getInstance()->getDataFromFile(job->name, kMaxPictureFileBytes, &why);
        if (!bytes) return complete(*job, nullptr, std::move(why));
        auto split = std::make_shared<Split>(std::move(*bytes));
        split->strips = detail::PngStrips::open(split->bytes);
        if (!split->strips) {
            RefPtr<Texture2D> t = withCoverage(decodeImage(split->bytes, &why));
            return complete(*job, std::move(t), std::move(why));
        }
        split->coverage.resize(std::size_t(split->strips->count()));
        // Helpers queue behind the pictures that cannot split: those go first, and the strips
        // fill the workers that run out of them (at the front, a 2 ms picture was left to decode
        // alone after the backdrop's strips).
        int helpers = std::min(split->strips->count(), int(threads_.size())) - 1;
        {
            std::lock_guard lock(mutex_);
            job->split = split;
            for (int i = 0; i < helpers; ++i) queue_.push_back({job, true});
        }
        work_.notify_all();
        runStrips(job);
    }
    void buildQuads(Job& job) {
        Texture2D::Quads quads = job.quadsOf->buildQuads();
        {
            std::lock_guard lock(mutex_);
            job.quads = std::move(quads);
            job.state = Job::State::Done;
        }
        done_.notify_all();
    }
    void runWork(Job& job) {
        job.work();
        markDone(job);
    }
    void markDone(Job& job) {
        {
            std::lock_guard lock(mutex_);
            job.state = Job::State::Done;
        }
        done_.notify_all();
    }

    friend class TextureCache::Work;

    // Decodes strips of the job's split until none is left to claim.
    void runStrips(const std::shared_ptr<Job>& job) {
        Split& s = *job->split;
        const int n = s.strips->count();
        for (int i = s.next.fetch_add(1); i < n; i = s.next.fetch_add(1)) {
            if (!s.failed.load(std::memory_order_relaxed)) {
                if (s.strips->decode(i))
                    s.coverage[std::size_t(i)] =
                        s.strips->texture().coverageOfRows(s.strips->firstRow(i), s.strips->endRow(i));
                else
                    s.failed = true;
            }
            if (s.finished.fetch_add(1, std::memory_order_acq_rel) + 1 == n) finishSplit(*job);
        }
    }
    // On the thread that finished the last strip: every other strip's rows are written.
    void finishSplit(Job& job) {
        Split& s = *job.split;
        std::string why;
        if (!s.failed) {
            s.strips->texture().setCoverageFromRows(s.coverage);
            return complete(job, s.strips->takeTexture(), std::move(why));
        }
        // A strip that did not decode: the whole file tells a damaged picture from a wrong table.
        RefPtr<Texture2D> t = withCoverage(detail::decodeWholePng(s.bytes, why));
        complete(job, std::move(t), std::move(why));
    }
    void complete(Job& job, RefPtr<Texture2D> t, std::string why) {
        {
            std::lock_guard lock(mutex_);
            job.texture = std::move(t);
            job.why = std::move(why);
            job.state = Job::State::Done;
        }
        done_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Task> queue_;
    std::deque<Task> quads_;  // quad builds, taken when no decode is queued
    bool quadsRunning_ = false;
    std::vector<std::thread> threads_;
    int running_ = 0;
    int peakRunning_ = 0;
    double busySeconds_ = 0;
};

}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache;  // outlives nodes released at exit
    return cache;
}

RefPtr<Texture2D> TextureCache::makePlaceholder(std::string_view name) {
    constexpr int kSize = 64, kCell = 8;
    auto t = makeRef<Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            t->argb()[y * kSize + x] = ((x / kCell + y / kCell) & 1) ? 0xFF000000u : 0xFFFF00FFu;
    t->setName(std::string(name));
    t->setPlaceholder(true);
    return t;
}

RefPtr<Texture2D> TextureCache::getTextureForKey(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture;
}

RefPtr<Texture2D> TextureCache::finish(const std::string& name, RefPtr<Texture2D> t, const std::string& why) {
    if (t) {
        t->setName(name);
        t->setQuadsBuilder(&TextureCache::buildQuadsOnWorkers);
    } else {
        logOnce("texture:" + name,
                "texture: cannot load \"" + name + "\": " + why + "; showing a placeholder");
        t = makePlaceholder(name);
    }
    return t;
}

RefPtr<Texture2D> TextureCache::addImage(std::string_view name) {
    ++tick_;
    if (requestObserver_) requestObserver_(name);
    if (auto it = textures_.find(name); it != textures_.end()) {
        it->second.lastUse = tick_;
        return it->second.texture;
    }
    std::string key(name);
    RefPtr<Texture2D> decoded;
    std::string why;
    bool decodeHere = true;
    std::shared_ptr<Job> job;
    if (auto p = pending_.find(name); p != pending_.end()) {
        job = p->second;
        pending_.erase(p);
        // Not started yet: decoding here is sooner than waiting behind the queue.
        if (Workers::get().cancel(job)) {
            ++counters_.tookOverQueued;
        } else {
            decodeHere = false;
            // Its strips that no worker has claimed yet are decoded here rather than waited for.
            if (Workers::get().wait(job, true)) ++counters_.waitedForWorker;
            ++counters_.prefetched;
            decoded = std::move(job->texture);
            why = std::move(job->why);
        }
    } else {
        ++counters_.decodedOnRequest;
    }
    if (decodeHere) decoded = decodeFile(name, why);
    RefPtr<Texture2D> t = finish(key, std::move(decoded), why);
    if (job && job->wantsQuads) t->requestQuads();
    textures_[key] = Entry{t, tick_};
    return t;
}

void TextureCache::prefetch(std::span<const std::string> names, std::span<const std::string> drawnScaled) {
    const std::unordered_set<std::string_view> scaled(drawnScaled.begin(), drawnScaled.end());
    auto want = [&](const std::string& name) {
        wanted_.insert(name);
        const bool quads = scaled.contains(name);
        if (auto it = textures_.find(name); it != textures_.end()) {
            if (quads) it->second.texture->requestQuads();
        } else if (auto p = pending_.find(name); p != pending_.end()) {
            if (quads) p->second->wantsQuads = true;
        } else {
            auto job = std::make_shared<Job>();
            job->name = name;
            job->wantsQuads = quads;
            pending_.emplace(name, job);
            Workers::get().push(std::move(job));
        }
    };
    for (const std::string& name : names) want(name);
    for (const std::string& name : drawnScaled) want(name);
}

void TextureCache::forgetPrefetches() {
    wanted_.clear();
    std::erase_if(pending_, [](const auto& kv) { return Workers::get().cancel(kv.second); });
}

void TextureCache::adopt(Job& job) {
    ++counters_.prefetched;
    RefPtr<Texture2D> t = finish(job.name, std::move(job.texture), job.why);
    if (job.wantsQuads) t->requestQuads();
    // Counted as used now, so the trim after this scene change keeps it.
    textures_[job.name] = Entry{t, tick_};
}

void TextureCache::buildQuadsOnWorkers(const Texture2D& picture) {
    auto job = std::make_shared<Job>();
    job->quadsOf = &picture;
    getInstance()->quadJobs_.push_back(job);
    Workers::get().push(std::move(job));
}

void TextureCache::collectQuads() {
    std::erase_if(quadJobs_, [](const std::shared_ptr<Job>& job) {
        if (!Workers::get().isDone(*job)) return false;
        job->quadsOf->installQuads(std::move(job->quads));
        job->quadsOf.reset();  // here: the worker may be the last to let go of the job
        return true;
    });
}

void TextureCache::collectPrefetched() {
    if (!quadJobs_.empty()) collectQuads();
    if (pending_.empty()) return;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (Workers::get().isDone(*it->second)) {
            adopt(*it->second);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::waitForPrefetches() {
    for (auto& [name, job] : pending_) Workers::get().wait(job, false);
    collectPrefetched();  // adopting asks for the quads of pictures to be drawn scaled
    for (auto& job : quadJobs_) Workers::get().wait(job, false);
    collectPrefetched();
}

void TextureCache::idleWorkers(double seconds) {
    if (seconds > 0) Workers::get().idle(seconds);
}

TextureCache::Work TextureCache::runOnWorkers(std::function<void()> work) {
    Work w;
    w.job_ = std::make_shared<Job>();
    w.job_->work = std::move(work);
    // Ahead of the decodes: what waits for it is a frame on its way, not a scene to come.
    Workers::get().push(w.job_, true);
    return w;
}

void TextureCache::Work::wait() const {
    if (job_) Workers::get().wait(job_, false);
}

void TextureCache::Work::finish() {
    if (!job_) return;
    if (Workers::get().cancel(job_)) {
        job_->work();
        Workers::get().markDone(*job_);
    } else {
        Workers::get().wait(job_, false);
    }
}

bool TextureCache::setDecodeWorkers(int threads) { return Workers::get().configure(threads); }

TextureCache::WorkerLoad TextureCache::workerLoad() const {
    auto [peak, busy] = Workers::get().load();
    return {peak, busy};
}

void TextureCache::removeAllTextures() {
    forgetPrefetches();
    // Decodes already running finish into jobs nobody reads.
    pending_.clear();
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [this](const auto& kv) {
        return kv.second.texture->getReferenceCount() == 1 && !wanted_.contains(kv.first);
    });
}

bool TextureCache::trimUnused(std::size_t atMostBytes) {
    struct Unused {
        std::size_t bytes;
        uint64_t lastUse;
        const std::string* name;
    };
    std::vector<Unused> unused;
    std::size_t unusedBytes = 0;
    for (const auto& [name, e] : textures_) {
        if (e.texture->getReferenceCount() != 1 || wanted_.contains(name)) continue;
        unused.push_back({e.texture->byteSize(), e.lastUse, &name});
        unusedBytes += e.texture->byteSize();
    }
    // Big pictures first (an old scene's backdrop), then the oldest: the small ones that stay
    // are the ones scenes share (buttons, the bride's parts) and cost little to keep.
    std::sort(unused.begin(), unused.end(), [](const Unused& a, const Unused& b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.lastUse < b.lastUse;
    });
    std::size_t dropped = 0;
    for (const Unused& u : unused) {
        if (unusedBytes <= keptBudget_ || dropped >= atMostBytes) break;
        textures_.erase(*u.name);
        unusedBytes -= u.bytes;
        dropped += u.bytes;
    }
    return unusedBytes > keptBudget_;
}

std::size_t TextureCache::bytes() const {
    std::size_t n = 0;
    for (const auto& [name, e] : textures_) n += e.texture->byteSize();
    return n;
}

TextureCache::Usage TextureCache::usage() const {
    Usage u;
    for (const auto& [name, e] : textures_) {
        std::size_t b = e.texture->byteSize();
        if (e.texture->getReferenceCount() > 1)
            u.inUse += b;
        else if (wanted_.contains(name))
            u.wanted += b;
        else
            u.kept += b;
    }
    u.pictures = textures_.size();
    return u;
}

}  // namespace vel
