// A particle system in the scene graph: emits, moves and draws textured quads, one per particle.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "engine/particles/particle_config.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace vel {

class ParticleSystem : public Node {
public:
    // From a particle definition file on the asset path. A missing or damaged file logs one
    // line and gives the sun look, so something still shows.
    static RefPtr<ParticleSystem> create(std::string_view plistName);
    // Our presets, with their built-in pictures (replace with setTexture).
    static RefPtr<ParticleSystem> createSun(int totalParticles = 350);
    static RefPtr<ParticleSystem> createFlower(int totalParticles = 250);
    // Any settings; a null texture uses the built-in glow.
    static RefPtr<ParticleSystem> createWithConfig(const ParticleConfig& config,
                                                   Texture2D* texture = nullptr);

    ParticleSystem(const ParticleConfig& config, RefPtr<Texture2D> texture);

    bool init() override;
    void update(float dt) override;
    void draw(RenderContext& ctx, const AffineTransform& nodeToTarget) override;

    // Emission.
    void stopSystem() { emitter_.stop(); }
    void resetSystem() { emitter_.reset(); }
    bool isActive() const { return emitter_.isActive(); }
    int getParticleCount() const { return emitter_.particleCount(); }
    // Removes the system from its parent once it has stopped and its last particle is gone.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    // Picture of every particle; by asset name through the texture cache.
    void setTexture(Texture2D* texture);
    void setTexture(std::string_view pictureName);
    Texture2D* getTexture() const { return texture_.get(); }

    // Settings. A new particle count takes effect at once and drops the live particles; the
    // others apply to particles born from then on.
    const ParticleConfig& getConfig() const { return emitter_.config(); }
    void setConfig(const ParticleConfig& c) { emitter_.setConfig(c); }
    void setTotalParticles(int n) { cfg().totalParticles = std::clamp(n, 0, kMaxParticles); }
    int getTotalParticles() const { return getConfig().totalParticles; }
    void setDuration(float seconds) { cfg().duration = seconds; }
    float getDuration() const { return getConfig().duration; }
    void setEmissionRate(float perSecond) { cfg().emissionRate = perSecond; }
    void setEmitterMode(ParticleConfig::Mode m) { cfg().mode = m; }
    void setPositionType(ParticleConfig::PositionType t) { cfg().positionType = t; }
    ParticleConfig::PositionType getPositionType() const { return getConfig().positionType; }
    void setBlendFunc(BlendFunc b) { cfg().blend = b; }
    BlendFunc getBlendFunc() const { return getConfig().blend; }

    void setLife(float v) { cfg().life = v; }
    void setLifeVar(float v) { cfg().lifeVar = v; }
    void setAngle(float v) { cfg().angle = v; }
    void setAngleVar(float v) { cfg().angleVar = v; }
    void setSourcePosition(Vec2 v) { cfg().sourcePosition = v; }
    void setPosVar(Vec2 v) { cfg().posVar = v; }
    Vec2 getPosVar() const { return getConfig().posVar; }

    void setGravity(Vec2 v) { cfg().gravity = v; }
    Vec2 getGravity() const { return getConfig().gravity; }
    void setSpeed(float v) { cfg().speed = v; }
    void setSpeedVar(float v) { cfg().speedVar = v; }
    void setRadialAccel(float v) { cfg().radialAccel = v; }
    void setRadialAccelVar(float v) { cfg().radialAccelVar = v; }
    void setTangentialAccel(float v) { cfg().tangentialAccel = v; }
    void setTangentialAccelVar(float v) { cfg().tangentialAccelVar = v; }

    void setStartRadius(float v) { cfg().startRadius = v; }
    void setStartRadiusVar(float v) { cfg().startRadiusVar = v; }
    void setEndRadius(float v) { cfg().endRadius = v; }
    void setEndRadiusVar(float v) { cfg().endRadiusVar = v; }
    void setRotatePerSecond(float v) { cfg().rotatePerSecond = v; }
    void setRotatePerSecondVar(float v) { cfg().rotatePerSecondVar = v; }

    void setStartSize(float v) { cfg().startSize = v; }
    void setStartSizeVar(float v) { cfg().startSizeVar = v; }
    void setEndSize(float v) { cfg().endSize = v; }
    void setEndSizeVar(float v) { cfg().endSizeVar = v; }
    void setStartSpin(float v) { cfg().startSpin = v; }
    void setStartSpinVar(float v) { cfg().startSpinVar = v; }
    void setEndSpin(float v) { cfg().endSpin = v; }
    void setEndSpinVar(float v) { cfg().endSpinVar = v; }
    void setStartColor(Color4F c) { cfg().startColor = c; }
    void setStartColorVar(Color4F c) { cfg().startColorVar = c; }
    void setEndColor(Color4F c) { cfg().endColor = c; }
    void setEndColorVar(Color4F c) { cfg().endColorVar = c; }

    // Where the particles are drawn in this node's space (tests and debugging).
    Vec2 particlePositionInNode(const Particle& p) const;
    std::span<const Particle> particles() const { return emitter_.particles(); }

private:
    ParticleConfig& cfg() { return emitter_.editConfig(); }
    Vec2 emitterOrigin() const;
    AffineTransform originToNode() const;

    ParticleEmitter emitter_;
    RefPtr<Texture2D> texture_;
    bool autoRemoveOnFinish_ = false;
};

}  // namespace vel
