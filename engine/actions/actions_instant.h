// Actions that take no time: in a sequence they run in the same frame as the step before.
#pragma once

#include <functional>

#include "engine/actions/action.h"
#include "engine/core/math.h"

namespace vel {

class Place : public ActionInstant {
public:
    static RefPtr<Place> create(Vec2 position);
    RefPtr<Action> clone() const override;

protected:
    void execute() override;

private:
    explicit Place(Vec2 p) : position_(p) {}
    Vec2 position_;
};

// Runs a function on the main thread, inside the frame. The function may stop the node's
// actions or remove the node.
class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    RefPtr<Action> clone() const override;

protected:
    void execute() override;

private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

// Removes the node from its parent, with cleanup.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create();
    RefPtr<Action> clone() const override;

protected:
    void execute() override;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    RefPtr<Action> clone() const override;

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    RefPtr<Action> clone() const override;

protected:
    void execute() override;
};

}  // namespace vel
