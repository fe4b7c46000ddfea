// A cleared frame redrawn only where its list changed must give the pixels of a whole redraw.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/render/compositor.h"
#include "render_test_util.h"

namespace vel {
namespace {

constexpr int kW = 120, kH = 90;
const Color4B kClear{30, 60, 90, 255};

AffineTransform rotation(float degrees) {
    float r = degrees * std::numbers::pi_v<float> / 180.f, c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

int countDiff(const Texture2D& a, const Texture2D& b) {
    int diff = 0;
    for (int i = 0; i < kW * kH; ++i) diff += a.argb()[i] != b.argb()[i];
    return diff;
}

// What a compositor that has drawn nothing before makes of the list, alone on this thread.
RefPtr<Texture2D> fullComposite(const DrawList& list, bool scalar) {
    auto target = makeRef<Texture2D>(kW, kH);
    Compositor fresh;
    fresh.setScalarOnly(scalar);
    fresh.setBands(false);
    fresh.execute(list, *target, true, kClear);
    return target;
}

class DamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::mt19937 rng(3);
        for (int i = 0; i < 6; ++i)
            textures_.push_back(test::randomTexture(rng, 4 + int(rng() % 40), 4 + int(rng() % 40)));
        // Visible texels in the middle only: its coverage shrinks the quads.
        auto margins = makeRef<Texture2D>(30, 24);
        for (int y = 6; y < 18; ++y)
            for (int x = 5; x < 25; ++x) margins->argb()[y * 30 + x] = test::randomPremultiplied(rng);
        textures_.push_back(margins);
        auto opaque = test::randomTexture(rng, 20, 20);
        for (int i = 0; i < 400; ++i) opaque->argb()[i] |= 0xFF000000u;
        textures_.push_back(opaque);
        auto mask = makeRef<Texture2D>(17, 11, Texture2D::Format::A8);
        for (int i = 0; i < 17 * 11; ++i) mask->alpha()[i] = uint8_t(rng());
        textures_.push_back(mask);
        backdrop_ = test::randomTexture(rng, kW, kH);
        for (int i = 0; i < kW * kH; ++i) backdrop_->argb()[i] |= 0xFF000000u;
        for (const auto& t : textures_) t->coverage();  // the first frame's request works it out
    }

    DrawCommand randomCommand(std::mt19937& rng) const {
        std::uniform_real_distribution<float> uni(0.f, 1.f);
        const BlendFunc funcs[] = {BlendFunc::ALPHA_PREMULTIPLIED,
                                   BlendFunc::ALPHA_PREMULTIPLIED,
                                   BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                   BlendFunc::ADDITIVE,
                                   {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha},
                                   {BlendFactor::DstAlpha, BlendFactor::Zero},
                                   BlendFunc::DISABLE,
                                   {BlendFactor::OneMinusDstAlpha, BlendFactor::One}};
        const Texture2D* tex = textures_[rng() % textures_.size()].get();
        DrawCommand c = test::alignedQuad(tex, 0, 0);
        if (rng() % 6 == 0) {
            c.kind = DrawCommand::Kind::SolidQuad;
            c.texture = nullptr;
        }
        AffineTransform place =
            AffineTransform::translation(uni(rng) * (kW + 20) - 20, uni(rng) * (kH + 20) - 20);
        switch (rng() % 3) {
            case 0:
                place = AffineTransform::translation(std::round(place.tx), std::round(place.ty));
                break;
            case 1:
                place = place * rotation(uni(rng) * 360.f);
                break;
            default:
                place = place * rotation(uni(rng) * 360.f) *
                        AffineTransform::scaling(0.3f + uni(rng) * 1.5f, (uni(rng) - 0.5f) * 3.f);
        }
        c.transform = place * c.transform;
        c.color = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng() % 3 ? 255 : rng())};
        c.blend = funcs[rng() % std::size(funcs)];
        return c;
    }

    DrawList randomList(std::mt19937& rng) const {
        DrawList list;
        // An opaque backdrop over the whole target stands in for the clear.
        if (rng() % 2) list.add(test::alignedQuad(backdrop_.get(), 0, 0));
        for (int i = 0, n = 10 + int(rng() % 20); i < n; ++i) list.add(randomCommand(rng));
        return list;
    }

    // One to three changes, each of a single command or of one picture's pixels.
    DrawList mutate(std::mt19937& rng, const DrawList& list) {
        std::vector<DrawCommand> cmds = list.commands();
        std::uniform_real_distribution<float> uni(0.f, 1.f);
        for (int k = 0, n = 1 + int(rng() % 3); k < n; ++k) {
            const std::size_t at = rng() % cmds.size();
            switch (rng() % 5) {
                case 0:  // a small move, as a finger drags a tool
                    cmds[at].transform =
                        AffineTransform::translation(uni(rng) * 6 - 3, uni(rng) * 6 - 3) * cmds[at].transform;
                    break;
                case 1:
                    cmds[at].color = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
                    break;
                case 2:
                    if (cmds.size() > 1) cmds.erase(cmds.begin() + std::ptrdiff_t(at));
                    break;
                case 3:
                    cmds.insert(cmds.begin() + std::ptrdiff_t(at), randomCommand(rng));
                    break;
                default:
                    // One texel of a picture: every command that reads it changes.
                    for (const RefPtr<Texture2D>& t : textures_) {
                        if (t.get() != cmds[at].texture) continue;
                        const int texel = int(rng() % uint32_t(t->width() * t->height()));
                        if (t->format() == Texture2D::Format::A8)
                            t->alpha()[texel] ^= 0x5a;
                        else
                            t->argb()[texel] = test::randomPremultiplied(rng);
                        t->markChanged();
                    }
            }
        }
        DrawList out;
        for (const DrawCommand& c : cmds) out.add(c);
        return out;
    }

    std::vector<RefPtr<Texture2D>> textures_;
    RefPtr<Texture2D> backdrop_;
};

// Half the seeds draw every frame in row bands (on the band helpers too, where there are
// any): the split must not show either.
TEST_F(DamageTest, RedrawingWhatChangedMatchesAWholeRedraw) {
    uint64_t partial = 0, banded = 0;
    constexpr int kSeeds = 300;
    for (int seed = 0; seed < kSeeds; ++seed) {
        std::mt19937 rng(seed);
        const bool scalar = seed % 4 == 3;
        Compositor comp;
        comp.setScalarOnly(scalar);
        comp.setBands(true, seed % 2 == 0);
        auto target = makeRef<Texture2D>(kW, kH);
        DrawList list = randomList(rng);
        comp.execute(list, *target, true, kClear);
        // A few frames in a row, each a change of the one before.
        for (int frame = 0; frame < 3; ++frame) {
            list = mutate(rng, list);
            const uint64_t before = comp.stats().partial;
            comp.execute(list, *target, true, kClear);
            const bool tookPartial = comp.stats().partial > before;
            partial += tookPartial;
            const int diff = countDiff(*target, *fullComposite(list, scalar));
            ASSERT_EQ(diff, 0) << "seed " << seed << " frame " << frame
                               << (tookPartial ? " partial" : " full") << (scalar ? " scalar" : " SIMD")
                               << (seed % 2 == 0 ? " in bands" : "");
        }
        banded += comp.stats().banded;
    }
    EXPECT_GT(banded, uint64_t(kSeeds)) << "most frames of the banded seeds";
    // Most changes are small: the partial path must carry a good share of these frames.
    EXPECT_GT(partial, uint64_t(kSeeds));
}

TEST_F(DamageTest, NoVisibleChangeSkipsAndAWholeChangeDrawsInFull) {
    Compositor comp;
    auto target = makeRef<Texture2D>(kW, kH);
    DrawList list;
    list.add(test::alignedQuad(textures_[0].get(), 10, 10));
    DrawCommand away = test::alignedQuad(textures_[1].get(), 500, 10);
    list.add(away);
    comp.execute(list, *target, true, kClear);

    // Only a command off the target moved: no pixel to change, the frame is skipped.
    DrawList offTarget;
    offTarget.add(list.commands()[0]);
    away.transform.tx += 40;
    offTarget.add(away);
    const uint64_t version = target->version();
    EXPECT_FALSE(comp.execute(offTarget, *target, true, kClear));
    EXPECT_EQ(target->version(), version);
    EXPECT_EQ(comp.stats().skipped, 1u);

    // A backdrop that moves damages everything: drawn in full.
    DrawList moved;
    DrawCommand bg = test::alignedQuad(backdrop_.get(), 0, 0);
    moved.add(bg);
    comp.execute(moved, *target, true, kClear);
    bg.transform.tx += 1;
    DrawList movedAgain;
    movedAgain.add(bg);
    const Compositor::Stats was = comp.stats();
    comp.execute(movedAgain, *target, true, kClear);
    EXPECT_EQ(comp.stats().full, was.full + 1);
    EXPECT_EQ(countDiff(*target, *fullComposite(movedAgain, false)), 0);
}

// What the record of the last frame cannot vouch for is drawn in full: a target written by
// someone else, or a list that reads its own target.
TEST_F(DamageTest, TargetsChangedElsewhereAreRedrawnInFull) {
    std::mt19937 rng(77);
    const DrawList first = randomList(rng);
    struct Case {
        const char* what;
        void (*between)(Texture2D& target, const DrawList& list);
    };
    const Case cases[] = {
        {"written and marked changed",
         [](Texture2D& t, const DrawList&) {
             std::fill_n(t.argb(), kW * kH, 0xFF00FF00u);
             t.markChanged();
         }},
        {"drawn into in the background",
         [](Texture2D& t, const DrawList& list) {
             Compositor other;
             other.executeInBackground(list, t, false);
         }},
    };
    for (const Case& k : cases) {
        Compositor comp;
        auto target = makeRef<Texture2D>(kW, kH);
        comp.execute(first, *target, true, kClear);
        k.between(*target, first);
        DrawList second = mutate(rng, first);
        const Compositor::Stats was = comp.stats();
        comp.execute(second, *target, true, kClear);
        EXPECT_EQ(comp.stats().full, was.full + 1) << k.what;
        EXPECT_EQ(countDiff(*target, *fullComposite(second, false)), 0) << k.what;
    }

    // A command that samples the target sees what the commands before it drew this frame.
    Compositor comp;
    auto target = makeRef<Texture2D>(kW, kH);
    DrawList plain;
    plain.add(test::alignedQuad(textures_[0].get(), 5, 5));
    comp.execute(plain, *target, true, kClear);
    auto copy = makeRef<Texture2D>(kW, kH);
    std::copy_n(target->argb(), kW * kH, copy->argb());
    DrawList reading = plain, readingCopy = plain;
    // Halved, from the corner that holds the first command to one that does not overlap it.
    DrawCommand self = test::alignedQuad(target.get(), 0, 0);
    self.texRect = Rect(0, 0, 50, 50);
    self.quadSize = Size(25, 25);
    self.transform = AffineTransform{1, 0, 0, -1, 70, 75};
    reading.add(self);
    self.texture = copy.get();
    readingCopy.add(self);
    const Compositor::Stats was = comp.stats();
    comp.execute(reading, *target, true, kClear);
    EXPECT_EQ(comp.stats().full, was.full + 1);
    EXPECT_EQ(countDiff(*target, *fullComposite(readingCopy, false)), 0);
}

}  // namespace
}  // namespace vel
