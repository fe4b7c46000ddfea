#include "engine/render/compositor.h"

#include <algorithm>

#include "engine/render/internal/raster.h"

namespace vel {
namespace {

constexpr std::size_t kMaxRecords = 4;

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

}  // namespace vel
