// Geometry and colour types shared by every engine module.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vel {

// Serves as a point or as an offset. Equality is exact, so results that differ only by rounding
// compare unequal.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // There is no test for zero; the caller must not pass 0 if it needs finite numbers.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // The sign tells the turn from this vector to o: (1, 0) with (0, 1) gives 1, and swapping the
    // two gives -1.
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // A negative width or height counts as empty too.
    constexpr bool isEmpty() const { return size.width <= 0.f || size.height <= 0.f; }

    // An empty rectangle (a node at scale 0) holds no point.
    constexpr bool containsPoint(Vec2 p) const {
        // All four edges belong to the rectangle, so a point on a shared border is inside both
        // neighbours.
        return !isEmpty() && p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // Touching is enough: spans 0 to 10 and 10 to 20 intersect. Emptiness is not tested here,
        // so a rectangle of zero size can still intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    // Only declared here because the type is incomplete inside its own body; the inline
    // definitions below give the values and may appear in every file that includes this header.
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, GRAY;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr bool operator==(const Color4F&) const = default;
    Color4B toColor4B() const {
        // Clamping comes first because converting an out-of-range float to a byte is undefined.
        // Adding 0.5 rounds to nearest: 0.5 becomes 128, and 1.2 becomes 255.
        auto c = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
        return {c(r), c(g), c(b), c(a)};
    }
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    // The defaults are the identity, which is why identity() can return an empty initialiser.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, since a direction or distance does not change when the origin moves.
    constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // (this * o)(p) == this(o(p)): o is applied first.
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        // The order matters: translation(10, 0) * scaling(2, 2) takes (1, 1) to (12, 2), while the
        // reverse product takes it to (22, 2).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr bool operator==(const AffineTransform&) const = default;

    // The factor by which areas grow; negative when the transform mirrors, zero when it flattens
    // everything to a line or point.
    constexpr float determinant() const { return a * d - b * c; }
    AffineTransform inverse() const {
        float det = determinant();
        // A flattened transform cannot be undone. The all-zero result sends every point to (0, 0)
        // and avoids dividing by zero.
        if (det == 0.f) return {0, 0, 0, 0, 0, 0};
        float id = 1.f / det;
        // The last two terms undo the translation after the inverse scale and rotation. With scale
        // 2 and tx 10, x = 1 maps to 12; the inverse has scale 0.5 and tx -5, which brings 12 back
        // to 1.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }

    // Axis-aligned box around the mapped rectangle.
    Rect applyRect(const Rect& r) const {
        // Rotation or mirroring can make any corner the outermost one, so all four are mapped.
        // Scaling x by -1 turns a box from 0 to 10 into one from -10 to 0, still with width 10.
        Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                     apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace vel
