// Actions that change one property of a node over a duration.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/core/math.h"

namespace vel {

// Moves by delta. Movements of the node made by others while it runs are kept.
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

// Moves to an end point, which it reaches exactly.
class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float duration, Vec2 end) : ActionInterval(duration), end_(end) {}
    Vec2 end_;
    Vec2 start_;
};

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float endX_, endY_;
    float startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the scale by the factors.
class ScaleBy : public ActionInterval {
public:
    static RefPtr<ScaleBy> create(float duration, float scale);
    static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleBy(float duration, float sx, float sy) : ActionInterval(duration), byX_(sx), byY_(sy) {}
    float byX_, byY_;
    float startX_ = 1.f, startY_ = 1.f;
};

// Turns to an angle the short way round (clockwise degrees). The two-angle form sets the
// rotation skews separately: (x, y) = (skew X, skew Y).
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float angle);
    static RefPtr<RotateTo> create(float duration, float skewX, float skewY);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float x, float y) : ActionInterval(duration), endX_(x), endY_(y) {}
    float endX_, endY_;
    float startX_ = 0.f, startY_ = 0.f;
    float diffX_ = 0.f, diffY_ = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float angle);
    static RefPtr<RotateBy> create(float duration, float skewX, float skewY);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float x, float y) : ActionInterval(duration), byX_(x), byY_(y) {}
    float byX_, byY_;
    float startX_ = 0.f, startY_ = 0.f;
};

class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    uint8_t end_;
    uint8_t start_ = 255;
};

// To opacity 255.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);
    RefPtr<Action> clone() const override;

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// To opacity 0.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);
    RefPtr<Action> clone() const override;

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static RefPtr<TintTo> create(float duration, Color3B color);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float duration, Color3B c) : ActionInterval(duration), end_(c) {}
    Color3B end_;
    Color3B start_;
};

// Parabolic hops of the given height while moving by delta; at the middle of each hop the
// node stands height above the straight line. Movements made by others are kept.
class JumpBy : public ActionInterval {
public:
    static RefPtr<JumpBy> create(float duration, Vec2 delta, float height, int jumps);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy(float duration, Vec2 delta, float height, int jumps)
        : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps < 1 ? 1 : jumps) {}
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
    Vec2 previous_;
};

// Hops to an end point, which it reaches exactly.
class JumpTo : public ActionInterval {
public:
    static RefPtr<JumpTo> create(float duration, Vec2 position, float height, int jumps);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    JumpTo(float duration, Vec2 end, float height, int jumps)
        : ActionInterval(duration), end_(end), height_(height), jumps_(jumps < 1 ? 1 : jumps) {}
    Vec2 end_;
    float height_;
    int jumps_;
    Vec2 start_;
};

// Waits; a plain delay is also how scenes mark a node busy.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    RefPtr<Action> clone() const override;

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Moves through the points along a cardinal spline (tension 0: Catmull-Rom; 1: straight
// segments eased at each point), ending exactly on the last point.
class CardinalSplineTo : public ActionInterval {
public:
    static RefPtr<CardinalSplineTo> create(float duration, std::vector<Vec2> points, float tension);
    RefPtr<Action> clone() const override;
    void update(float t) override;
    // The spline's point at progress t in [0, 1].
    Vec2 pointAt(float t) const;

private:
    CardinalSplineTo(float duration, std::vector<Vec2> points, float tension)
        : ActionInterval(duration), points_(std::move(points)), tension_(tension) {}
    std::vector<Vec2> points_;
    float tension_;
};

// Shows a list of pictures (asset names) on a sprite, delay seconds each: picture i from
// time i * delay; duration is count * delay. Ends on the last picture.
class FrameAnimation : public Ref {
public:
    static RefPtr<FrameAnimation> create(std::vector<std::string> pictures, float delayPerFrame);
    const std::vector<std::string>& getPictures() const { return pictures_; }
    float getDelayPerFrame() const { return delay_; }
    float getDuration() const { return delay_ * float(pictures_.size()); }

private:
    FrameAnimation(std::vector<std::string> p, float d)
        : pictures_(std::move(p)), delay_(d < 0.f ? 0.f : d) {}
    std::vector<std::string> pictures_;
    float delay_;
};

class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(FrameAnimation* animation);
    static RefPtr<Animate> create(std::vector<std::string> pictures, float delayPerFrame);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    explicit Animate(FrameAnimation* animation);
    RefPtr<FrameAnimation> animation_;
    int shown_ = -1;
};

}  // namespace vel
