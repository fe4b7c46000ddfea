// A layer that hears one finger and the keys, as every screen does: it keeps where the touch
// is, gives the moved, ended and cancelled handlers their usual default and arms its
// listeners once.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/event.h"
#include "engine/scene/layer.h"
#include "game/kit/input.h"

namespace game {

class TouchLayer : public vel::Layer {
public:
    // Began returns whether the layer claims the touch.
    virtual bool onTouchesBegan(vel::Touch* touch, vel::Event* event);
    virtual void onTouchesMoved(vel::Touch* touch, vel::Event* event) { storeTouch(touch); }
    virtual void onTouchesEnded(vel::Touch* touch, vel::Event* event) { storeTouch(touch); }
    virtual void onTouchesCancelled(vel::Touch* touch, vel::Event* event) { onTouchesEnded(touch, event); }
    virtual void onKeyReleased(vel::KeyCode key, vel::Event* event) {}

    bool isInputLive() const { return listeners_.touches != nullptr; }

protected:
    // Input goes live: both listeners, bound to this layer. Once only: a second registration
    // would hear every touch twice.
    void armInput();
    const LayerListeners& listeners() const { return listeners_; }

    // The touch's point in this layer's coordinates.
    void storeTouch(vel::Touch* touch) { touchLocation_ = convertTouchToNodeSpace(touch); }
    vel::Vec2 touchLocation() const { return touchLocation_; }
    void setTouchLocation(vel::Vec2 p) { touchLocation_ = p; }

private:
    LayerListeners listeners_;
    vel::Vec2 touchLocation_;
};

}  // namespace game
