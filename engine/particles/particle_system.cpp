/*
 * Connects the particle simulation to the scene graph. update() hands the emitter its current
 * origin, and draw() turns each visible particle into one textured quad. emitterOrigin() and
 * originToNode() are a pair: the first records births in the space chosen by the position type,
 * the second maps that space back into the node, so both must treat a type alike. The factories
 * differ only in where settings and texture come from.
 */
#include "engine/particles/particle_system.h"

#include <cmath>
#include <numbers>

#include "engine/particles/internal/particle_library.h"
#include "engine/particles/internal/presets.h"
#include "engine/render/texture_cache.h"

namespace vel {
namespace {

// advance() steps colours without a clamp, so values slightly outside 0 to 1 can arrive here.
uint8_t unit(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Blend factors in files are written for straight-alpha pictures; ours are premultiplied, where
// the source's alpha is already in its colour.
BlendFunc forPremultiplied(BlendFunc b) {
    if (b.src == BlendFactor::SrcAlpha) b.src = BlendFactor::One;
    return b;
}

// Clockwise rotation in a y-up space.
AffineTransform spin(float degrees) {
    float r = degrees * std::numbers::pi_v<float> / 180.f;
    float c = std::cos(r), s = std::sin(r);
    return {c, -s, s, c, 0.f, 0.f};
}

}  // namespace

RefPtr<ParticleSystem> ParticleSystem::create(std::string_view plistName) {
    const LoadedParticles& loaded = loadParticleFile(plistName);
    // The emitter copies the config, so edits to this system do not reach the cached entry. The
    // vel:: qualifier is needed because the member create() hides the free template.
    return vel::create<ParticleSystem>(loaded.config, loaded.texture);
}

RefPtr<ParticleSystem> ParticleSystem::createSun(int totalParticles) {
    return vel::create<ParticleSystem>(sunPreset(totalParticles), builtinGlowTexture());
}

RefPtr<ParticleSystem> ParticleSystem::createFlower(int totalParticles) {
    return vel::create<ParticleSystem>(flowerPreset(totalParticles), builtinPetalTexture());
}

RefPtr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    return vel::create<ParticleSystem>(config, texture ? RefPtr<Texture2D>(texture) : builtinGlowTexture());
}

ParticleSystem::ParticleSystem(const ParticleConfig& config, RefPtr<Texture2D> texture)
    : emitter_(config), texture_(texture ? std::move(texture) : builtinGlowTexture()) {}

bool ParticleSystem::init() {
    scheduleUpdate();
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    texture_ = texture ? RefPtr<Texture2D>(texture) : builtinGlowTexture();
}

void ParticleSystem::setTexture(std::string_view pictureName) {
    // Unlike the overload above, a null result is stored as it is, and draw() then shows nothing.
    texture_ = TextureCache::getInstance()->addImage(pictureName);
}

Vec2 ParticleSystem::emitterOrigin() const {
    switch (getConfig().positionType) {
        case ParticleConfig::PositionType::Free:
            return getNodeToWorldTransform().apply({0.f, 0.f});
        case ParticleConfig::PositionType::Relative:
            return getNodeToParentTransform().apply({0.f, 0.f});
        case ParticleConfig::PositionType::Grouped:
            break;
    }
    // Grouped particles are born at the node's own origin, so they follow the node when it moves.
    return {};
}

AffineTransform ParticleSystem::originToNode() const {
    switch (getConfig().positionType) {
        case ParticleConfig::PositionType::Free:
            // For a node moved from x 100 to x 150, a birth at 100 maps to -50, so the particle
            // stays put in the world.
            return getWorldToNodeTransform();
        case ParticleConfig::PositionType::Relative:
            return getParentToNodeTransform();
        case ParticleConfig::PositionType::Grouped:
            break;
    }
    return AffineTransform::identity();
}

Vec2 ParticleSystem::particlePositionInNode(const Particle& p) const {
    // Only the birth point changes space; pos is added in node axes, so the offset turns and
    // scales with the node.
    return originToNode().apply(p.origin) + p.pos;
}

void ParticleSystem::update(float dt) {
    // The emitter steps first, so the frame that loses the last particle can also remove the node.
    emitter_.update(dt, emitterOrigin());
    if (autoRemoveOnFinish_ && !emitter_.isActive() && emitter_.particleCount() == 0 && getParent()) {
        RefPtr<Node> keep(this);  // the parent may hold the last reference
        removeFromParent();
    }
}

void ParticleSystem::draw(RenderContext& ctx, const AffineTransform& nodeToTarget) {
    if (!ctx.list || !texture_ || emitter_.particleCount() == 0 || getOpacity() == 0) return;
    const AffineTransform toNode = originToNode();
    const Size tex = texture_->getContentSize();
    const float longest = std::max(tex.width, tex.height);
    if (longest <= 0.f) return;
    const Color3B tint = getColor();
    const float opacity = getOpacity() / 255.f;
    // How far a quad of side 1 can reach in target pixels, for culling.
    const float reach = std::max(std::fabs(nodeToTarget.a) + std::fabs(nodeToTarget.c),
                                 std::fabs(nodeToTarget.b) + std::fabs(nodeToTarget.d));
    const Rect& bounds = ctx.targetBounds;

    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::TexturedQuad;
    cmd.texture = texture_.get();
    cmd.texRect = {0.f, 0.f, tex.width, tex.height};
    cmd.blend = forPremultiplied(getConfig().blend);
    for (const Particle& p : emitter_.particles()) {
        if (p.size <= 0.f || p.color.a <= 0.f) continue;
        Vec2 at = toNode.apply(p.origin) + p.pos;
        Vec2 centre = nodeToTarget.apply(at);
        // A rotated quad reaches at most about 0.71 of its size from its centre along an axis, so
        // using the full size culls nothing visible.
        float r = p.size * reach;
        // A NaN centre would fail every comparison below and slip past the culling, so it is
        // tested first.
        if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || centre.x + r < bounds.getMinX() ||
            centre.x - r > bounds.getMaxX() || centre.y + r < bounds.getMinY() ||
            centre.y - r > bounds.getMaxY())
            continue;
        // The longer side of the picture spans the particle's size; the shorter keeps the shape.
        Size quad{p.size * tex.width / longest, p.size * tex.height / longest};
        // A 128 by 64 picture at size 32 gives a 32 by 16 quad.
        cmd.quadSize = quad;
        // Applied from right to left: centre the quad on zero, spin it, move it to the particle,
        // then map it to the target.
        cmd.transform = nodeToTarget * AffineTransform::translation(at.x, at.y) * spin(p.rotation) *
                        AffineTransform::translation(-0.5f * quad.width, -0.5f * quad.height);
        cmd.color = {uint8_t(unit(p.color.r) * tint.r / 255), uint8_t(unit(p.color.g) * tint.g / 255),
                     uint8_t(unit(p.color.b) * tint.b / 255), unit(p.color.a * opacity)};
        ctx.list->add(cmd);
    }
}

}  // namespace vel
