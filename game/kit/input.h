// The one way scenes hear input: a one-touch listener and a key listener bound to the layer
// with its scene-graph priority, forwarding to the layer's handlers of the usual names.
#pragma once

#include "engine/runtime/director.h"
#include "engine/runtime/event_listener.h"

namespace game {

struct LayerListeners {
    vel::TouchListener* touches = nullptr;
    vel::KeyboardListener* keys = nullptr;
};

// L has onTouchesBegan (returning whether it claims the touch), onTouchesMoved,
// onTouchesEnded, onTouchesCancelled and onKeyReleased. The dispatcher keeps the listeners;
// they go when the layer does.
template <class L>
LayerListeners registerLayerInput(L* layer) {
    vel::EventDispatcher& dispatcher = vel::Director::getInstance()->getEventDispatcher();
    vel::RefPtr<vel::TouchListener> touches = vel::TouchListener::create();
    touches->onTouchBegan = [layer](vel::Touch* t, vel::Event* e) { return layer->onTouchesBegan(t, e); };
    touches->onTouchMoved = [layer](vel::Touch* t, vel::Event* e) { layer->onTouchesMoved(t, e); };
    touches->onTouchEnded = [layer](vel::Touch* t, vel::Event* e) { layer->onTouchesEnded(t, e); };
    touches->onTouchCancelled = [layer](vel::Touch* t, vel::Event* e) { layer->onTouchesCancelled(t, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(touches.get(), layer);

    vel::RefPtr<vel::KeyboardListener> keys = vel::KeyboardListener::create();
    keys->onKeyReleased = [layer](vel::KeyCode k, vel::Event* e) { layer->onKeyReleased(k, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys.get(), layer);
    return {touches.get(), keys.get()};
}

}  // namespace game
