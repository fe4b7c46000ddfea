// The small helpers every scene uses to place pictures, play the standard sounds and burst
// sparkles. They keep no state except the SFX global.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/scene/scene.h"

namespace vel {
class Sprite;
}

namespace game {

// A picture from file added to parent at localZ (an unsigned value passed on as the node's
// int z-order, so all ones means -1: behind the parent), then placed and scaled.
vel::Sprite* createSprite(vel::Node* parent, std::string file, vel::Vec2 position, unsigned localZ,
                          float scaleX, float scaleY);

// The full-screen backdrop at the screen centre with a copy mirrored top to bottom hanging
// from its top edge, so taller screens see more of the picture instead of a band.
vel::Sprite* createMirroredBackdrop(vel::Node* layer, const std::string& file);

// A picture or key name from a printf format with one number in it.
std::string formatted(const char* format, int n);

// Panel item chosen.
void TapItem();
// Button pressed.
void TapButton();
// Fire and forget.
void playSound(std::string file);
// Stops the effect last started here, then plays file and remembers it in SFX; an empty
// file only stops.
void playSFX(std::string file);

// Sparkle burst: small at position, or (completion) large at the screen centre, whatever
// position says. The emitter stays behind as an idle child of parent.
void setParticle(vel::Node* parent, vel::Vec2 position, bool completion);
// A trail flying from `from` to `to` in duration seconds that ends in a small burst and goes
// away 2 s later.
void FollowParticle(vel::Node* parent, vel::Vec2 from, vel::Vec2 to, float duration);

// Every scene change but the video's: replace the running scene through a 1 s fade.
inline constexpr float kSceneFadeSeconds = 1.0f;
void fadeToScene(vel::Scene* scene);

// A new scene holding one layer of the scene's class.
template <class L>
vel::RefPtr<vel::Scene> sceneHolding(const vel::RefPtr<L>& layer) {
    vel::RefPtr<vel::Scene> scene = vel::Scene::create();
    if (layer) scene->addChild(layer.get());
    return scene;
}

}  // namespace game
