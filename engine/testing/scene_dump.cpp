/*
 * Turns a node tree into readable text or into one 64-bit number, by two recursive walks of the
 * same shape. Each walk handles the node itself, sorts its children and then descends, so siblings
 * come out in sorted order even if nothing has been drawn since they were added. The text rounds
 * numbers to three decimals while the hash takes the exact bytes, so two trees with identical
 * dumps can still hash differently. Sorting changes the nodes, which is why the two public tree
 * functions cast away const before they start a walk.
 */
#include "engine/testing/scene_dump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "engine/scene/scene.h"
#include "engine/testing/finders.h"

namespace vel::testing {

namespace {

// At most three decimals, no trailing zeros, no "-0".
std::string num(float v) {
    // NaN is the one value unequal to itself, so v != v picks it out. These cases must leave here,
    // since the trimming below expects digits and a decimal point.
    if (!std::isfinite(v)) return v != v ? "nan" : (v > 0 ? "inf" : "-inf");
    // The largest float has 39 digits before the point, so with sign, point, three decimals and
    // terminator it still fits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", double(v));
    std::string s = buf;
    // The point stops the erase, so zeros of the whole part survive: "100.000" becomes "100." and
    // then "100", while "1.500" becomes "1.5". A tiny negative such as -0.0004 prints as "-0.000",
    // is cut to "-0" and ends as "0".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string pair(float a, float b) {
    std::string out = "(";
    out.append(num(a)).append(",").append(num(b)).append(")");
    return out;
}

// Escapes quotes, backslashes and newlines, so a label with several lines of text still takes one
// line in the dump.
std::string quoted(std::string_view v) {
    std::string out = "\"";
    for (char c : v) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

void dumpTree(Node& node, int depth, std::string& out) {
    out.append(std::size_t(depth) * 2, ' ');
    out += dumpNodeLine(node);
    out += '\n';
    node.sortAllChildren();
    for (const auto& child : node.getChildren()) dumpTree(*child, depth + 1, out);
}

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Feeds the raw memory of v, so 0.f and -0.f count as different, and the result depends on the
    // byte order of the machine.
    template <class T>
    void value(T v) {
        bytes(&v, sizeof v);
    }
};

void hashTree(Node& node, int depth, Fnv& f) {
    // Depth makes nesting count: B beside A gives depths 1, 1 and B under A gives 1, 2, although
    // both are visited in the same order.
    f.value(depth);
    f.value(node.getPositionX());
    f.value(node.getPositionY());
    f.value(node.getScaleX());
    f.value(node.getScaleY());
    f.value(node.getRotationSkewX());
    f.value(node.getRotationSkewY());
    f.value(node.getOpacity());
    f.value(node.isVisible());
    NodeContent c = node.getContent();
    f.value(c.kind);
    f.bytes(c.value.data(), c.value.size());
    f.value(c.value.size());
    node.sortAllChildren();
    for (const auto& child : node.getChildren()) hashTree(*child, depth + 1, f);
}

}  // namespace

std::string dumpNodeLine(const Node& node) {
    // Built with append only: GCC 12 misreports string operator+ chains at -O3.
    std::string line = "type=";
    line.append(typeName(node));
    NodeContent content = node.getContent();
    if (content.kind == NodeContent::Kind::Picture) line.append(" pic=").append(quoted(content.value));
    if (content.kind == NodeContent::Kind::Text) line.append(" text=").append(quoted(content.value));
    Size size = node.getContentSize();
    Rect box = worldBox(node);
    Color3B c = node.getColor();
    line.append(" tag=").append(std::to_string(node.getTag()));
    line.append(" pos=").append(pair(node.getPositionX(), node.getPositionY()));
    line.append(" size=").append(pair(size.width, size.height));
    line.append(" box=(").append(num(box.origin.x)).append(",").append(num(box.origin.y)).append(",");
    line.append(num(box.size.width)).append(",").append(num(box.size.height)).append(")");
    line.append(" scale=").append(pair(node.getScaleX(), node.getScaleY()));
    // Equal skews are a plain rotation and print as one number, such as rot=30; skews of 30 and 0
    // print as rot=(30,0).
    line.append(" rot=").append(node.getRotationSkewX() == node.getRotationSkewY()
                                    ? num(node.getRotation())
                                    : pair(node.getRotationSkewX(), node.getRotationSkewY()));
    line.append(" opacity=").append(std::to_string(node.getOpacity()));
    line.append(" color=(").append(std::to_string(c.r)).append(",").append(std::to_string(c.g)).append(",");
    line.append(std::to_string(c.b)).append(")");
    line.append(" visible=").append(node.isVisible() ? "1" : "0");
    line.append(" z=").append(std::to_string(node.getLocalZOrder()));
    line.append(" actions=").append(std::to_string(node.getNumberOfRunningActions()));
    return line;
}

std::string dumpScene(const Scene& scene, double time) {
    char head[128];
    std::snprintf(head, sizeof head, " time=%.3f\n", time);
    std::string out = "scene=";
    out.append(sceneClassName(scene)).append(head);
    dumpTree(const_cast<Scene&>(scene), 0, out);
    return out;
}

uint64_t hashNodeState(const Node& root) {
    Fnv f;
    hashTree(const_cast<Node&>(root), 0, f);
    return f.h;
}

}  // namespace vel::testing
