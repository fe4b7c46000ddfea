#include "engine/render/internal/outline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vel::detail {
namespace {

struct Point {
    double x, y;
    bool operator<(const Point& o) const { return y < o.y || (y == o.y && x < o.x); }
};

double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Andrew's monotone chains over points sorted by (y, x), which keep the turns a sort by (x, y)
// drops: the hull, no three corners on a line.
void convexHull(const std::vector<Point>& p, std::vector<Point>& h) {
    h.clear();
    if (p.size() < 3) {
        h = p;
        return;
    }
    h.resize(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) >= 0) --k;
        h[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(h[k - 2], h[k - 1], p[i]) >= 0) --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
}

// Fewer corners, never less area: the side whose removal (its neighbours run on to meet)
// adds the smallest triangle goes, until kOutlineCorners are left. A convex polygon of five
// or more corners always has such a side.
void simplify(std::vector<Point>& h) {
    while (h.size() > std::size_t(Texture2D::Coverage::kOutlineCorners)) {
        const std::size_t n = h.size();
        double best = INFINITY;
        std::size_t at = n;
        Point meet{};
        for (std::size_t i = 0; i < n; ++i) {
            const Point a = h[(i + n - 1) % n], b = h[i], c = h[(i + 1) % n], d = h[(i + 2) % n];
            const Point e1{b.x - a.x, b.y - a.y}, e2{c.x - d.x, c.y - d.y};
            const double den = e1.x * e2.y - e1.y * e2.x;
            if (den == 0) continue;
            const double t = ((c.x - b.x) * e2.y - (c.y - b.y) * e2.x) / den;
            const double s = ((c.x - b.x) * e1.y - (c.y - b.y) * e1.x) / den;
            if (!(t >= 0 && s >= 0)) continue;
            const Point x{b.x + t * e1.x, b.y + t * e1.y};
            const double added = std::fabs(cross(b, x, c));
            if (added < best) best = added, at = i, meet = x;
        }
        if (at == n) return;  // cannot happen for a convex polygon; keep what is there
        h[at] = meet;
        h.erase(h.begin() + std::ptrdiff_t((at + 1) % n));
    }
}

void store(const std::vector<Point>& h, Texture2D::Coverage& c) {
    c.outlineCorners = 0;
    if (h.size() < 3 || h.size() > std::size_t(Texture2D::Coverage::kOutlineCorners)) return;
    for (const Point& p : h) {
        c.outlineX[c.outlineCorners] = float(p.x);
        c.outlineY[c.outlineCorners++] = float(p.y);
    }
}

// Scratch kept per thread: pictures that change are scanned again on the main thread, which
// must not allocate in steady frames.
struct Scratch {
    std::vector<Point> corners, hull;
};
Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

}  // namespace

// Each visible row's box grown by the margin: with a margin between half a texel and one, the
// corners come sorted by (y, x) when the top corners of row r go before the bottom corners of
// row r - 2 (y = r - m < r - 1 + m < r + 1 - m), so no sort is needed.
static_assert(kOutlineMargin > 0.5 && kOutlineMargin < 1);

OutlineBuilder::OutlineBuilder() { scratch().corners.clear(); }

void OutlineBuilder::addCorners(const Run& r, double y) {
    if (r.last < r.first) return;
    scratch().corners.push_back({r.first - kOutlineMargin, y});
    scratch().corners.push_back({r.last + 1 + kOutlineMargin, y});
}

void OutlineBuilder::addRow(int y, int first, int last) {
    const Run row{y, first, last};
    addCorners(row, y - kOutlineMargin);
    addCorners(before_[0], before_[0].y + 1 + kOutlineMargin);
    before_[0] = before_[1];
    before_[1] = row;
}

void OutlineBuilder::finish(Texture2D::Coverage& c) {
    for (const Run& r : before_) addCorners(r, r.y + 1 + kOutlineMargin);
    Scratch& s = scratch();
    convexHull(s.corners, s.hull);
    simplify(s.hull);
    store(s.hull, c);
}

void mergeOutlines(std::span<const Texture2D::Coverage> parts, Texture2D::Coverage& c) {
    Scratch& s = scratch();
    s.corners.clear();
    for (const Texture2D::Coverage& p : parts)
        for (int i = 0; i < p.outlineCorners; ++i) s.corners.push_back({p.outlineX[i], p.outlineY[i]});
    std::sort(s.corners.begin(), s.corners.end());
    convexHull(s.corners, s.hull);
    simplify(s.hull);
    store(s.hull, c);
}

}  // namespace vel::detail
