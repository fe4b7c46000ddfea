/*
 * Places sprites, plays effects and builds the sparkle bursts and trails. Effects start through
 * playOnce, unlooped; playSFX alone keeps the returned id, in the SFX global, so that its next
 * call can stop that effect. A trail ends by calling setParticle and so brings a small burst and
 * its sound with it. The sprites returned are raw pointers owned by their parent, so they must not
 * be used after the parent lets them go.
 */
#include "game/kit/scene_helpers.h"

#include <cstdio>
#include <utility>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/random.h"
#include "engine/particles/particle_system.h"
#include "engine/runtime/director.h"
#include "engine/scene/sprite.h"
#include "game/globals/globals.h"
#include "game/kit/screen.h"

namespace game {
namespace {

// Sparkles draw above everything a scene places itself.
constexpr int kParticleZ = 1000;

// The values in which the two bursts differ; colours and spin are shared.
struct Burst {
    int particles;
    vel::Vec2 positionVariance;
    float duration;
};
constexpr Burst kSmallBurst{50, {100, 100}, 0.3f};
constexpr Burst kLargeBurst{100, {500, 800}, 2.0f};

unsigned playOnce(const std::string& file) {
    return vel::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

}  // namespace

std::string formatted(const char* format, int n) {
    // Holds 63 characters and the terminator; snprintf cuts a longer result short instead of
    // writing past the end.
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

vel::Sprite* createSprite(vel::Node* parent, std::string file, vel::Vec2 position, unsigned localZ,
                          float scaleX, float scaleY) {
    vel::RefPtr<vel::Sprite> sprite = vel::Sprite::create(file);
    // The unsigned z is the int z-order bit for bit: all ones is -1.
    parent->addChild(sprite, static_cast<int>(localZ));
    sprite->setPosition(position);
    sprite->setScale(scaleX, scaleY);
    return sprite.get();
}

vel::Sprite* createMirroredBackdrop(vel::Node* layer, const std::string& file) {
    vel::Sprite* backdrop = createSprite(layer, file, screenCentre(), 0, 1, 1);
    vel::Size size = backdrop->getContentSize();
    // The mirror is a child of the backdrop, so it is placed in the picture's own coordinates. For
    // a 768 x 1024 picture its top centre sits at (384, 1024), and the -1 scale flips it about
    // that anchor, so it reaches up from 1024 to 2048.
    vel::Sprite* mirror = createSprite(backdrop, file, {size.width * 0.5f, size.height}, 1, 1, -1);
    mirror->setAnchorPoint({0.5f, 1.0f});
    return backdrop;
}

void TapItem() { playOnce("TapItem.mp3"); }

void TapButton() { playOnce("TapButton.mp3"); }

void playSound(std::string file) { playOnce(file); }

void playSFX(std::string file) {
    vel::AudioEngine::getInstance()->stopEffect(SFX);
    // An empty name only stops: there is no file to look for.
    SFX = file.empty() ? 0 : playOnce(file);
}

void setParticle(vel::Node* parent, vel::Vec2 position, bool completion) {
    const Burst& burst = completion ? kLargeBurst : kSmallBurst;
    if (completion) {
        playSound("ViewDone.mp3");
        position = screenCentre();
    } else {
        // The low random bit plus 1 gives 1 or 2, so one of two sparkle sounds plays.
        playSound("Sparkle_" + std::to_string((vel::random32() & 1u) + 1u) + ".mp3");
    }
    vel::RefPtr<vel::ParticleSystem> sparkle = vel::ParticleSystem::createSun(burst.particles);
    sparkle->setTexture("star1.png");
    const vel::Color4F white{1, 1, 1, 1};
    sparkle->setStartColor(white);
    sparkle->setStartColorVar(white);
    sparkle->setEndColor(white);
    sparkle->setEndColorVar(white);
    sparkle->setStartSpinVar(180);
    sparkle->setEndSpinVar(180);
    sparkle->setPosVar(burst.positionVariance);
    sparkle->setDuration(burst.duration);
    parent->addChild(sparkle, kParticleZ);
    sparkle->setPosition(position);
}

void fadeToScene(vel::Scene* scene) {
    // A null scene leaves the running one in place, so a route that leads nowhere can be passed
    // straight in.
    if (scene) vel::Director::getInstance()->replaceScene(scene, kSceneFadeSeconds);
}

void FollowParticle(vel::Node* parent, vel::Vec2 from, vel::Vec2 to, float duration) {
    vel::RefPtr<vel::ParticleSystem> trail = vel::ParticleSystem::create("FollowParticle.plist");
    parent->addChild(trail, kParticleZ);
    trail->setPosition(from);
    vel::ParticleSystem* system = trail.get();
    // The trail is the parent's child while this runs, so both pointers stay valid.
    trail->runAction(vel::Sequence::create({
        vel::MoveTo::create(duration, to),
        vel::CallFunc::create([system, parent, to] {
            // New particles stop here, but the node stays for the 2 s delay, so those already out
            // can die away before it is removed.
            system->stopSystem();
            setParticle(parent, to, false);
        }),
        vel::DelayTime::create(2.0f),
        vel::RemoveSelf::create(),
    }));
}

}  // namespace game
