// Eases: reshape the progress of the action they wrap (which may be a sequence).
#pragma once

#include "engine/actions/action.h"

namespace vel {

// The curves, on progress t in [0, 1]; each maps 0 to 0 and 1 to 1.
float easeElasticIn(float t, float period);
// The period divides inside the sine, so it must not be 0. With 0.3 the curve overshoots to about
// 1.35 at t = 0.15.
float easeElasticOut(float t, float period);
float easeElasticInOut(float t, float period);
float easeBounceIn(float t);
float easeBounceOut(float t);

// Subclasses supply just the curve and clone(); timing and forwarding are shared here.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    explicit ActionEase(ActionInterval* inner);
    // May return values outside [0, 1], which the inner action then has to cope with.
    virtual float ease(float t) const = 0;
    // May be null: the ease then has zero duration and ends on its first step.
    RefPtr<ActionInterval> inner_;
};

class EaseElasticIn : public ActionEase {
public:
    // Wraps the given action itself, not a copy, so two eases around one action would share its
    // state.
    static RefPtr<EaseElasticIn> create(ActionInterval* action, float period = 0.3f);
    RefPtr<Action> clone() const override;

protected:
    float ease(float t) const override { return easeElasticIn(t, period_); }

private:
    EaseElasticIn(ActionInterval* a, float p) : ActionEase(a), period_(p) {}
    // Kept so that clone() repeats the same curve.
    float period_;
};

class EaseElasticOut : public ActionEase {
public:
    static RefPtr<EaseElasticOut> create(ActionInterval* action, float period = 0.3f);
    RefPtr<Action> clone() const override;

protected:
    float ease(float t) const override { return easeElasticOut(t, period_); }

private:
    EaseElasticOut(ActionInterval* a, float p) : ActionEase(a), period_(p) {}
    float period_;
};

class EaseElasticInOut : public ActionEase {
public:
    // The period applies to the doubled progress of each half, so in t one swing takes half of it.
    static RefPtr<EaseElasticInOut> create(ActionInterval* action, float period = 0.3f);
    RefPtr<Action> clone() const override;

protected:
    float ease(float t) const override { return easeElasticInOut(t, period_); }

private:
    EaseElasticInOut(ActionInterval* a, float p) : ActionEase(a), period_(p) {}
    float period_;
};

// Rounding aside, bounce curves stay within [0, 1], so unlike the elastic ones they do not push
// the inner action past its ends.
class EaseBounceIn : public ActionEase {
public:
    static RefPtr<EaseBounceIn> create(ActionInterval* action);
    RefPtr<Action> clone() const override;

protected:
    float ease(float t) const override { return easeBounceIn(t); }

private:
    explicit EaseBounceIn(ActionInterval* a) : ActionEase(a) {}
};

class EaseBounceOut : public ActionEase {
public:
    static RefPtr<EaseBounceOut> create(ActionInterval* action);
    RefPtr<Action> clone() const override;

protected:
    float ease(float t) const override { return easeBounceOut(t); }

private:
    explicit EaseBounceOut(ActionInterval* a) : ActionEase(a) {}
};

}  // namespace vel
