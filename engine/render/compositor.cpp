#include "engine/render/compositor.h"

#include <algorithm>
#include <memory>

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
// list reads target: that needs its pixels first.
void takeOwedClear(const DrawList& list, const Texture2D& target, bool& clearFirst, Color4B& clearColor) {
    std::vector<Background>& all = backgrounds();
    auto owed = std::find_if(all.begin(), all.end(), [&](const Background& b) {
        return !b.work.valid() && b.target.get() == &target;
    });
    if (owed == all.end()) return;
    for (const DrawCommand& c : list.commands())
        if (c.texture == &target) return;
    if (!clearFirst) {
        clearFirst = true;
        clearColor = owed->owedClear;
    }
    all.erase(owed);
}

// Before list is drawn into target: a clear owed to target is taken over; what target's drawing
// would overwrite, or what the list would read, is finished first.
void joinConflicting(const DrawList& list, const Texture2D& target, bool& clearFirst, Color4B& clearColor) {
    takeOwedClear(list, target, clearFirst, clearColor);

    std::vector<Background>& all = backgrounds();
    for (std::size_t i = 0; i < all.size();) {
        bool conflict = all[i].touches(&target);
        for (const DrawCommand& c : list.commands()) conflict = conflict || c.texture == all[i].target.get();
        if (conflict)
            joinAt(i);
        else
            ++i;
    }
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

void Compositor::remember(const Texture2D& target, const DrawList& list, Color4B clearColor) {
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
}

bool Compositor::execute(const DrawList& list, Texture2D& target, bool clearFirst, Color4B clearColor) {
    if (target.format() != Texture2D::Format::ARGB32Premultiplied || target.width() <= 0 ||
        target.height() <= 0)
        return false;
    if (!backgrounds().empty()) joinConflicting(list, target, clearFirst, clearColor);
    if (clearFirst) {
        if (const FrameRecord* r = findRecord(target); r && unchanged(*r, list, clearColor)) return false;
    }

    uint32_t* px = target.argb();
    const uint32_t clear = detail::premultiply(clearColor);
    const auto& cmds = list.commands();
    if (clearFirst && cmds.empty()) std::fill_n(px, std::size_t(target.width()) * target.height(), clear);
    const detail::RasterTarget rt{px, target.width(), target.height()};
    const detail::SpanKernel kernel = scalarOnly_ ? detail::drawSpansScalar : detail::drawSpansSimd;
    // The first command clears the target, or leaves the clear out when it covers it opaquely.
    for (std::size_t i = 0; i < cmds.size(); ++i)
        detail::rasterize(cmds[i], rt, kernel, clearFirst && i == 0 ? &clear : nullptr);
    target.markChanged();

    if (clearFirst) {
        remember(target, list, clearColor);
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
