/*
 * Adds step times in seconds and turns them into progress from 0 to 1 for timed actions, while
 * instant actions run execute() once per start.
 */
#include "engine/actions/action.h"

namespace vel {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_) return;
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        // Set before update(), so a restart made from inside update() is not marked done
        // afterwards.
        done_ = true;
        update(1.f);
    } else {
        update(float(elapsed_ / duration_));
    }
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::update(float) {
    if (done_) return;
    done_ = true;
    if (target_) execute();
}

}  // namespace vel
