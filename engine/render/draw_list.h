// The boundary between the scene graph and a compositor: what a frame draws, in order.
// The scene graph appends commands; the CPU compositor (or, later, a GPU backend) executes them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace vel {

class Texture2D;

// Factors named as in OpenGL; the values are the GL enums so plist files map directly.
enum class BlendFactor : uint16_t {
    Zero = 0,
    One = 1,
    SrcColor = 0x300,
    OneMinusSrcColor = 0x301,
    SrcAlpha = 0x302,
    OneMinusSrcAlpha = 0x303,
    DstAlpha = 0x304,
    OneMinusDstAlpha = 0x305,
    DstColor = 0x306,
    OneMinusDstColor = 0x307,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;

    static const BlendFunc ALPHA_PREMULTIPLIED;      // ONE, ONE_MINUS_SRC_ALPHA (the default)
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 // SRC_ALPHA, ONE
    static const BlendFunc DISABLE;                  // ONE, ZERO
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SrcAlpha,
                                                              BlendFactor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::SrcAlpha, BlendFactor::One};
inline constexpr BlendFunc BlendFunc::DISABLE{BlendFactor::One, BlendFactor::Zero};

struct DrawCommand {
    enum class Kind : uint8_t {
        TexturedQuad,  // texture rectangle, RGBA texture
        SolidQuad,     // rectangle of one colour (colour layers)
        GlyphMask,     // texture rectangle of an A8 texture, coloured by `color`
    };

    Kind kind = Kind::TexturedQuad;
    const Texture2D* texture = nullptr;  // not owned: the node keeps it alive for the frame
    // Texel rectangle inside the texture; texel rows count from the texture's first row.
    Rect texRect;
    // Maps the quad's local space, (0,0)..(quadSize) with y up, to target pixels.
    // Local (0, quadSize.height) samples the first texel row of texRect.
    AffineTransform transform;
    Size quadSize;
    // rgb: tint, a: opacity; the compositor modulates premultiplied texels by both.
    Color4B color;
    BlendFunc blend;
};

// Reused from frame to frame: clear() keeps capacity, so steady state allocates nothing.
class DrawList {
public:
    void clear() { commands_.clear(); }
    void add(const DrawCommand& c) { commands_.push_back(c); }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    std::size_t size() const { return commands_.size(); }
    bool empty() const { return commands_.empty(); }

private:
    std::vector<DrawCommand> commands_;
};

// What a node needs while it emits commands.
struct RenderContext {
    DrawList* list = nullptr;
    // Target bounds in pixels, for culling.
    Rect targetBounds;
};

}  // namespace vel
