// Big buffers handed back to the system on a thread of their own. Returning a scene's pictures
// (tens of MB, each one its own mapping) cost the main thread up to 10 ms in one frame.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace vel {

namespace detail {
struct Releasable {
    virtual ~Releasable() = default;
};
void releaseOffThread(std::unique_ptr<Releasable> what);
}  // namespace detail

// Buffers smaller than this are freed where they die: the hand-over would cost more.
inline constexpr std::size_t kReleaseLaterBytes = std::size_t(256) << 10;

// Takes the container and destroys it on the release thread. The container's allocator must be
// safe to use from another thread (the standard ones are).
template <class Container>
void releaseLater(Container&& c) {
    struct Holder : detail::Releasable {
        explicit Holder(Container&& c) : held(std::move(c)) {}
        Container held;
    };
    detail::releaseOffThread(std::make_unique<Holder>(std::move(c)));
}

// Blocks until everything handed over so far is freed (memory reports, tests).
void waitForReleases();

}  // namespace vel
