/*
 * Turns a progress value t into a node's position, scale, rotation, colour, opacity or picture.
 * create() stores the settings, startWithTarget() reads the node's present state where the action
 * needs a starting value, and update(t) computes the new value from that start rather than adding
 * to the last frame's result. Most of the arithmetic sits in small helpers that treat t == 1
 * apart, so that a run ends on its end value. clone() passes on the settings alone, so a copy must
 * be started before its updates mean anything.
 */
#include "engine/actions/actions_interval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace vel {

namespace {

// Exact at the end, so end values do not carry float error.
float lerp(float a, float b, float t) { return t == 1.f ? b : a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

// Opacity and colour channels: truncated, so a fade from 254 to 255 stays at 254 until it ends.
uint8_t channel(uint8_t from, uint8_t to, float t) {
    if (t == 1.f) return to;
    float v = float(from) + (float(to) - float(from)) * t;
    // Progress outside 0..1 can carry v past the byte range, and converting such a float to
    // uint8_t is undefined. From 200 to 250 at t = 1.2, v is 260 and is clamped to 255.
    return uint8_t(std::clamp(v, 0.f, 255.f));
}

// Height above the straight path. frac is the position within the current hop, and 4 * frac * (1 -
// frac) is a parabola that is 0 at both ends and 1 in the middle. With 2 jumps, t = 0.25 gives
// frac 0.5 and the full height; t = 1 gives frac 0, so the last hop lands on the path.
float hop(float t, float height, int jumps) {
    float frac = std::fmod(t * float(jumps), 1.f);
    return height * 4.f * frac * (1.f - frac);
}

}  // namespace

// --- Move -------------------------------------------------------------------------------

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return RefPtr<MoveBy>(new MoveBy(duration, delta));
}
RefPtr<Action> MoveBy::clone() const { return create(duration_, delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin at the node's position, so the first update sees no outside movement unless
    // something moves the node in between.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Keep what others moved since the last update.
    start_ += target_->getPosition() - previous_;
    // With delta (100, 0) from x = 0, t = 0.5 puts the node at 50. If other code then shifts it to
    // 60, the next update moves start_ to 10, and t = 0.6 gives 70. Two such actions on one node
    // add up in the same way.
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    // Has to be the position just written; otherwise this action's own step would count as outside
    // movement next time.
    previous_ = p;
}

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return RefPtr<MoveTo>(new MoveTo(duration, position));
}
RefPtr<Action> MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // Writes an absolute position, so movement by others during the run is overwritten, unlike in
    // MoveBy.
    if (target_) target_->setPosition(lerp(start_, end_, t));
}

// --- Scale ------------------------------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
RefPtr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, sx, sy));
}
RefPtr<Action> ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }
RefPtr<ScaleBy> ScaleBy::create(float duration, float sx, float sy) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, sx, sy));
}
RefPtr<Action> ScaleBy::clone() const { return create(duration_, byX_, byY_); }

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleBy::update(float t) {
    // The factors apply to the scale read at the start, not to the current one, so they do not
    // compound from frame to frame. From scale 2 with factor 1.5, t = 0.5 gives 2.5 and t = 1
    // gives 3.
    if (target_) target_->setScale(lerp(startX_, startX_ * byX_, t), lerp(startY_, startY_ * byY_, t));
}

// --- Rotate -----------------------------------------------------------------------------

RefPtr<RotateTo> RotateTo::create(float duration, float angle) { return create(duration, angle, angle); }
RefPtr<RotateTo> RotateTo::create(float duration, float x, float y) {
    return RefPtr<RotateTo>(new RotateTo(duration, x, y));
}
RefPtr<Action> RotateTo::clone() const { return create(duration_, endX_, endY_); }

namespace {
// The short way round from start to end; start is first brought into (-360, 360).
void shortestTurn(float current, float end, float& start, float& diff) {
    // fmod keeps the sign: 450 becomes 90 and -450 becomes -90. From 350 to 10 the plain
    // difference is -340, which is corrected to +20. A difference of exactly 180 or -180 is left
    // as it is, so its sign decides the direction.
    start = std::fmod(current, 360.f);
    diff = end - start;
    if (diff > 180.f) diff -= 360.f;
    if (diff < -180.f) diff += 360.f;
}
// The equality test repeats the subtraction made in shortestTurn, so it holds exactly when no 360
// was added or taken away. A turn from 0 to 90 lands on 90; one from 350 to 10 has diff 20 and
// lands on 370, the same direction as 10.
float turnAt(float start, float diff, float end, float t) {
    if (t != 1.f) return start + diff * t;
    // Land on the requested angle itself unless the turn went through the wrap.
    return diff == end - start ? end : start + diff;
}
}  // namespace

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Each axis takes its own short way from its own start, so the two may turn in opposite
    // directions if the node's skews differ.
    shortestTurn(target->getRotationSkewX(), endX_, startX_, diffX_);
    shortestTurn(target->getRotationSkewY(), endY_, startY_, diffY_);
}

void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotationSkewX(turnAt(startX_, diffX_, endX_, t));
    target_->setRotationSkewY(turnAt(startY_, diffY_, endY_, t));
}

RefPtr<RotateBy> RotateBy::create(float duration, float angle) { return create(duration, angle, angle); }
RefPtr<RotateBy> RotateBy::create(float duration, float x, float y) {
    return RefPtr<RotateBy>(new RotateBy(duration, x, y));
}
RefPtr<Action> RotateBy::clone() const { return create(duration_, byX_, byY_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getRotationSkewX();
    startY_ = target->getRotationSkewY();
}

void RotateBy::update(float t) {
    if (!target_) return;
    // No wrapping here: the angle is a plain offset, so 720 makes two full turns and a negative
    // value turns the other way.
    target_->setRotationSkewX(lerp(startX_, startX_ + byX_, t));
    target_->setRotationSkewY(lerp(startY_, startY_ + byY_, t));
}

// --- Fade and tint ----------------------------------------------------------------------

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}
RefPtr<Action> FadeTo::clone() const { return create(duration_, end_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(channel(start_, end_, t));
}

// FadeIn and FadeOut only fix the end value; starting and updating come from FadeTo. A fade
// therefore begins at the node's present opacity, and fading in a node that is already at 255
// changes nothing visible.
RefPtr<FadeIn> FadeIn::create(float duration) { return RefPtr<FadeIn>(new FadeIn(duration)); }
RefPtr<Action> FadeIn::clone() const { return create(duration_); }
RefPtr<FadeOut> FadeOut::create(float duration) { return RefPtr<FadeOut>(new FadeOut(duration)); }
RefPtr<Action> FadeOut::clone() const { return create(duration_); }

RefPtr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, {r, g, b});
}
RefPtr<TintTo> TintTo::create(float duration, Color3B color) {
    return RefPtr<TintTo>(new TintTo(duration, color));
}
RefPtr<Action> TintTo::clone() const { return create(duration_, end_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        {channel(start_.r, end_.r, t), channel(start_.g, end_.g, t), channel(start_.b, end_.b, t)});
}

// --- Jump -------------------------------------------------------------------------------

RefPtr<JumpBy> JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return RefPtr<JumpBy>(new JumpBy(duration, delta, height, jumps));
}
RefPtr<Action> JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    start_ += target_->getPosition() - previous_;
    // p includes the hop, and so does previous_ below, which keeps the hop from being taken for
    // outside movement. With delta (100, 0), height 40 and 2 jumps, t = 0.25 gives an offset of
    // (25, 40).
    Vec2 p = start_ + Vec2(delta_.x * t, delta_.y * t + hop(t, height_, jumps_));
    target_->setPosition(p);
    previous_ = p;
}

RefPtr<JumpTo> JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return RefPtr<JumpTo>(new JumpTo(duration, position, height, jumps));
}
RefPtr<Action> JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (!target_) return;
    Vec2 p = lerp(start_, end_, t);
    // At t = 1 lerp returns end_ itself and the hop is 0, which is what makes the landing exact.
    target_->setPosition(p.x, p.y + hop(t, height_, jumps_));
}

// --- Delay ------------------------------------------------------------------------------

RefPtr<DelayTime> DelayTime::create(float duration) { return RefPtr<DelayTime>(new DelayTime(duration)); }
RefPtr<Action> DelayTime::clone() const { return create(duration_); }

// --- Cardinal spline --------------------------------------------------------------------

RefPtr<CardinalSplineTo> CardinalSplineTo::create(float duration, std::vector<Vec2> points, float tension) {
    return RefPtr<CardinalSplineTo>(new CardinalSplineTo(duration, std::move(points), tension));
}
RefPtr<Action> CardinalSplineTo::clone() const { return create(duration_, points_, tension_); }

Vec2 CardinalSplineTo::pointAt(float t) const {
    const std::size_t n = points_.size();
    if (n == 0) return {};
    // Progress at or beyond the ends gives the end points themselves. This also keeps negative
    // values away from the unsigned conversion below.
    if (n == 1 || t <= 0.f) return points_.front();
    if (t >= 1.f) return points_.back();
    const float segments = float(n - 1);
    // Each segment takes an equal share of t, whatever its length. With 4 points, t = 0.5 scales
    // to 1.5: segment 1, u = 0.5. The min covers a t just under 1 whose product rounds up to n -
    // 1; n is at least 2 here, so n - 2 cannot wrap.
    std::size_t seg = std::min(std::size_t(t * segments), n - 2);
    float u = t * segments - float(seg);
    // The first segment has no point before it and the last none after it, so the end point is
    // repeated. The index is signed because seg - 1 is -1 in the first segment.
    auto at = [&](std::ptrdiff_t i) {
        return points_[std::size_t(std::clamp<std::ptrdiff_t>(i, 0, std::ptrdiff_t(n) - 1))];
    };
    Vec2 p0 = at(std::ptrdiff_t(seg) - 1), p1 = at(std::ptrdiff_t(seg)), p2 = at(std::ptrdiff_t(seg) + 1),
         p3 = at(std::ptrdiff_t(seg) + 2);
    // Cardinal basis: tangents are s * (next - previous).
    float s = (1.f - tension_) / 2.f;
    float u2 = u * u, u3 = u2 * u;
    // The four weights add up to 1. At u = 0 only b1 is 1 and at u = 1 only b2 is, so the curve
    // passes through every point.
    float b0 = -s * u3 + 2.f * s * u2 - s * u;
    float b1 = (2.f - s) * u3 + (s - 3.f) * u2 + 1.f;
    float b2 = (s - 2.f) * u3 + (3.f - 2.f * s) * u2 + s * u;
    float b3 = s * u3 - s * u2;
    return p0 * b0 + p1 * b1 + p2 * b2 + p3 * b3;
}

void CardinalSplineTo::update(float t) {
    // With no points the node stays where it is; otherwise the default Vec2 from pointAt would be
    // written to it.
    if (target_ && !points_.empty()) target_->setPosition(pointAt(t));
}

// --- Frame animation --------------------------------------------------------------------

RefPtr<FrameAnimation> FrameAnimation::create(std::vector<std::string> pictures, float delayPerFrame) {
    return RefPtr<FrameAnimation>(new FrameAnimation(std::move(pictures), delayPerFrame));
}

Animate::Animate(FrameAnimation* animation)
    : ActionInterval(animation ? animation->getDuration() : 0.f), animation_(animation) {}

RefPtr<Animate> Animate::create(FrameAnimation* animation) { return RefPtr<Animate>(new Animate(animation)); }
RefPtr<Animate> Animate::create(std::vector<std::string> pictures, float delayPerFrame) {
    // The temporary RefPtr keeps the new animation alive during the call; after that animation_
    // holds it.
    return create(FrameAnimation::create(std::move(pictures), delayPerFrame).get());
}
RefPtr<Action> Animate::clone() const { return create(animation_.get()); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Matches no picture index, so the first update of every run sets the texture, even when a
    // previous run ended on the same picture.
    shown_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || animation_->getPictures().empty()) return;
    const auto& pictures = animation_->getPictures();
    const int count = int(pictures.size());
    // The last picture is the answer once t reaches 1, and also for a zero delay, which must not
    // be divided by.
    int index = count - 1;
    float delay = animation_->getDelayPerFrame();
    if (t < 1.f && delay > 0.f) {
        double time = double(t) * double(duration_);
        // The epsilon lets a time that rounding left just short of a boundary count as having
        // reached it. With 4 pictures at 0.1 s, t = 0.5 is 0.2 s and shows index 2.
        index = std::clamp(int(std::floor((time + kTimeEpsilon) / delay)), 0, count - 1);
    }
    if (index == shown_) return;
    shown_ = index;
    sprite->setTexture(pictures[std::size_t(index)]);
}

}  // namespace vel
