// Pictures by asset name, decoded once and shared. A file that is missing or damaged is
// logged once and replaced by a visible placeholder that keeps the requested name.
//
// The cache is the one owner of decoded pictures. prefetch() decodes on worker threads ahead
// of use; a request for a picture whose decode is under way waits for that decode rather than
// doing it twice (and decodes strips of a big picture that no worker has started). Everything
// but the decoding and the building of neighbour quads runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/texture.h"

namespace vel {

class TextureCache {
public:
    static TextureCache* getInstance();

    // Never null: a placeholder stands in for what cannot be loaded.
    RefPtr<Texture2D> addImage(std::string_view name);
    // The cached texture or null, without loading.
    RefPtr<Texture2D> getTextureForKey(std::string_view name) const;

    // Queues decodes of the pictures that are neither cached nor under way; returns at once.
    // Finished ones join the cache at the next request or collectPrefetched().
    // The names are wanted: trimUnused() keeps them until forgetPrefetches(). Those drawn
    // scaled (any of them or others) get their neighbour quads built on the workers as well,
    // so their first scaled draw does not fall back to the texels.
    void prefetch(std::span<const std::string> names, std::span<const std::string> drawnScaled = {});
    // Nothing prefetched is wanted any more; decodes that have not started are dropped.
    void forgetPrefetches();
    // Takes in what the workers have finished (the Director calls it once a frame): decodes,
    // and the neighbour quads of cached pictures, which are built on the workers when first
    // asked for (Texture2D::setQuadsBuilder).
    void collectPrefetched();
    // The quads builder the cache gives the pictures it decodes: queues the build on the decode
    // workers and keeps the picture until collectPrefetched() installs the quads.
    static void buildQuadsOnWorkers(const Texture2D& picture);
    // Blocks until every queued decode and quad build has finished and joined the cache (tests,
    // benchmarks).
    void waitForPrefetches();
    // Blocks until the workers have nothing queued or running, for at most seconds: the rest of
    // a frame that a loop paced to the display would sleep through, which on a shared core is
    // when the workers run (benchmarks).
    static void idleWorkers(double seconds);
    bool isPrefetching() const { return !pending_.empty(); }

    void removeAllTextures();
    // Drops every texture that nothing but the cache holds, except prefetched pictures still
    // wanted: the next scene would only decode them again on its first frame.
    void removeUnusedTextures();
    // Drops textures that nothing but the cache holds, biggest first and then least recently
    // requested, until those left take at most keptBudget() bytes, or until `atMostBytes` are
    // dropped (passed by one picture at most): a scene change can free its old scene over several
    // frames. Prefetched pictures not used yet stay: they were asked for. True while unused
    // pictures above the budget are left.
    bool trimUnused(std::size_t atMostBytes = SIZE_MAX);
    // Bytes of unused pictures that trimUnused() keeps for a later scene. Sized for a 2 GB
    // phone: enough for the small shared pictures (buttons, panels), not for old backdrops.
    static constexpr std::size_t kDefaultKeptBudget = std::size_t(8) << 20;
    void setKeptBudget(std::size_t bytes) { keptBudget_ = bytes; }
    std::size_t keptBudget() const { return keptBudget_; }

    std::size_t size() const { return textures_.size(); }
    // Pixel memory of every cached texture, neighbour-quad copies included.
    std::size_t bytes() const;
    // The same split by what holds each picture.
    struct Usage {
        std::size_t inUse = 0;   // held by something besides the cache (a node)
        std::size_t wanted = 0;  // prefetched for what comes next, not held yet
        std::size_t kept = 0;    // neither: the budget trimUnused() keeps
        std::size_t pictures = 0;
    };
    Usage usage() const;

    // What the main thread spent on pictures, for tests and benchmarks.
    struct Counters {
        uint64_t decodedOnRequest = 0;  // decoded by the caller: nobody had asked for it before
        uint64_t tookOverQueued = 0;    // prefetched, but no worker had started: the caller did it
        uint64_t waitedForWorker = 0;   // the caller waited for a decode under way
        uint64_t prefetched = 0;        // decodes done by the workers
    };
    const Counters& counters() const { return counters_; }
    // What the workers did since the process started: the most decodes at once (a big picture's
    // strips count one each, and so does a quad build), and the seconds of all of them added up (over wall
    // time: how many ran in parallel).
    struct WorkerLoad {
        int peakParallel = 0;
        double busySeconds = 0;
    };
    WorkerLoad workerLoad() const;
    // How many worker threads decode (default: the cores but one, at most 4). Only before the
    // first prefetch starts them; false after.
    static bool setDecodeWorkers(int threads);

    // Sees the name of every request (hit or miss); the scene picture book records with it.
    void setRequestObserver(std::function<void(std::string_view)> observer) {
        requestObserver_ = std::move(observer);
    }

    struct Job;

    // Other work for the decode workers (a render texture drawn off the main thread). It goes
    // ahead of the queued decodes and must not touch reference counts.
    class Work {
    public:
        Work() = default;
        bool valid() const { return job_ != nullptr; }
        // Any thread: until it has run, on a worker or in finish().
        void wait() const;
        // Main thread: runs it here when no worker has started it yet, else waits for it.
        void finish();

    private:
        friend class TextureCache;
        std::shared_ptr<Job> job_;
    };
    static Work runOnWorkers(std::function<void()> work);

    // The magenta and black checker shown for a missing picture.
    static RefPtr<Texture2D> makePlaceholder(std::string_view name);

private:
    // Lookups by string_view: frame animations change pictures by name, and a hit should not
    // build a key string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Entry {
        RefPtr<Texture2D> texture;
        uint64_t lastUse = 0;  // request tick; 0 for a prefetch nobody asked for yet
    };
    template <class V>
    using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

    TextureCache() = default;
    RefPtr<Texture2D> finish(const std::string& name, RefPtr<Texture2D> decoded, const std::string& why);
    void adopt(Job& job);
    void collectQuads();

    NameMap<Entry> textures_;
    NameMap<std::shared_ptr<Job>> pending_;
    // Kept until done, also when the cache lets go of their pictures: they hold the pictures.
    std::vector<std::shared_ptr<Job>> quadJobs_;
    std::unordered_set<std::string, NameHash, std::equal_to<>> wanted_;
    Counters counters_;
    uint64_t tick_ = 0;
    std::size_t keptBudget_ = kDefaultKeptBudget;
    std::function<void(std::string_view)> requestObserver_;
};

}  // namespace vel
