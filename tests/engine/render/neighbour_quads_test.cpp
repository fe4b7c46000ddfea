// Neighbour quads of pictures from files are built on the cache's workers: until they are in,
// such a picture draws from its texels. Both ways must give the same pixels, the quads must be
// those a build on request gives, and a picture let go of mid-build must stay alive for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string_view>
#include <thread>

#include "engine/render/compositor.h"
#include "engine/render/internal/quad_layout.h"
#include "engine/render/texture_cache.h"
#include "render_test_util.h"

namespace vel {
namespace {

class NeighbourQuadsTest : public test::TextureFolderTest {
protected:
    NeighbourQuadsTest() : TextureFolderTest("neighbour-quads", {}) {}
};

// The same pixels in a texture of its own, whose quads are built on request.
RefPtr<Texture2D> copyOf(const Texture2D& t) {
    auto c = makeRef<Texture2D>(t.width(), t.height());
    std::copy_n(t.argb(), std::size_t(t.width()) * t.height(), c->argb());
    return c;
}

// Whole quad buffers alike, their header too.
bool sameQuads(const uint32_t* a, const uint32_t* b, const Texture2D& t) {
    return std::memcmp(a - detail::kQuadHeaderWords, b - detail::kQuadHeaderWords,
                       detail::quadWords(t.width(), t.height()) * sizeof(uint32_t)) == 0;
}

// Scaled, rotated and sheared draws of the picture under several blends and tints, partly off
// the target: every one samples through quads when they exist.
DrawList scaledDraws(const Texture2D* t, std::mt19937& rng) {
    std::uniform_real_distribution<float> uni(0.f, 1.f);
    const BlendFunc funcs[] = {BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ALPHA_NON_PREMULTIPLIED,
                               BlendFunc::ADDITIVE, BlendFunc::DISABLE};
    DrawList list;
    for (int i = 0; i < 24; ++i) {
        DrawCommand c;
        c.texture = t;
        c.kind = DrawCommand::Kind::TexturedQuad;
        c.texRect = i % 3 ? Rect(0, 0, float(t->width()), float(t->height()))
                          : Rect(3.5f, 2.f, float(t->width()) / 2, float(t->height()) / 2);
        c.quadSize = Size(80, 60);
        const float s = 0.4f + uni(rng) * 1.5f;
        c.transform = AffineTransform::translation(uni(rng) * 160 - 40, uni(rng) * 120 - 30) *
                      AffineTransform::scaling(s, i % 4 == 0 ? -s : s * 0.8f);
        if (i % 2) c.transform = c.transform * AffineTransform{0.9f, 0.4f, -0.3f, 0.95f, 0, 0};
        c.color = i % 5 ? Color4B{255, 255, 255, 255} : Color4B{200, 120, 255, 160};
        c.blend = funcs[i % std::size(funcs)];
        list.add(c);
    }
    return list;
}

TEST_F(NeighbourQuadsTest, BuiltOnTheWorkersAsOnRequestAndDrawnAlikeWhilePending) {
    std::mt19937 rng(11);
    auto grey = makeRef<Texture2D>(90, 70);  // four equal channels: the grey samplers
    for (int i = 0; i < 90 * 70; ++i) grey->argb()[i] = (rng() % 256) * 0x01010101u;
    auto opaque = test::randomTexture(rng, 64, 48);
    for (int i = 0; i < 64 * 48; ++i) opaque->argb()[i] |= 0xFF000000u;
    ASSERT_TRUE(save(*test::randomTexture(rng, 150, 110), "random.png"));
    ASSERT_TRUE(save(*grey, "grey.png"));
    ASSERT_TRUE(save(*opaque, "opaque.png"));
    ASSERT_TRUE(save(*test::randomTexture(rng, 1, 1), "one.png"));
    ASSERT_TRUE(save(*test::randomTexture(rng, 760, 700), "big.png"));  // above the quad limit

    TextureCache* cache = TextureCache::getInstance();
    for (const char* name : {"random.png", "grey.png", "opaque.png", "one.png", "big.png"}) {
        SCOPED_TRACE(name);
        RefPtr<Texture2D> t = cache->addImage(name);
        ASSERT_FALSE(t->isPlaceholder());
        const bool big = std::string_view(name) == "big.png";
        if (big) {
            EXPECT_EQ(t->neighbourQuads(), nullptr) << "none unless asked for at any size";
            t->setQuadsAtAnySize();
        }
        const DrawList list = scaledDraws(t.get(), rng);
        const auto start = test::randomTexture(rng, 200, 150);
        auto pending = copyOf(*start), built = copyOf(*start);

        const std::size_t bytes = t->byteSize();
        Compositor().execute(list, *pending, false);
        EXPECT_EQ(t->neighbourQuads(), nullptr) << "installed only by the main thread";
        EXPECT_EQ(t->byteSize(), bytes);
        cache->waitForPrefetches();
        const uint32_t* quads = t->neighbourQuads();
        ASSERT_NE(quads, nullptr);
        const std::size_t words = detail::quadWords(t->width(), t->height());
        auto reference = copyOf(*t);
        if (big) reference->setQuadsAtAnySize();
        EXPECT_TRUE(sameQuads(quads, reference->neighbourQuads(), *t));
        EXPECT_EQ(t->byteSize(), bytes + words * sizeof(uint32_t)) << "the quads count as before";
        EXPECT_EQ(t->byteSize(), reference->byteSize());

        Compositor().execute(list, *built, false);
        int differ = 0;
        for (int i = 0; i < 200 * 150; ++i) differ += pending->argb()[i] != built->argb()[i];
        EXPECT_EQ(differ, 0);
        int drawn = 0;
        for (int i = 0; i < 200 * 150; ++i) drawn += built->argb()[i] != start->argb()[i];
        EXPECT_GT(drawn, 1000) << "the draws reach the target";
    }
}

// The clear window in front of the quads: the texels around the middle whose quads are all
// zero, so a walk may skip them; none when the middle shows or the window is too small to pay.
TEST(QuadClearWindow, IsTheMiddleWhoseQuadsAreZero) {
    struct Case {
        const char* what;
        int w, h;
        detail::ClearWindow zero;  // texels set to zero, inclusive (the rest opaque)
        detail::ClearWindow expected;
    };
    const Case cases[] = {
        {"a frame: its last zero column and row have opaque neighbours",
         100,
         80,
         {10, 12, 89, 67},
         {10, 12, 88, 66}},
        {"open to the right and bottom edges, which clamp", 100, 80, {50, 40, 99, 79}, {50, 40, 99, 79}},
        {"all zero", 40, 30, {0, 0, 39, 29}, {0, 0, 39, 29}},
        {"off the middle", 100, 80, {0, 0, 30, 30}, {}},
        {"too small", 100, 80, {42, 32, 57, 47}, {}},
        {"one texel", 1, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = makeRef<Texture2D>(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool zero = x >= c.zero.x0 && x <= c.zero.x1 && y >= c.zero.y0 && y <= c.zero.y1;
                t->argb()[y * c.w + x] = zero ? 0u : 0xFF336699u;
            }
        const uint32_t* quads = t->neighbourQuads();
        ASSERT_NE(quads, nullptr);
        const detail::ClearWindow got = detail::clearWindowOf(quads);
        EXPECT_EQ(got.empty(), c.expected.empty());
        if (c.expected.empty()) continue;
        EXPECT_EQ(got.x0, c.expected.x0);
        EXPECT_EQ(got.y0, c.expected.y0);
        EXPECT_EQ(got.x1, c.expected.x1);
        EXPECT_EQ(got.y1, c.expected.y1);
        int nonzero = 0;
        for (int y = got.y0; y <= got.y1; ++y)
            for (int x = got.x0; x <= got.x1; ++x)
                for (int k = 0; k < 4; ++k) nonzero += quads[(y * c.w + x) * 4 + k] != 0;
        EXPECT_EQ(nonzero, 0);
    }
}

// A picture whose pixels change is no longer the file's: its quads are built on request again,
// and quads of its old pixels are not taken.
TEST_F(NeighbourQuadsTest, ChangedPixelsBuildOnRequestAndOldQuadsAreRefused) {
    std::mt19937 rng(12);
    ASSERT_TRUE(save(*test::randomTexture(rng, 40, 30), "changes.png"));
    RefPtr<Texture2D> t = TextureCache::getInstance()->addImage("changes.png");
    Texture2D::Quads old = t->buildQuads();
    ASSERT_TRUE(old.words);
    for (int i = 0; i < 40 * 30; ++i) t->argb()[i] = test::randomPremultiplied(rng);
    t->markChanged();
    t->installQuads(std::move(old));
    const uint32_t* quads = t->neighbourQuads();
    ASSERT_NE(quads, nullptr) << "built at once";
    auto reference = copyOf(*t);
    EXPECT_TRUE(sameQuads(quads, reference->neighbourQuads(), *t));

    auto big = makeRef<Texture2D>(1024, 520);  // above the quad limit: none, on any thread
    EXPECT_FALSE(big->buildQuads().words);
}

// A prefetch told which pictures will be drawn scaled has their quads ready before the first
// such draw, whether the picture was still to decode, already cached without quads, or asked
// for while its decode was queued; the others get none.
TEST_F(NeighbourQuadsTest, PicturesPrefetchedAsDrawnScaledHaveTheirQuadsAtTheFirstDraw) {
    std::mt19937 rng(14);
    const std::vector<std::string> names = {"fresh.png", "cached.png", "asked.png", "unscaled.png"};
    for (const std::string& name : names) ASSERT_TRUE(save(*test::randomTexture(rng, 120, 90), name));
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Texture2D> cached = cache->addImage("cached.png");
    cache->prefetch(names, std::vector<std::string>{"fresh.png", "cached.png", "asked.png"});
    RefPtr<Texture2D> asked = cache->addImage("asked.png");
    cache->waitForPrefetches();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        RefPtr<Texture2D> t = cache->getTextureForKey(name);
        ASSERT_NE(t, nullptr);
        if (name == "unscaled.png") {
            EXPECT_EQ(t->neighbourQuads(), nullptr) << "16 bytes a texel only when drawn scaled";
            continue;
        }
        const uint32_t* quads = t->neighbourQuads();
        ASSERT_NE(quads, nullptr);
        EXPECT_TRUE(sameQuads(quads, copyOf(*t)->neighbourQuads(), *t));
    }
}

// Pictures let go of (the cache emptied too) while their quads are queued or being built stay
// alive until the main thread collects the builds, and are freed there.
TEST_F(NeighbourQuadsTest, APictureLetGoOfMidBuildLivesUntilCollectedOnTheMainThread) {
    struct Watched : Texture2D {
        Watched(int w, int h, std::thread::id* freedOn) : Texture2D(w, h), freedOn(freedOn) {}
        ~Watched() override { *freedOn = std::this_thread::get_id(); }
        std::thread::id* freedOn;
    };
    std::mt19937 rng(13);
    ASSERT_TRUE(save(*test::randomTexture(rng, 300, 200), "let_go.png"));
    TextureCache* cache = TextureCache::getInstance();
    const std::thread::id none;
    std::vector<std::thread::id> freedOn(6);
    for (int i = 0; i < 6; ++i) {
        // Near the quad limit, so that the builds take a while.
        RefPtr<Texture2D> t = makeRef<Watched>(700, 700, &freedOn[std::size_t(i)]);
        for (int k = 0; k < 700 * 700; k += 7) t->argb()[k] = test::randomPremultiplied(rng);
        t->setQuadsBuilder(&TextureCache::buildQuadsOnWorkers);
        EXPECT_EQ(t->neighbourQuads(), nullptr);
    }
    {
        RefPtr<Texture2D> cached = cache->addImage("let_go.png");
        EXPECT_EQ(cached->neighbourQuads(), nullptr);
        cache->removeAllTextures();
        EXPECT_EQ(cached->getReferenceCount(), 2u) << "ours and the build's";
    }
    for (const std::thread::id& id : freedOn) EXPECT_EQ(id, none) << "freed before its build was collected";
    cache->waitForPrefetches();
    for (const std::thread::id& id : freedOn) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace vel
