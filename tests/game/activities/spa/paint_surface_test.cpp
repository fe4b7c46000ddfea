// The paint surface on a small fixture: a 200 x 120 owner holding one solid picture that is
// snapshotted, then erased with the game's own brush.
#include "game/activities/spa/paint_surface.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"

namespace {

constexpr int kW = 200, kH = 120;

struct Fixture {
    Fixture() {
        owner = vel::Node::create();
        solid = vel::makeRef<vel::Texture2D>(kW, kH);
        for (int i = 0; i < kW * kH; ++i) solid->argb()[i] = 0xFFC08040;
        solid->markChanged();
        picture = vel::Sprite::createWithTexture(solid.get());
        picture->setPosition(kW / 2.f, kH / 2.f);
        owner->addChild(picture.get());
        surface.create(owner.get(), {float(kW), float(kH)}, 5);
        vel::Node* nodes[] = {picture.get()};
        surface.snapshot(nodes);
    }
    // Design rows count upwards; the surface stores them bottom-up, so row y is y.
    uint32_t at(int x, int y) const { return surface.node()->getTexture()->argb()[y * kW + x]; }
    std::vector<uint32_t> pixels() const {
        const uint32_t* p = surface.node()->getTexture()->argb();
        return {p, p + kW * kH};
    }

    vel::testing::Harness h{{768, 1024}};  // the asset pack, for the brush
    vel::RefPtr<vel::Node> owner;
    vel::RefPtr<vel::Texture2D> solid;
    vel::RefPtr<vel::Sprite> picture;
    game::PaintSurface surface;
};

uint8_t alphaOf(uint32_t argb) { return uint8_t(argb >> 24); }

TEST(PaintSurface, SnapshotCoversWhatItDrewAndNothingElse) {
    Fixture f;
    EXPECT_EQ(f.at(0, 0), 0xFFC08040u);
    EXPECT_EQ(f.at(kW - 1, kH - 1), 0xFFC08040u);

    // Only the listed nodes go in, each at its own opacity; a second snapshot starts clean.
    f.picture->setOpacity(0);
    vel::Node* none[] = {f.picture.get()};
    f.surface.snapshot(none);
    EXPECT_EQ(f.at(100, 60), 0u);
}

TEST(PaintSurface, StillFingerOrOneUnitMoveErasesNothing) {
    Fixture f;
    const std::vector<uint32_t> before = f.pixels();
    const vel::Vec2 p{100, 60};
    for (vel::Vec2 prev : {p, p + vel::Vec2{1, 0}, p + vel::Vec2{0.6f, 0.8f}}) {
        EXPECT_EQ(f.surface.eraseStroke(p, prev, {0, 0}, {2, 2}), 0);
    }
    EXPECT_EQ(f.pixels(), before);
}

TEST(PaintSurface, LongFastMoveErasesAContinuousBand) {
    Fixture f;
    // 150 units in one event, lifted by the offset as the carried tool is.
    EXPECT_EQ(f.surface.eraseStroke({175, 40}, {25, 40}, {0, 20}, {2, 2}), 150);
    for (int x = 26; x < 175; ++x) EXPECT_LT(alphaOf(f.at(x, 60)), 8) << "gap at x " << x;
    // Far from the band the snapshot stands.
    EXPECT_EQ(f.at(100, 0), 0xFFC08040u);
    EXPECT_EQ(f.at(100, 119), 0xFFC08040u);
}

TEST(PaintSurface, ErasingOnlyEverLowersAndKeepsColourWithinAlpha) {
    Fixture f;
    std::vector<uint32_t> last = f.pixels();
    // Soft splashes at several opacities, then a stroke over them.
    for (uint8_t opacity : {50, 75, 100}) f.surface.eraseStamp({100, 60}, {1.0f, 0.5f}, -80, opacity);
    f.surface.eraseStroke({140, 70}, {60, 50}, {0, 0}, {1.5f, 1.0f});
    const std::vector<uint32_t> now = f.pixels();
    int lowered = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        uint32_t a = now[i], b = last[i];
        for (int shift : {0, 8, 16, 24}) {
            ASSERT_LE((a >> shift) & 0xFF, (b >> shift) & 0xFF) << "channel raised at " << i;
            if (shift < 24) {
                ASSERT_LE((a >> shift) & 0xFF, a >> 24) << "colour above alpha at " << i;
            }
        }
        lowered += a != b;
    }
    EXPECT_GT(lowered, 1000);
}

TEST(PaintSurface, WhereNothingWasDrawnItStaysTransparent) {
    Fixture f;
    // Cleared, and snapshotted with nothing showing: the stamps really run then.
    f.surface.clear();
    EXPECT_TRUE(f.surface.isCleared());
    f.picture->setOpacity(0);
    vel::Node* nodes[] = {f.picture.get()};
    f.surface.snapshot(nodes);
    EXPECT_FALSE(f.surface.isCleared());
    EXPECT_EQ(f.surface.eraseStroke({150, 60}, {50, 60}, {0, 0}, {2, 2}), 100);
    f.surface.eraseStamp({100, 60}, {1, 0.5f}, -80, 100);
    for (uint32_t p : f.pixels()) ASSERT_EQ(p, 0u);
}

}  // namespace
