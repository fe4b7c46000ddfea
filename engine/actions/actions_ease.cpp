/*
 * Bends progress before it reaches a wrapped action: the ease keeps the time, passes t through its
 * curve and hands the result to the inner action's update(). The inner action is started and
 * stopped along with the ease but is not stepped, so its own elapsed time plays no part.
 */
#include "engine/actions/actions_ease.h"

#include <cmath>
#include <numbers>

namespace vel {

namespace {
constexpr float kTwoPi = float(2.0 * std::numbers::pi);
}

float easeElasticIn(float t, float period) {
    // The ends are returned exactly, as the formula only comes close to 0 at the start; t outside
    // the range is held at the nearer end.
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    // A quarter period of shift puts the sine at -1 when u reaches 0, so the curve arrives at 1.
    float s = period / 4.f;
    float u = t - 1.f;
    return -std::pow(2.f, 10.f * u) * std::sin((u - s) * kTwoPi / period);
}

float easeElasticOut(float t, float period) {
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    // The same shift makes the sine -1 at t = 0, and -1 + 1 starts the curve at 0.
    float s = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * kTwoPi / period) + 1.f;
}

float easeElasticInOut(float t, float period) {
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    float s = period / 4.f;
    float u = t * 2.f - 1.f;
    // Both halves give 0.5 at u = 0, so they join without a jump.
    if (u < 0.f) return -0.5f * std::pow(2.f, 10.f * u) * std::sin((u - s) * kTwoPi / period);
    return std::pow(2.f, -10.f * u) * std::sin((u - s) * kTwoPi / period) * 0.5f + 1.f;
}

float easeBounceOut(float t) {
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    constexpr float k = 7.5625f;
    // Four parabolas that meet at height 1. As k is 2.75 squared, the first reaches 1 at t = 1 /
    // 2.75; the others dip to 0.75, 0.9375 and 0.984375.
    if (t < 1.f / 2.75f) return k * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float easeBounceIn(float t) {
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    // The bounce-out curve turned half round, so the small bounces come first.
    return 1.f - easeBounceOut(1.f - t);
}

ActionEase::ActionEase(ActionInterval* inner)
    : ActionInterval(inner ? inner->getDuration() : 0.f), inner_(inner) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The value goes on unclamped, so an elastic curve can carry the inner action past its end.
    if (inner_ && target_) inner_->update(ease(t));
}

namespace {
// The caller's keep owns the clone until create() has taken its own reference; a raw pointer alone
// would be left dangling.
ActionInterval* cloneInner(const ActionInterval* inner, RefPtr<Action>& keep) {
    if (!inner) return nullptr;
    keep = inner->clone();
    return static_cast<ActionInterval*>(keep.get());
}
}  // namespace

RefPtr<EaseElasticIn> EaseElasticIn::create(ActionInterval* a, float period) {
    return RefPtr<EaseElasticIn>(new EaseElasticIn(a, period));
}
RefPtr<Action> EaseElasticIn::clone() const {
    RefPtr<Action> keep;
    return create(cloneInner(inner_.get(), keep), period_);
}

RefPtr<EaseElasticOut> EaseElasticOut::create(ActionInterval* a, float period) {
    return RefPtr<EaseElasticOut>(new EaseElasticOut(a, period));
}
RefPtr<Action> EaseElasticOut::clone() const {
    RefPtr<Action> keep;
    return create(cloneInner(inner_.get(), keep), period_);
}

RefPtr<EaseElasticInOut> EaseElasticInOut::create(ActionInterval* a, float period) {
    return RefPtr<EaseElasticInOut>(new EaseElasticInOut(a, period));
}
RefPtr<Action> EaseElasticInOut::clone() const {
    RefPtr<Action> keep;
    return create(cloneInner(inner_.get(), keep), period_);
}

RefPtr<EaseBounceIn> EaseBounceIn::create(ActionInterval* a) {
    return RefPtr<EaseBounceIn>(new EaseBounceIn(a));
}
RefPtr<Action> EaseBounceIn::clone() const {
    RefPtr<Action> keep;
    return create(cloneInner(inner_.get(), keep));
}

RefPtr<EaseBounceOut> EaseBounceOut::create(ActionInterval* a) {
    return RefPtr<EaseBounceOut>(new EaseBounceOut(a));
}
RefPtr<Action> EaseBounceOut::clone() const {
    RefPtr<Action> keep;
    return create(cloneInner(inner_.get(), keep));
}

}  // namespace vel
