// Delivers touches and keys to listeners of the running scene, the one drawn on top first.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/ref.h"
#include "engine/runtime/event_listener.h"
#include "engine/scene/event.h"

namespace vel {

class Node;
class Scene;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Binds the listener to node; the node drawn on top is asked first. A listener that is
    // already registered is refused with a log line.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    std::size_t listenerCount() const { return listeners_.size(); }

    // Delivers to listeners whose node is running and belongs to scene. Touch ids are the
    // platform's finger ids; locations in design units, with the window pixel location too.
    void dispatchTouchBegan(Scene* scene, int id, Vec2 design, Vec2 pixels);
    void dispatchTouchMoved(Scene* scene, int id, Vec2 design, Vec2 pixels);
    void dispatchTouchEnded(Scene* scene, int id, Vec2 design, Vec2 pixels);
    void dispatchTouchCancelled(Scene* scene, int id, Vec2 design, Vec2 pixels);
    void dispatchKey(Scene* scene, KeyCode key, bool pressed);
    // Forgets every touch in progress (a scene change or a transition).
    void cancelAllTouches();

private:
    struct ActiveTouch {
        Touch touch;
        std::vector<RefPtr<TouchListener>> claimants;  // in priority order
    };
    ActiveTouch* findTouch(int id);
    void finishTouch(Scene* scene, int id, Vec2 design, Vec2 pixels, EventTouch::Phase phase);
    // Listeners of kind bound to running nodes of scene, the one drawn on top first.
    void orderedListeners(Scene* scene, EventListener::Kind kind, std::vector<RefPtr<EventListener>>& out);

    std::vector<RefPtr<EventListener>> listeners_;
    std::vector<ActiveTouch> touches_;
    // Copies of the claimants a move is handed to, one per nesting level of dispatch, kept so
    // that a stream of moves allocates nothing.
    std::vector<std::vector<RefPtr<TouchListener>>> moveScratch_;
    std::size_t moveDepth_ = 0;
};

}  // namespace vel
