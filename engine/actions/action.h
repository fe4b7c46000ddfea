// Timed changes of a node. An action runs on one node at a time; running an action that is
// already busy on another node runs a clone of it instead.
//
// Time: a step of dt seconds adds to the elapsed time; an action of duration d completes on
// the first step whose accumulated time reaches d, within kTimeEpsilon (so float durations such
// as 0.55 s end on frame 33 at 60 frames per second, not 34).
#pragma once

#include "engine/core/ref.h"

namespace vel {

class Node;

inline constexpr double kTimeEpsilon = 1e-4;

class Action : public Ref {
public:
    ~Action() override;

    // A fresh copy with the same parameters, not started.
    virtual RefPtr<Action> clone() const = 0;

    // Called when the action starts on a node (runAction, or a composite reaching it).
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is removed; the action lets go of its node.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t: 0 is the start, 1 the end; eases may pass either end.
    virtual void update(float /*t*/) {}
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    // The node the action was last started on; kept after stop().
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = -1;
};

// An action with a known duration (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration < 0.f ? 0.f : duration) {}
    float duration_;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    double elapsed_ = 0.0;
    bool done_ = false;
};

// Runs once, at once: place, call-back, show, hide, remove self.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float /*dt*/) override { update(1.f); }
    // Fires execute() the first time it is called after a start, whatever t is.
    void update(float t) final;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() : FiniteTimeAction(0.f) {}
    virtual void execute() = 0;

private:
    bool done_ = false;
};

}  // namespace vel
