// Executes a draw list into a texture: the window's frame and render textures share this path.
#pragma once

#include <cstdint>
#include <future>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

namespace vel {

namespace detail {
struct PixelBox;
struct PreparedQuad;
}  // namespace detail

class Compositor {
public:
    Compositor();
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Draws the commands in order into target (ARGB32). Command transforms map to target pixels,
    // pixel (0,0) being the target's first row. Returns false when the frame was skipped
    // because nothing changed since the previous execute() into the same target.
    // Only cleared frames can be skipped: drawing over what is there is never a repeat.
    bool execute(const DrawList& list, Texture2D& target, bool clearFirst,
                 Color4B clearColor = {0, 0, 0, 255});

    // The same drawing on a decode worker, for a big picture taken in the middle of a frame:
    // what needs the textures' lazily built state (coverage, neighbour quads) is worked out
    // here, so the worker only reads texels and writes the target. The target and every
    // texture of the list are held until the drawing is joined, on the main thread: by any
    // execute() that reads the target or writes into what the drawing reads or writes, by
    // join(target), and by joinAll() (the director, as a frame starts). The target's version
    // changes when it is joined. Any thread may wait on the returned future for the pixels.
    std::shared_future<void> executeInBackground(const DrawList& list, Texture2D& target, bool clearFirst,
                                                 Color4B clearColor = {0, 0, 0, 255});
    // Owes target a clear to colour (straight), made by the first execute into it as its own
    // clear (on the worker, for a drawing in the background); or, when something reads target
    // first or the next frame starts, on the main thread. A new picture's pixels are then
    // written once, by whoever draws it.
    static void clearLater(Texture2D& target, Color4B colour);
    // Joins what writes into target (a background drawing, an owed clear), for a reader.
    static void join(const Texture2D& target);
    static void joinAll();

    // Forces the next execute() to draw even when the list is unchanged.
    void invalidate();

    // Uses the scalar kernel instead of the SIMD one (the two give identical pixels; tests
    // and benchmarks compare them).
    void setScalarOnly(bool scalar) { scalarOnly_ = scalar; }

    // How execute() went: a cleared frame whose list changed in a small part of the target
    // is redrawn there only, with the pixels a whole redraw would give.
    struct Stats {
        uint64_t full = 0;     // every pixel drawn
        uint64_t partial = 0;  // only the damage drawn
        uint64_t skipped = 0;  // no pixel to change
        uint64_t banded = 0;   // drawn in row bands, on the band helpers too
    };
    // Big frames are drawn in row bands on a few helper threads as well as the caller's, where
    // the process may use more than one processor. Off: the caller draws them alone. Forced:
    // every frame in bands, however small, with or without helpers (tests of the split).
    void setBands(bool allowed, bool forced = false) {
        bandsAllowed_ = allowed;
        forceBands_ = forced;
    }
    const Stats& stats() const { return stats_; }

private:
    struct FrameRecord {
        const Texture2D* target = nullptr;
        uint64_t targetVersion = 0;
        Color4B clearColor;
        std::vector<DrawCommand> commands;
        std::vector<uint64_t> textureVersions;
        // The pixels each command could write, when they were worked out for every command.
        std::vector<detail::PixelBox> boxes;
        bool boxed = false;
    };

    FrameRecord* findRecord(const Texture2D& target);
    bool unchanged(const FrameRecord& r, const DrawList& list, Color4B clearColor) const;
    void remember(const Texture2D& target, const DrawList& list, Color4B clearColor, bool boxed);
    void drawReadingTarget(const DrawList& list, Texture2D& target, bool clearFirst, uint32_t clear);
    bool drawChanges(const DrawList& list, Texture2D& target, bool clearFirst, uint32_t clear,
                     const FrameRecord* before);

    std::vector<FrameRecord> records_;  // one per recently drawn target
    // This frame's commands worked out for the target, and their boxes (capacity kept).
    std::vector<detail::PreparedQuad> prepared_;
    std::vector<detail::PixelBox> boxes_;
    std::vector<int> hiders_;  // of each command: the nearest later big copy, or -1
    Stats stats_;
    bool scalarOnly_ = false;
    bool bandsAllowed_ = true;
    bool forceBands_ = false;
};

}  // namespace vel
