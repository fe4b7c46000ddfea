// The SIMD span kernel of the build's static target against its scalar twin, on random spans,
// for every sampler (rows, quads, texel pairs, mask gathers, solid) and blend mode. Built for
// 64-bit ARM and run under qemu, it checks the NEON path that phones run and that the desktop's
// own tests cannot reach. Plain main: no test framework exists for the cross build.
#include <hwy/highway.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/render/internal/quad_layout.h"
#include "engine/render/internal/span.h"

using namespace vel;
using namespace vel::detail;

int main() {
    // Only a vector target proves anything: the scalar one is the twin itself.
    std::printf("target %s\n", hwy::TargetName(HWY_STATIC_TARGET));
    if (HWY_STATIC_TARGET == HWY_SCALAR || HWY_STATIC_TARGET == HWY_EMU128) return 1;
    std::mt19937 rng(1);
    long bad = 0, total = 0;
    for (int round = 0; round < 4000; ++round) {
        int w = 1 + rng() % 70, h = 1 + rng() % 50;
        std::vector<uint32_t> argb(w * h + 1);
        std::vector<uint8_t> a8(w * h + 4);
        for (auto& px : argb) {
            uint32_t a = rng() % 3 ? rng() % 256 : 255;
            auto c = [&] { return a ? uint32_t(rng() % (a + 1)) : 0u; };
            px = a << 24 | c() << 16 | c() << 8 | c();
        }
        for (auto& b : a8) b = uint8_t(rng());
        // A see-through middle now and then, which the quad walk skips.
        if (rng() % 3 == 0)
            for (int y = h / 5; y < h - h / 5; ++y)
                for (int x = w / 6; x < w - w / 6; ++x) argb[y * w + x] = 0;
        std::vector<uint32_t> buffer(quadWords(w, h));
        fillQuads(argb.data(), w, h, buffer.data());
        const uint32_t* quads = buffer.data() + kQuadHeaderWords;
        SpanParams p;
        int kind = rng() % 3;
        p.source = kind == 0 ? SpanSource::Argb : kind == 1 ? SpanSource::A8 : SpanSource::Solid;
        p.mode = BlendMode(rng() % 7);
        p.argb = argb.data();
        p.a8 = a8.data();
        p.quads = (p.source == SpanSource::Argb && rng() % 2) ? quads : nullptr;
        p.stride = w;
        p.minX = int(rng() % w);
        p.maxX = p.minX + int(rng() % (w - p.minX));
        p.minY = int(rng() % h);
        p.maxY = p.minY + int(rng() % (h - p.minY));
        bool rows = rng() % 2;
        p.du = rows ? 65536 : int32_t(rng() % (4 * 65536)) - 2 * 65536;
        p.dv = rows ? 0 : int32_t(rng() % (4 * 65536)) - 2 * 65536;
        // A premultiplied vertex colour: white, opaque or translucent.
        uint32_t color = uint32_t(rng()) | 0xFF000000u;
        if (rng() % 2) color = 0xFFFFFFFFu;
        if (rng() % 2) color &= 0x80808080u;
        const uint32_t ca = color >> 24;
        auto ch = [&](int s) { return std::min(ca, (color >> s) & 255u); };
        p.color = ca << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
        int n = 1 + rng() % 90;
        std::vector<uint32_t> d1(n), d2(n);
        for (auto& x : d1) x = uint32_t(rng());
        d2 = d1;
        Span s1{d1.data(), n, int32_t(rng() % (w * 65536 * 2)) - w * 65536 / 2,
                int32_t(rng() % (h * 65536 * 2)) - h * 65536 / 2};
        Span s2 = s1;
        s2.dst = d2.data();
        drawSpansScalar(p, &s1, 1);
        drawSpansSimd(p, &s2, 1);
        for (int i = 0; i < n; ++i) bad += d1[i] != d2[i];
        total += n;
    }
    std::printf("%ld of %ld pixels differ\n", bad, total);
    return bad != 0;
}
