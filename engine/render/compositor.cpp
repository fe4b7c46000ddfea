#include "engine/render/compositor.h"

#include <algorithm>
#include <memory>

#include "engine/render/internal/bands.h"
#include "engine/render/internal/raster.h"
#include "engine/render/texture_cache.h"

namespace vel {
namespace {

constexpr std::size_t kMaxRecords = 4;

// A drawing under way on a worker, or a clear still owed (clearLater). Main thread only: the
// references keep what the worker reads and writes alive (counts are not atomic, so the
// worker holds none).
struct Background {
    RefPtr<Texture2D> target;
    std::vector<RefPtr<const Texture2D>> reads;
    TextureCache::Work work;  // none for an owed clear
    Color4B owedClear;

    bool touches(const Texture2D* t) const {
        return target.get() == t || std::find(reads.begin(), reads.end(), t) != reads.end();
    }
};

// Never destroyed: at exit a worker may still be drawing into a held target.
std::vector<Background>& backgrounds() {
    static auto* drawings = new std::vector<Background>;
    return *drawings;
}

void joinAt(std::size_t i) {
    std::vector<Background>& all = backgrounds();
    Background b = std::move(all[i]);
    all.erase(all.begin() + std::ptrdiff_t(i));
    if (b.work.valid()) {
        b.work.finish();
    } else if (b.target->getReferenceCount() > 1) {  // else nobody is left to see it
        std::fill_n(b.target->argb(), std::size_t(b.target->width()) * b.target->height(),
                    detail::premultiply(b.owedClear));
    }
    b.target->markChanged();
}

// A clear owed to target becomes this drawing's own (on whichever thread draws), unless the
// list reads target: that needs its pixels first. True when it was taken.
bool takeOwedClear(const DrawList& list, const Texture2D& target, bool& clearFirst, Color4B& clearColor) {
    std::vector<Background>& all = backgrounds();
    auto owed = std::find_if(all.begin(), all.end(), [&](const Background& b) {
        return !b.work.valid() && b.target.get() == &target;
    });
    if (owed == all.end()) return false;
    for (const DrawCommand& c : list.commands())
        if (c.texture == &target) return false;
    if (!clearFirst) {
        clearFirst = true;
        clearColor = owed->owedClear;
    }
    all.erase(owed);
    return true;
}

// Before list is drawn into target: a clear owed to target is taken over; what target's drawing
// would overwrite, or what the list would read, is finished first. True when any of it
// concerned target itself.
bool joinConflicting(const DrawList& list, const Texture2D& target, bool& clearFirst, Color4B& clearColor) {
    bool touched = takeOwedClear(list, target, clearFirst, clearColor);

    std::vector<Background>& all = backgrounds();
    for (std::size_t i = 0; i < all.size();) {
        bool conflict = all[i].touches(&target);
        touched = touched || conflict;
        for (const DrawCommand& c : list.commands()) conflict = conflict || c.texture == all[i].target.get();
        if (conflict)
            joinAt(i);
        else
            ++i;
    }
    return touched;
}

// What the worker needs: no references, only pixels to read and write.
struct Drawing {
    std::vector<detail::PreparedQuad> quads;
    detail::RasterTarget target;
    detail::SpanKernel kernel = nullptr;
    bool fill = false;
    uint32_t clear = 0;
    std::promise<void> drawn;

    void run() {
        if (fill) detail::clearTarget(target, clear);
        for (const detail::PreparedQuad& q : quads) detail::draw(q, target, kernel);
        drawn.set_value();
    }
};

bool sameCommand(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.texture == b.texture && a.texRect == b.texRect &&
           a.transform == b.transform && a.quadSize == b.quadSize && a.color == b.color && a.blend == b.blend;
}

// Redrawing only the damage costs about its share of a whole redraw (measured with a changing
// band over the reference frame: 80% of the rows took 80% of the time, 95% as long as a whole
// one), so it pays up to nearly the whole target.
constexpr double kMaxDamageShare = 0.9;

// Frames with this many pixels to draw are split into row bands for the band helpers; smaller
// ones cost less than waking them.
constexpr int64_t kBandPixels = 128 * 1024;
constexpr int kBands = 16;

detail::PixelBox unite(const detail::PixelBox& a, const detail::PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

detail::PixelBox intersect(const detail::PixelBox& a, const detail::PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool overlap(const detail::PixelBox& a, const detail::PixelBox& b) { return !intersect(a, b).empty(); }

// What changed, as a few disjoint boxes: a tool at one side and an animation at the other
// need not redraw everything between them. Disjoint, so no pixel is drawn twice.
class Damage {
public:
    static constexpr int kMaxBoxes = 4;

    void add(detail::PixelBox b) {
        if (b.empty()) return;
        for (;;) {
            for (int i = 0; i < count_;) {
                if (overlap(boxes_[i], b)) {
                    b = unite(b, boxes_[i]);
                    boxes_[i] = boxes_[--count_];
                    i = 0;
                } else {
                    ++i;
                }
            }
            if (count_ < kMaxBoxes) break;
            // Full: b joins the box it grows least, and the union may now meet others.
            int best = 0;
            int64_t bestGrowth = 0;
            for (int i = 0; i < count_; ++i) {
                int64_t growth = unite(boxes_[i], b).area() - boxes_[i].area();
                if (i == 0 || growth < bestGrowth) best = i, bestGrowth = growth;
            }
            b = unite(b, boxes_[best]);
            boxes_[best] = boxes_[--count_];
        }
        boxes_[count_++] = b;
    }
    int64_t area() const {
        int64_t a = 0;
        for (int i = 0; i < count_; ++i) a += boxes_[i].area();
        return a;
    }
    bool empty() const { return count_ == 0; }
    const detail::PixelBox* begin() const { return boxes_; }
    const detail::PixelBox* end() const { return boxes_ + count_; }

private:
    detail::PixelBox boxes_[kMaxBoxes];
    int count_ = 0;
};

// Commands that are the same and read the same pixels leave the same pixels. The lists are
// matched by their common head and tail, and position by position between: every pixel
// outside the boxes of the commands left unmatched then sees the same commands in the same
// order in both frames.
void diff(const std::vector<DrawCommand>& was, const std::vector<uint64_t>& wasVersions,
          const std::vector<detail::PixelBox>& wasBoxes, const std::vector<DrawCommand>& now,
          const std::vector<detail::PixelBox>& nowBoxes, Damage& damage) {
    auto same = [&](std::size_t i, std::size_t j) {
        return sameCommand(was[i], now[j]) &&
               (now[j].texture ? now[j].texture->version() : 0) == wasVersions[i];
    };
    const std::size_t m = was.size(), n = now.size();
    std::size_t head = 0;
    while (head < m && head < n && same(head, head)) ++head;
    std::size_t tail = 0;
    while (tail < m - head && tail < n - head && same(m - 1 - tail, n - 1 - tail)) ++tail;
    for (std::size_t k = head; k < std::max(m, n) - tail; ++k) {
        const bool inWas = k < m - tail, inNow = k < n - tail;
        if (inWas && inNow && same(k, k)) continue;
        if (inWas) damage.add(wasBoxes[k]);
        if (inNow) damage.add(nowBoxes[k]);
    }
}

void clearBox(const detail::RasterTarget& t, const detail::PixelBox& b, uint32_t colour) {
    for (int y = b.y0; y < b.y1; ++y)
        std::fill(t.pixels + std::size_t(y) * t.width + b.x0, t.pixels + std::size_t(y) * t.width + b.x1,
                  colour);
}

// What drawing the worked-out commands into a few disjoint regions of the target needs, band
// of rows by band (any thread).
struct Regions {
    const detail::PreparedQuad* prepared;
    const detail::PixelBox* boxes;
    const int* hiders;
    std::size_t count;
    detail::RasterTarget target;
    detail::SpanKernel kernel;
    const detail::PixelBox* begin;
    const detail::PixelBox* end;
    bool clears;
    uint32_t clear;
    int bands;
};

void drawBand(void* context, int band) {
    const Regions& r = *static_cast<const Regions*>(context);
    const int h = r.target.height;
    const int y0 = int(int64_t(h) * band / r.bands), y1 = int(int64_t(h) * (band + 1) / r.bands);
    for (const detail::PixelBox* region = r.begin; region != r.end; ++region) {
        const detail::PixelBox part = intersect(*region, detail::PixelBox{region->x0, y0, region->x1, y1});
        if (part.empty()) continue;
        if (r.clears) clearBox(r.target, part, r.clear);
        for (std::size_t i = 0; i < r.count; ++i) {
            if (r.boxes[i].empty()) continue;
            if (const detail::PixelBox clip = intersect(r.boxes[i], part); !clip.empty())
                detail::draw(r.prepared[i], r.target, r.kernel, clip,
                             r.hiders[i] < 0 ? nullptr : &r.prepared[std::size_t(r.hiders[i])]);
        }
    }
}

}  // namespace

Compositor::Compositor() = default;
Compositor::~Compositor() = default;

void Compositor::invalidate() {
    // Versions start at 1, so no record matches; the records keep their capacity.
    for (FrameRecord& r : records_) r.targetVersion = 0;
}

Compositor::FrameRecord* Compositor::findRecord(const Texture2D& target) {
    for (FrameRecord& r : records_)
        if (r.target == &target && r.targetVersion == target.version()) return &r;
    return nullptr;
}

bool Compositor::unchanged(const FrameRecord& r, const DrawList& list, Color4B clearColor) const {
    const auto& cmds = list.commands();
    if (!(r.clearColor == clearColor) || r.commands.size() != cmds.size()) return false;
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        if (!sameCommand(r.commands[i], cmds[i])) return false;
        if (cmds[i].texture && cmds[i].texture->version() != r.textureVersions[i]) return false;
    }
    return true;
}

void Compositor::remember(const Texture2D& target, const DrawList& list, Color4B clearColor, bool boxed) {
    FrameRecord* r = nullptr;
    for (FrameRecord& each : records_)
        if (each.target == &target) r = &each;
    if (!r) {
        if (records_.size() >= kMaxRecords) records_.erase(records_.begin());
        r = &records_.emplace_back();
    }
    r->target = &target;
    r->targetVersion = target.version();
    r->clearColor = clearColor;
    r->commands.assign(list.commands().begin(), list.commands().end());
    r->textureVersions.resize(r->commands.size());
    for (std::size_t i = 0; i < r->commands.size(); ++i)
        r->textureVersions[i] = r->commands[i].texture ? r->commands[i].texture->version() : 0;
    r->boxed = boxed;
    if (boxed) r->boxes.assign(boxes_.begin(), boxes_.end());
}

// A command reads what the ones before it drew: each is worked out and drawn in turn, in full.
void Compositor::drawReadingTarget(const DrawList& list, Texture2D& target, bool clearFirst, uint32_t clear) {
    const detail::RasterTarget rt{target.argb(), target.width(), target.height()};
    const detail::SpanKernel kernel = scalarOnly_ ? detail::drawSpansScalar : detail::drawSpansSimd;
    const auto& cmds = list.commands();
    for (std::size_t i = 0; i < cmds.size(); ++i)
        detail::rasterize(cmds[i], rt, kernel, clearFirst && i == 0 ? &clear : nullptr);
}

// Works out every command, then draws what changed since `before` (the record of the last
// cleared frame, when the target still holds it) or, without one, everything. False when no
// pixel changes.
bool Compositor::drawChanges(const DrawList& list, Texture2D& target, bool clearFirst, uint32_t clear,
                             const FrameRecord* before) {
    const detail::RasterTarget rt{target.argb(), target.width(), target.height()};
    const auto& cmds = list.commands();
    prepared_.resize(cmds.size());
    boxes_.resize(cmds.size());
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        const bool draws = detail::prepare(cmds[i], rt, prepared_[i], clearFirst && i == 0);
        boxes_[i] = draws ? detail::pixelBox(prepared_[i]) : detail::PixelBox{};
    }
    // The first command clears the target, or leaves the clear out when it covers it opaquely.
    const bool clears = clearFirst && !(!cmds.empty() && !boxes_[0].empty() && prepared_[0].coversTarget);
    // A big copy (a photo over the scene) overwrites what the commands before it draw there:
    // they leave those pixels out. Small ones hide too little to pay for the test per row.
    hiders_.resize(cmds.size());
    const int64_t bigCopy = int64_t(target.width()) * target.height() / 8;
    for (int i = int(cmds.size()) - 1, hider = -1; i >= 0; --i) {
        hiders_[std::size_t(i)] = hider;
        if (prepared_[std::size_t(i)].params.mode == detail::BlendMode::Copy &&
            boxes_[std::size_t(i)].area() >= bigCopy)
            hider = i;
    }

    Damage damage;
    if (before) {
        diff(before->commands, before->textureVersions, before->boxes, cmds, boxes_, damage);
        if (damage.empty()) return false;  // only commands that draw nothing changed
    }
    const detail::PixelBox whole{0, 0, target.width(), target.height()};
    const bool partial = before && double(damage.area()) <= kMaxDamageShare * double(whole.area());
    Regions regions{prepared_.data(),
                    boxes_.data(),
                    hiders_.data(),
                    cmds.size(),
                    rt,
                    scalarOnly_ ? detail::drawSpansScalar : detail::drawSpansSimd,
                    partial ? damage.begin() : &whole,
                    partial ? damage.end() : &whole + 1,
                    clears,
                    clear,
                    1};
    ++(partial ? stats_.partial : stats_.full);
    // Rows are disjoint and a pixel depends only on its own commands: any split of the rows
    // gives the same pixels.
    const int64_t pixels = partial ? damage.area() : whole.area();
    if (bandsAllowed_ && (forceBands_ || (pixels >= kBandPixels && detail::bandHelpers() > 0))) {
        regions.bands = std::min(kBands, target.height());
        ++stats_.banded;
    }
    detail::runBands(&drawBand, &regions, regions.bands);
    return true;
}

bool Compositor::execute(const DrawList& list, Texture2D& target, bool clearFirst, Color4B clearColor) {
    if (target.format() != Texture2D::Format::ARGB32Premultiplied || target.width() <= 0 ||
        target.height() <= 0)
        return false;
    // Whatever else wrote or owed the target leaves pixels that the record does not describe.
    bool touched = false;
    if (!backgrounds().empty()) touched = joinConflicting(list, target, clearFirst, clearColor);
    const FrameRecord* record = clearFirst ? findRecord(target) : nullptr;
    if (record && unchanged(*record, list, clearColor)) {
        ++stats_.skipped;
        return false;
    }

    const uint32_t clear = detail::premultiply(clearColor);
    const auto& cmds = list.commands();
    const bool readsTarget =
        std::any_of(cmds.begin(), cmds.end(), [&](const DrawCommand& c) { return c.texture == &target; });
    if (readsTarget) {
        drawReadingTarget(list, target, clearFirst, clear);
        ++stats_.full;
    } else {
        const bool known = record && !touched && record->boxed && record->clearColor == clearColor;
        if (!drawChanges(list, target, clearFirst, clear, known ? record : nullptr)) {
            remember(target, list, clearColor, true);
            ++stats_.skipped;
            return false;
        }
    }
    target.markChanged();

    if (clearFirst) {
        remember(target, list, clearColor, !readsTarget);
    } else {
        std::erase_if(records_, [&](const FrameRecord& r) { return r.target == &target; });
    }
    return true;
}

std::shared_future<void> Compositor::executeInBackground(const DrawList& list, Texture2D& target,
                                                         bool clearFirst, Color4B clearColor) {
    auto drawing = std::make_shared<Drawing>();
    std::shared_future<void> drawn = drawing->drawn.get_future().share();
    if (target.format() != Texture2D::Format::ARGB32Premultiplied || target.width() <= 0 ||
        target.height() <= 0) {
        drawing->drawn.set_value();
        return drawn;
    }
    if (!backgrounds().empty()) joinConflicting(list, target, clearFirst, clearColor);
    if (clearFirst) {
        if (const FrameRecord* r = findRecord(target); r && unchanged(*r, list, clearColor)) {
            drawing->drawn.set_value();
            return drawn;
        }
    }
    // Not remembered: the target's version moves only when the drawing is joined.
    std::erase_if(records_, [&](const FrameRecord& r) { return r.target == &target; });

    Background b;
    b.target = &target;
    drawing->target = {target.argb(), target.width(), target.height()};
    drawing->kernel = scalarOnly_ ? detail::drawSpansScalar : detail::drawSpansSimd;
    drawing->clear = detail::premultiply(clearColor);
    drawing->fill = clearFirst;
    const auto& cmds = list.commands();
    drawing->quads.reserve(cmds.size());
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        if (const Texture2D* t = cmds[i].texture; t && (b.reads.empty() || b.reads.back().get() != t))
            b.reads.emplace_back(t);
        detail::PreparedQuad q;
        const bool clearing = clearFirst && i == 0;
        if (!detail::prepare(cmds[i], drawing->target, q, clearing)) continue;
        if (clearing && q.coversTarget) drawing->fill = false;
        drawing->quads.push_back(q);
    }
    b.work = TextureCache::runOnWorkers([drawing] { drawing->run(); });
    backgrounds().push_back(std::move(b));
    return drawn;
}

void Compositor::join(const Texture2D& target) {
    std::vector<Background>& all = backgrounds();
    for (std::size_t i = 0; i < all.size();) {
        if (all[i].target.get() == &target)
            joinAt(i);
        else
            ++i;
    }
}

void Compositor::clearLater(Texture2D& target, Color4B colour) {
    Background b;
    b.target = &target;
    b.owedClear = colour;
    backgrounds().push_back(std::move(b));
}

void Compositor::joinAll() {
    while (!backgrounds().empty()) joinAt(0);
}

}  // namespace vel
