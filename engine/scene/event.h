// Input events as listeners see them. The scene graph converts touches, so they live here.
#pragma once

#include "engine/core/math.h"

namespace vel {

// Key codes of key events. The Android back key is 6; the desktop maps Escape and Backspace
// to it. Other keys keep their platform code.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Menu = 15,
};

// One finger. Locations are in design coordinates (y up); the window pixel location is kept
// too.
class Touch {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Window pixels, row 0 at the top.
    Vec2 getLocationInView() const { return locationInView_; }

    // Set by the dispatcher.
    void begin(int id, Vec2 design, Vec2 pixels) {
        id_ = id;
        location_ = previous_ = start_ = design;
        locationInView_ = pixels;
    }
    void moveTo(Vec2 design, Vec2 pixels) {
        previous_ = location_;
        location_ = design;
        locationInView_ = pixels;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_, locationInView_;
};

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type t) : type_(t) {}
    Type getType() const { return type_; }
    // A handler may stop the event from reaching the listeners after it.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    explicit EventTouch(Phase p) : Event(Type::Touch), phase_(p) {}
    Phase getPhase() const { return phase_; }

private:
    Phase phase_;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

}  // namespace vel
