/*
 * Queues touches and keys from the pushing threads under one mutex and hands the whole batch over
 * in push order.
 */
#include "engine/runtime/input_queue.h"

namespace vel {

void InputQueue::pushTouch(InputEvent::Kind kind, int id, Vec2 position, InputEvent::Space space) {
    InputEvent e;
    e.kind = kind;
    e.space = space;
    e.id = id;
    e.position = position;
    push(e);
}

void InputQueue::pushKey(InputEvent::Kind kind, KeyCode key) {
    InputEvent e;
    e.kind = kind;
    e.key = key;
    push(e);
}

void InputQueue::push(const InputEvent& e) {
    std::lock_guard lock(mutex_);
    events_.push_back(e);
}

void InputQueue::drain(std::vector<InputEvent>& out) {
    out.clear();
    std::lock_guard lock(mutex_);
    // Swapping keeps the lock short and leaves out's emptied buffer as the next queue, so a vector
    // passed again keeps its capacity.
    out.swap(events_);
}

void InputQueue::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

bool InputQueue::empty() const {
    std::lock_guard lock(mutex_);
    return events_.empty();
}

}  // namespace vel
