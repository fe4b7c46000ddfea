/*
 * Each action makes one immediate change in execute(), either to the node in target_ or by calling
 * a stored function. clone() goes back through create() with the stored settings, so the copy does
 * not depend on a run.
 */
#include "engine/actions/actions_instant.h"

#include "engine/scene/node.h"

namespace vel {

RefPtr<Place> Place::create(Vec2 position) { return RefPtr<Place>(new Place(position)); }
RefPtr<Action> Place::clone() const { return create(position_); }
void Place::execute() { target_->setPosition(position_); }

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return RefPtr<CallFunc>(new CallFunc(std::move(fn)));
}
RefPtr<Action> CallFunc::clone() const { return create(fn_); }
void CallFunc::execute() {
    // Calling an empty std::function throws std::bad_function_call, so an action made without a
    // function does nothing.
    if (fn_) fn_();
}

RefPtr<RemoveSelf> RemoveSelf::create() { return RefPtr<RemoveSelf>(new RemoveSelf()); }
RefPtr<Action> RemoveSelf::clone() const { return create(); }
void RemoveSelf::execute() { target_->removeFromParentAndCleanup(true); }

RefPtr<Show> Show::create() { return RefPtr<Show>(new Show()); }
RefPtr<Action> Show::clone() const { return create(); }
void Show::execute() { target_->setVisible(true); }

RefPtr<Hide> Hide::create() { return RefPtr<Hide>(new Hide()); }
RefPtr<Action> Hide::clone() const { return create(); }
void Hide::execute() { target_->setVisible(false); }

}  // namespace vel
