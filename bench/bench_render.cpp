// The compositor's reference frame against pixman and SDL2's software renderer.
//
// Reference frame: one opaque full-screen 768x1024 copy; 200 alpha sprites of 64x256 at
// varied angles (never a multiple of 90 degrees), scale 1, bilinear, tinted, blended over;
// 500 additive 32x32 sprites at fractional positions. All peers draw the same list on one core.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <hwy/targets.h>
#include <pixman.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/render/compositor.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace {

using namespace vel;

// Builds one fixed draw list from three generated textures, then times how the compositor and two
// peer libraries draw it. makeFrame puts the backdrop at index 0, the 200 strands at 1 to 200 and
// the 500 glows after them; the layer benchmark and both peers rely on that order. The commands
// refer to their textures by raw pointer, so the Frame must stay alive as long as its list, or a
// list copied from it, is drawn. Textures hold premultiplied ARGB words, which pixman takes as
// they are and SDL gets converted.
constexpr int kW = 768, kH = 1024;

// VEL_BENCH_NO_AVX512=1 runs the 256-bit kernel on machines that have 512-bit vectors, to
// measure the 8-lane loop that most desktops (and, at half the width, phones) run.
const bool kNoAvx512 = [] {
    const char* v = std::getenv("VEL_BENCH_NO_AVX512");
    // Only the first character counts: unset, empty, "0" and "01" all leave the targets on. As a
    // namespace-scope initialiser this runs before main, and so before a benchmark draws anything.
    if (v && *v && *v != '0') hwy::DisableTargets(HWY_AVX3 | HWY_AVX3_DL);
    return v && *v && *v != '0';
}();

// Each channel must already lie in 0 to 255; a larger value would spill into its neighbour.
// pack(255, 0, 0, 128) gives 0xff000080.
uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

struct Frame {
    RefPtr<Texture2D> backdrop, strand, glow;
    DrawList list;
};

RefPtr<Texture2D> makeBackdrop() {
    auto t = makeRef<Texture2D>(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) t->argb()[y * kW + x] = pack(255, x * 255 / kW, y * 255 / kH, 128);
    return t;
}

// A strand: white, soft across its width, fading at both ends.
RefPtr<Texture2D> makeStrand() {
    auto t = makeRef<Texture2D>(64, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 64; ++x) {
            double dx = (x + 0.5 - 32) / 32, dy = (y + 0.5 - 128) / 128;
            // The 1.2 is above the clamp, so the core is flat and fully opaque: on the middle rows
            // alpha starts to fall about 0.37 of the way from the centre to the side. It reaches 0
            // at the sides, but the middle of the first and last rows still has about 55.
            double a = std::clamp(1.2 - dx * dx * 1.5 - dy * dy * dy * dy, 0.0, 1.0);
            uint32_t v = uint32_t(a * 255 + 0.5);
            // White premultiplied by its alpha is the alpha in all four channels.
            t->argb()[y * 64 + x] = pack(v, v, v, v);
        }
    return t;
}

RefPtr<Texture2D> makeGlow() {
    auto t = makeRef<Texture2D>(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double r = std::hypot(x + 0.5 - 16, y + 0.5 - 16) / 16;
            uint32_t v = uint32_t(std::clamp(1 - r, 0.0, 1.0) * 255 + 0.5);
            // Warm but still valid premultiplied colour, as no channel exceeds alpha: v = 200
            // gives 200, 200, 150 with alpha 200 at the red, green and alpha places, and 100 in
            // blue.
            t->argb()[y * 32 + x] = pack(v, v, v * 3 / 4, v / 2);
        }
    return t;
}

// Design space (y up) to target pixels, with the render scale for larger targets.
AffineTransform root(int w, int h) { return {float(w) / kW, 0, 0, -float(h) / kH, 0, float(h)}; }

// Centres the whole texture on pos at scale 1 in design space. The angle is negated because y
// points up there, so positive degrees turn clockwise on screen.
DrawCommand sprite(const Texture2D* t, const AffineTransform& root, Vec2 pos, float degrees) {
    float r = -degrees * std::numbers::pi_v<float> / 180.f, c = std::cos(r), s = std::sin(r);
    float w = float(t->width()), h = float(t->height());
    DrawCommand cmd;
    cmd.texture = t;
    cmd.texRect = Rect(0, 0, w, h);
    cmd.quadSize = Size(w, h);
    // Read from right to left: move the quad's centre to the origin, turn it, put it at pos, then
    // map to target pixels. For a strand the first step is (-32, -128); without it the sprite
    // would turn about its corner.
    cmd.transform =
        root * AffineTransform{c, s, -s, c, pos.x, pos.y} * AffineTransform::translation(-w / 2, -h / 2);
    return cmd;
}

Frame makeFrame(int w, int h) {
    Frame f{makeBackdrop(), makeStrand(), makeGlow(), {}};
    const AffineTransform r = root(w, h);
    // The fixed seed gives every benchmark of a run the same sprites, so their times can be
    // compared. Positions are drawn in design space, so the target's size does not change them.
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> uni(0.f, 1.f);
    DrawCommand bg = sprite(f.backdrop.get(), r, {kW / 2.f, kH / 2.f}, 0);
    bg.blend = BlendFunc::ALPHA_PREMULTIPLIED;
    f.list.add(bg);
    for (int i = 0; i < 200; ++i) {
        // A draw of 0.5 and a quarter of 2 give 5 + 40 + 180 = 225 degrees. The offset within a
        // quarter stays between 5 and 85.
        float angle = 5.f + uni(rng) * 80.f + 90.f * float(rng() % 4);  // never a multiple of 90
        DrawCommand c = sprite(f.strand.get(), r, {uni(rng) * kW, uni(rng) * kH}, angle);
        c.color = {186, 122, 89, uint8_t(200 + rng() % 56)};
        f.list.add(c);
    }
    for (int i = 0; i < 500; ++i) {
        DrawCommand c = sprite(f.glow.get(), r, {uni(rng) * kW, uni(rng) * kH}, 0);
        c.blend = BlendFunc::ADDITIVE;
        c.color = {255, 230, 180, 255};
        f.list.add(c);
    }
    return f;
}

void compositeFrame(benchmark::State& state, int w, int h) {
    Frame f = makeFrame(w, h);
    auto target = makeRef<Texture2D>(w, h);
    Compositor comp;
    for (auto _ : state) {
        comp.invalidate();  // every iteration draws the whole frame
        comp.execute(f.list, *target, true);
        benchmark::DoNotOptimize(target->argb()[w * h / 2]);
    }
    // VEL_BENCH_SHOT=DIR writes the reference frame, to look at what is being measured.
    if (const char* dir = std::getenv("VEL_BENCH_SHOT"))
        saveTextureAsPng(*target, std::string(dir) + "/composite_" + std::to_string(w) + ".png");
}

void BM_Composite(benchmark::State& state) {
    // Any argument but 768 selects 1080x1920. There root scales x by 1.40625 and y by 1.875, so
    // the backdrop is no longer a 1:1 copy and the sprites are stretched.
    if (state.range(0) == 768)
        compositeFrame(state, kW, kH);
    else
        compositeFrame(state, 1080, 1920);
}
BENCHMARK(BM_Composite)->Arg(768)->Arg(1080)->Unit(benchmark::kMillisecond);

// One layer of the reference frame at a time (0 backdrop, 1 strands, 2 glows), drawn over a
// cleared target: where the frame's time goes.
void BM_CompositeLayer(benchmark::State& state) {
    Frame f = makeFrame(kW, kH);
    const auto& all = f.list.commands();
    // Half-open ranges that follow makeFrame's counts: 1 backdrop, then 200 strands up to 201,
    // then the glows. Change them together with those loops.
    const std::size_t from[3] = {0, 1, 201}, to[3] = {1, 201, all.size()};
    DrawList layer;
    for (std::size_t i = from[state.range(0)]; i < to[state.range(0)]; ++i) layer.add(all[i]);
    auto target = makeRef<Texture2D>(kW, kH);
    Compositor comp;
    for (auto _ : state) {
        comp.invalidate();
        comp.execute(layer, *target, true);
        benchmark::DoNotOptimize(target->argb()[kW * kH / 2]);
    }
}
BENCHMARK(BM_CompositeLayer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Text as the labels draw it: 40 glyph masks of 480x96 (fill, outline and shadow layers of
// a line of text) at whole and half pixel positions, unscaled (/0) or at the render scale of
// a 1080-wide window (/1).
void BM_CompositeGlyphs(benchmark::State& state) {
    auto mask = makeRef<Texture2D>(480, 96, Texture2D::Format::A8);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 480; ++x) {
            double s = std::sin(x * 0.21) * std::cos(y * 0.17);  // strokes and gaps
            // Negative waves clamp to 0 and make the gaps; from 0.5 up the mask is solid 255, with
            // partial coverage only at the edges.
            mask->alpha()[y * 480 + x] = uint8_t(std::clamp(s * 2 * 255, 0.0, 255.0));
        }
    DrawList list;
    for (int i = 0; i < 40; ++i) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::GlyphMask;
        c.texture = mask.get();
        c.texRect = Rect(0, 0, 480, 96);
        c.quadSize = Size(480, 96);
        // Odd masks sit half a pixel to the right: i = 5 gives x = 70.5, y = 135. The last one
        // ends at y = 1013, so all 40 fit the unscaled target.
        const float x = float(i % 4) * 70 + (i % 2 ? 0.5f : 0.f), y = float(i) * 23 + 20;
        c.transform = AffineTransform::translation(x, y);
        if (state.range(0) == 1)
            c.transform = AffineTransform::scaling(1080.f / kW, 1080.f / kW) * c.transform;
        c.color = {uint8_t(40 + i * 5), 30, 90, 255};
        list.add(c);
    }
    // 1080x1440 keeps the 3:4 shape, so the uniform scale of 1.40625 fits both sides.
    auto target = state.range(0) == 1 ? makeRef<Texture2D>(1080, 1440) : makeRef<Texture2D>(kW, kH);
    Compositor comp;
    for (auto _ : state) {
        comp.invalidate();
        comp.execute(list, *target, true);
        benchmark::DoNotOptimize(target->argb()[kW * 10]);
    }
}
BENCHMARK(BM_CompositeGlyphs)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_CompositeScalar(benchmark::State& state) {
    Frame f = makeFrame(kW, kH);
    auto target = makeRef<Texture2D>(kW, kH);
    Compositor comp;
    comp.setScalarOnly(true);
    for (auto _ : state) {
        comp.invalidate();
        comp.execute(f.list, *target, true);
    }
}
// The argument only labels the size in the report; the body does not read it.
BENCHMARK(BM_CompositeScalar)->Arg(768)->Unit(benchmark::kMillisecond);

void BM_CompositeUnchanged(benchmark::State& state) {
    Frame f = makeFrame(kW, kH);
    auto target = makeRef<Texture2D>(kW, kH);
    Compositor comp;
    // This untimed call draws the frame once. The loop then repeats it with the same list and
    // target and no invalidate, so nothing differs between calls.
    comp.execute(f.list, *target, true);
    for (auto _ : state) benchmark::DoNotOptimize(comp.execute(f.list, *target, true));
}
BENCHMARK(BM_CompositeUnchanged)->Arg(768)->Unit(benchmark::kMillisecond);

// pixman: transformed images with a bilinear filter, the tint as a component-alpha solid mask.
void BM_CompositePeerPixman(benchmark::State& state) {
    Frame f = makeFrame(kW, kH);
    std::vector<uint32_t> dst(kW * kH);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dst.data(), kW * 4);
    auto image = [](Texture2D& t) {
        // pixman uses the caller's pixels without copying them, so the Frame and dst must outlive
        // these images. The stride is in bytes.
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, t.width(), t.height(), t.argb(), t.width() * 4);
    };
    pixman_image_t* images[3] = {image(*f.backdrop), image(*f.strand), image(*f.glow)};
    pixman_image_set_filter(images[1], PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_filter(images[2], PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, images[0], nullptr, target, 0, 0, 0, 0, 0, 0, kW, kH);
        for (std::size_t i = 1; i < f.list.size(); ++i) {
            const DrawCommand& c = f.list.commands()[i];
            pixman_image_t* src = c.texture == f.strand.get() ? images[1] : images[2];
            // Texel space -> target is transform * (y flip); pixman wants target -> texel.
            AffineTransform m = c.transform * AffineTransform{1, 0, 0, -1, 0, c.quadSize.height};
            AffineTransform inv = m.inverse();
            // The rows are x from a, c, tx and y from b, d, ty, in 16.16 fixed point.
            pixman_transform_t pt = {{{pixman_double_to_fixed(inv.a), pixman_double_to_fixed(inv.c),
                                       pixman_double_to_fixed(inv.tx)},
                                      {pixman_double_to_fixed(inv.b), pixman_double_to_fixed(inv.d),
                                       pixman_double_to_fixed(inv.ty)},
                                      {0, 0, pixman_fixed_1}}};
            // All sprites of a kind share one source image, so its transform must be replaced
            // before each composite.
            pixman_image_set_transform(src, &pt);
            Rect box = m.applyRect(Rect(0, 0, c.quadSize.width, c.quadSize.height));
            // Rounds outward to whole pixels and clips to the target: a box from 10.3 to 74.3
            // covers columns 10 to 74, with x1 = 75 exclusive.
            int x0 = std::max(0, int(box.getMinX())), y0 = std::max(0, int(box.getMinY()));
            int x1 = std::min(kW, int(box.getMaxX()) + 1), y1 = std::min(kH, int(box.getMaxY()) + 1);
            if (x1 <= x0 || y1 <= y0) continue;
            // Premultiplies the tint and widens it to 16 bits, 257 taking 255 to 65535. Red 186 at
            // alpha 220 becomes 160, then 41120.
            auto ch = [&](uint8_t v) { return uint16_t(v * c.color.a / 255 * 257); };
            pixman_color_t tint = {ch(c.color.r), ch(c.color.g), ch(c.color.b), uint16_t(c.color.a * 257)};
            pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
            // Makes each mask channel scale its own source channel; otherwise only the mask's
            // alpha would apply and the tint would be lost.
            pixman_image_set_component_alpha(mask, 1);
            pixman_op_t op = c.blend == BlendFunc::ADDITIVE ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
            // Source and target offsets are equal because the transform already maps target pixels
            // to texels. Box corners outside the texture read as transparent and change nothing.
            pixman_image_composite32(op, src, mask, target, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
            pixman_image_unref(mask);
        }
        benchmark::DoNotOptimize(dst[kW * kH / 2]);
    }
    for (auto* i : images) pixman_image_unref(i);
    pixman_image_unref(target);
}
BENCHMARK(BM_CompositePeerPixman)->Arg(768)->Unit(benchmark::kMillisecond);

// SDL2's software renderer: textured quads through SDL_RenderGeometry.
void BM_CompositePeerSDL(benchmark::State& state) {
    Frame f = makeFrame(kW, kH);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    auto texture = [&](Texture2D& t, SDL_BlendMode mode) {
        SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             t.width(), t.height());
        // SDL blends straight alpha: hand it un-premultiplied texels.
        std::vector<uint32_t> px(std::size_t(t.width()) * t.height());
        for (std::size_t i = 0; i < px.size(); ++i) {
            uint32_t p = t.argb()[i], a = p >> 24;
            // Divides by alpha with rounding: 100 at alpha 200 becomes 128. Zero alpha gives 0 and
            // avoids a division by zero.
            auto un = [&](int s) { return a ? std::min(255u, (((p >> s) & 255) * 255 + a / 2) / a) : 0u; };
            px[i] = pack(a, un(16), un(8), un(0));
        }
        SDL_UpdateTexture(tex, nullptr, px.data(), t.width() * 4);
        SDL_SetTextureBlendMode(tex, mode);
        return tex;
    };
    SDL_Texture* backdrop = texture(*f.backdrop, SDL_BLENDMODE_NONE);
    SDL_Texture* strand = texture(*f.strand, SDL_BLENDMODE_BLEND);
    SDL_Texture* glow = texture(*f.glow, SDL_BLENDMODE_ADD);
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        SDL_RenderCopy(renderer, backdrop, nullptr, nullptr);
        for (std::size_t i = 1; i < f.list.size(); ++i) {
            const DrawCommand& c = f.list.commands()[i];
            float w = c.quadSize.width, h = c.quadSize.height;
            // Design space has y up while texture rows start at the top, so the corner at height h
            // takes v = 0. The vertices run round the quad, and the indices split it along the
            // diagonal from 0 to 2.
            const Vec2 local[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
            const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            SDL_Vertex v[4];
            for (int k = 0; k < 4; ++k) {
                Vec2 p = c.transform.apply(local[k]);
                v[k] = {{p.x, p.y}, {c.color.r, c.color.g, c.color.b, c.color.a}, uv[k]};
            }
            SDL_RenderGeometry(renderer, c.texture == f.strand.get() ? strand : glow, v, 4, indices, 6);
        }
        // SDL may queue draw calls; the flush makes the drawing happen inside the timed iteration
        // and before the pixel is read.
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(static_cast<uint32_t*>(surface->pixels)[kW * kH / 2]);
    }
    // Textures belong to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    SDL_DestroyTexture(backdrop);
    SDL_DestroyTexture(strand);
    SDL_DestroyTexture(glow);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_CompositePeerSDL)->Arg(768)->Unit(benchmark::kMillisecond);

}  // namespace
