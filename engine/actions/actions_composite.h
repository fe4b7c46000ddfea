// Actions made of actions: sequence, spawn, repeat.
#pragma once

#include <vector>

#include "engine/actions/action.h"

namespace vel {

// One after the other. Time left over when a step ends goes to the next step in the same
// frame; zero-duration steps run as soon as they are reached.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped.
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> ends_;  // cumulative end time of each step
    int current_ = -1;          // the step last updated
    int started_ = 0;           // steps started so far
};

// All at once; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

// times runs of the action, back to back.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(FiniteTimeAction* action, unsigned times);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Repeat(FiniteTimeAction* action, unsigned times);
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned completed_ = 0;
};

// Runs the action again each time it ends, carrying leftover time over; never done.
// An action of zero duration runs once per frame.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(FiniteTimeAction* action);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    explicit RepeatForever(FiniteTimeAction* action) : inner_(action) {}
    RefPtr<FiniteTimeAction> inner_;
    double elapsed_ = 0.0;  // time into the current run
};

}  // namespace vel
