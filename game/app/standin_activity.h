// A minimal activity scene for activities whose own scene is not built yet: the activity's
// backdrop and a home button. The home button and the back key return through the loading
// screen to the level screen, as every activity does.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/runtime/event.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/kit/input.h"

namespace vel {
class Sprite;
}

namespace game {

class StandinActivity : public vel::Layer {
public:
    explicit StandinActivity(std::string backdrop) : backdropFile_(std::move(backdrop)) {}
    bool init() override;
    void registerTouch();

    bool onTouchesBegan(vel::Touch* touch, vel::Event* event);
    void onTouchesMoved(vel::Touch*, vel::Event*) {}
    void onTouchesEnded(vel::Touch*, vel::Event*) {}
    void onTouchesCancelled(vel::Touch*, vel::Event*) {}
    void onKeyReleased(vel::KeyCode key, vel::Event* event);

protected:
    // A scene holding one stand-in of class A (its class name is what logs and dumps show).
    template <class A>
    static vel::RefPtr<vel::Scene> sceneFor(const char* backdrop);

private:
    void leave();

    std::string backdropFile_;
    vel::Sprite* homeButton_ = nullptr;
    LayerListeners listeners_;
};

}  // namespace game
