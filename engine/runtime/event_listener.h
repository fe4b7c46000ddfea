// Listeners bound to a node: they hear input while that node is part of the running scene and
// are dropped when the node is destroyed.
#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "engine/scene/event.h"

namespace vel {

class Node;

class EventListener : public Ref {
public:
    enum class Kind { Touch, Keyboard };
    Kind getKind() const { return kind_; }

    // A disabled listener stays registered and hears nothing.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    // The node it is bound to; null once unregistered or the node is gone.
    Node* getNode() const { return node_; }
    bool isRegistered() const { return node_ != nullptr; }

protected:
    explicit EventListener(Kind k) : kind_(k) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    Node* node_ = nullptr;
};

// One touch at a time: began returns true to claim the touch, and only claimants get moved,
// ended and cancelled. A swallowing listener that claims hides the touch from those below.
class TouchListener : public EventListener {
public:
    static RefPtr<TouchListener> create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

private:
    TouchListener() : EventListener(Kind::Touch) {}
    bool swallow_ = false;
};

class KeyboardListener : public EventListener {
public:
    static RefPtr<KeyboardListener> create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    KeyboardListener() : EventListener(Kind::Keyboard) {}
};

}  // namespace vel
