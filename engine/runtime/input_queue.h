// Input pushed by the platform (the window, the JNI glue, the test harness) and taken by the
// Director at the start of the next frame. Safe to push from any thread.
#pragma once

#include <mutex>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/event.h"

namespace vel {

struct InputEvent {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased };
    // Window pixels (row 0 at the top) or design units (y up).
    enum class Space { Window, Design };
    Kind kind = Kind::TouchBegan;
    Space space = Space::Window;
    int id = 0;
    Vec2 position;
    KeyCode key = KeyCode::None;
};

class InputQueue {
public:
    void pushTouch(InputEvent::Kind kind, int id, Vec2 position,
                   InputEvent::Space space = InputEvent::Space::Window);
    void pushKey(InputEvent::Kind kind, KeyCode key);
    void push(const InputEvent& e);
    // Moves every queued event into out (which is cleared first).
    void drain(std::vector<InputEvent>& out);
    void clear();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<InputEvent> events_;
};

}  // namespace vel
