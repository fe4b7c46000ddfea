// The frame update on a fixture of three strands with known roots and rotations; every other
// strand is parked far away where no tool reaches it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/activities/hair_salon/hair_salon.h"
#include "tests/game/activities/hair_salon/salon_world.h"

namespace {

using game::hairSalon;
using game::ToolKind;
using hairtest::SalonWorld;

constexpr float kW = 56, kH = 380;
constexpr vel::Vec2 kFar{100000, 100000};

class HairToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        salon = w.open();
        for (const auto* side : {&salon->frontHair(), &salon->backHair()})
            for (const auto& s : *side) s->setPosition(kFar);
        place(f0(), {200, 650}, 200);
        place(f1(), {560, 650}, 160);
        place(b0(), {380, 980}, 170);
    }
    static void place(vel::Sprite* s, vel::Vec2 root, float rotation) {
        s->setPosition(root);
        s->setRotation(rotation);
    }
    vel::Sprite* f0() const { return salon->frontHair()[0].get(); }
    vel::Sprite* f1() const { return salon->frontHair()[1].get(); }
    vel::Sprite* b0() const { return salon->backHair()[0].get(); }
    // A point of the strand's picture (unscaled units from its bottom left) on the layer.
    static vel::Vec2 at(const vel::Sprite* s, float lx, float ly) {
        return s->getNodeToParentTransform().apply({lx, ly});
    }
    void apply(ToolKind kind, vel::Vec2 t, int frames = 1) {
        salon->applyForTest(kind, t);
        w.h.advanceFrames(frames);
        salon->applyForTest(ToolKind::None, t);
    }
    std::size_t children() const { return salon->getChildrenCount(); }
    const vel::Sprite* newest() const {
        return static_cast<const vel::Sprite*>(salon->getChildren().back().get());
    }

    SalonWorld w;
    hairSalon* salon = nullptr;
};

TEST_F(HairToolsTest, TheShowerWetsOnceAndHangsDropsDownTheStrand) {
    struct Row {
        vel::Sprite* strand;
        bool front;
        std::vector<float> heights;
    };
    const Row rows[] = {
        {f0(), true, {10, 160, 310}},
        {f1(), true, {30, 180, 330}},
        {b0(), false, {10, 160, 310}},
    };
    for (const Row& r : rows) {
        vel::Sprite* s = r.strand;
        game::AttachmentPool& drops = r.front ? salon->dropsFront : salon->dropsBack;
        int before = drops.count();
        apply(ToolKind::Shower, at(s, kW / 2, 200));
        EXPECT_EQ(s->getRotation(), 180.0f);
        ASSERT_EQ(drops.count() - before, int(r.heights.size()));
        for (std::size_t j = 0; j < r.heights.size(); ++j) {
            const vel::Sprite* drop = drops.node(before + int(j));
            vel::Vec2 want = at(s, kW / 2, r.heights[j]);
            EXPECT_NEAR(drop->getPosition().x, want.x, 1e-3);
            EXPECT_NEAR(drop->getPosition().y, want.y, 1e-3);
            EXPECT_EQ(drop->getTag(), 1000 + (s == f1() ? 1 : 0));
            EXPECT_EQ(drop->getNumberOfRunningActions(), 1u);
        }
        // Held on the wet strand: nothing more.
        apply(ToolKind::Shower, at(s, kW / 2, 200), 10);
        EXPECT_EQ(drops.count() - before, int(r.heights.size()));
    }
    // A short strand hangs its first drop only.
    vel::Sprite* s = f0();
    s->setRotation(170);
    s->setScaleY(0.3f);
    apply(ToolKind::Shower, at(s, kW / 2, 100));
    EXPECT_EQ(salon->dropsFront.count(), 3 + 1);
}

TEST_F(HairToolsTest, TheTowelDriesWhatItTouchesAndTheShowerWetsItAgain) {
    apply(ToolKind::Shower, at(f0(), kW / 2, 200));
    ASSERT_EQ(salon->dropsFront.count(), 3);
    vel::Vec2 middleDrop = salon->dropsFront.node(1)->getPosition();
    apply(ToolKind::Towel, middleDrop);
    EXPECT_EQ(salon->dropsFront.count(), 2);
    EXPECT_EQ(f0()->getRotation(), 180.1f);
    apply(ToolKind::Shower, middleDrop);
    EXPECT_EQ(f0()->getRotation(), 180.0f);
    EXPECT_EQ(salon->dropsFront.count(), 3);
}

TEST_F(HairToolsTest, ShampooDriesFoamsOnceAndWashesTheNearDropsOff) {
    apply(ToolKind::Shower, at(f0(), kW / 2, 200));
    ASSERT_EQ(salon->dropsFront.count(), 3);
    // Hanging down, the anchor search starts at the root: 160 lies nearest 150.
    vel::Vec2 t = at(f0(), kW / 2, 160);
    apply(ToolKind::Shampoo, t);
    EXPECT_EQ(f0()->getRotation(), 180.1f);
    // Only the drop at 160 lies within 70 of the anchor at 150.
    EXPECT_EQ(salon->dropsFront.count(), 2);
    ASSERT_EQ(salon->bubblesFront.count(), 1);
    vel::Vec2 anchor = at(f0(), kW / 2, 150);
    EXPECT_NEAR(salon->bubblesFront.node(0)->getPosition().distance(anchor), 0, 1e-3);
    EXPECT_EQ(salon->bubblesFront.node(0)->getTag(), 1000);
    // Within 20 of a bubble no second one grows.
    apply(ToolKind::Shampoo, at(f0(), kW / 2, 165), 5);
    EXPECT_EQ(salon->bubblesFront.count(), 1);
    apply(ToolKind::Shampoo, at(f0(), kW / 2, 240));
    EXPECT_EQ(salon->bubblesFront.count(), 2);
    // A bubble of another strand under the shower is rinsed off; this strand keeps its own.
    salon->addShmpooBubbleFront(at(f1(), kW / 2, 300), 0);
    salon->addShmpooBubbleFront(at(f1(), kW / 2, 350), 1);
    apply(ToolKind::Shower, at(f1(), kW / 2, 300));
    EXPECT_EQ(salon->bubblesFront.count(), 2);
    EXPECT_EQ(salon->bubblesFront.strandOf(0), 0);
    EXPECT_EQ(salon->bubblesFront.strandOf(1), 0);
}

TEST_F(HairToolsTest, ScissorsCutToTheFingerAndDropThePiece) {
    struct Row {
        float startScale, fingerAt;  // finger as a fraction of the unscaled height
        float scaleAfter;
        float piece;  // 0: no piece falls
    };
    const Row rows[] = {
        {0.8f, 0.9f, 0.8f, 0},  // at the tip of a cut strand: nothing to cut
        {1.0f, 0.5f, 0.5f, 0.5f},
        {1.0f, 0.1f, 0.2f, 0.8f},  // never shorter than 0.2
    };
    for (const Row& r : rows) {
        f0()->setScale(1, r.startScale);
        std::size_t before = children();
        apply(ToolKind::Scissors, at(f0(), kW / 2, r.fingerAt * kH));
        EXPECT_FLOAT_EQ(f0()->getScaleY(), r.scaleAfter) << r.fingerAt;
        ASSERT_EQ(children() - before, r.piece > 0 ? 1u : 0u) << r.fingerAt;
        if (r.piece == 0) continue;
        const vel::Sprite* piece = newest();
        EXPECT_FLOAT_EQ(piece->getScaleY(), r.piece);
        EXPECT_EQ(piece->getRotation(), f0()->getRotation());
        EXPECT_EQ(piece->getPictureName(), "HV_Soft_Curl_Hair_1.png");
        EXPECT_EQ(piece->getLocalZOrder(), 3);
    }
    // Held near the root of the 0.2 stub: no piece more.
    std::size_t before = children();
    apply(ToolKind::Scissors, at(f0(), kW / 2, 0.1f * kH), 5);
    EXPECT_EQ(children(), before);
    EXPECT_EQ(f0()->getScaleY(), 0.2f);
    // The two pieces fall, turn and are gone after 3 s.
    const vel::Sprite* piece = newest();
    float turned = piece->getRotation();
    w.h.advance(1.0);
    EXPECT_NE(piece->getRotation(), turned);
    EXPECT_LT(piece->getPositionY(), at(f0(), kW / 2, 0).y);
    w.h.advance(2.1);
    EXPECT_EQ(children(), before - 2);
}

TEST_F(HairToolsTest, TrimmerAndRazorAtTheStubThenTheGrowerBringsItBackDark) {
    vel::Vec2 stub = at(f0(), kW / 2, 0.02f * kH);
    apply(ToolKind::Trimmer, stub);
    EXPECT_EQ(f0()->getScaleX(), 0.05f);
    EXPECT_EQ(f0()->getScaleY(), 0.05f);
    EXPECT_EQ(f0()->getOpacity(), 255);

    f1()->setScale(1, 1);
    std::size_t before = children();
    apply(ToolKind::Razor, at(f1(), kW / 2, 0.02f * kH));
    EXPECT_EQ(f1()->getScaleY(), 0.05f);
    EXPECT_EQ(f1()->getOpacity(), 0);
    EXPECT_EQ(children() - before, 1u);
    // Shaved: the razor passes over it.
    before = children();
    apply(ToolKind::Razor, f1()->getPosition(), 3);
    EXPECT_EQ(children(), before);

    apply(ToolKind::Grower, f1()->getPosition());
    EXPECT_EQ(f1()->getColor(), (vel::Color3B{30, 30, 30}));
    EXPECT_EQ(f1()->getOpacity(), 255);
    EXPECT_EQ(f1()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(f1()->getScaleY(), 0.25f);
    EXPECT_EQ(salon->hairColorIndex, 0);
    apply(ToolKind::Grower, f1()->getPosition(), 8);
    EXPECT_EQ(f1()->getScaleY(), 1.0f);
    // A strand that was only shortened keeps its colour.
    f0()->setScale(1, 0.5f);
    apply(ToolKind::Grower, at(f0(), kW / 2, 50));
    EXPECT_EQ(f0()->getColor(), (vel::Color3B{186, 122, 89}));
    EXPECT_FLOAT_EQ(f0()->getScaleY(), 0.7f);
}

float directionDot(const vel::Sprite* s, vel::Vec2 t) {
    double r = s->getRotation() * std::numbers::pi / 180;
    vel::Vec2 away = s->getPosition() - t;
    return float((std::sin(r) * away.x + std::cos(r) * away.y) / away.length());
}

TEST_F(HairToolsTest, TheBlowerPointsEveryLongStrandAwayAndFlutters) {
    // Back on their roots, the whole hairdo.
    for (int i = 0; i < game::kFrontStrands; ++i)
        salon->frontHair()[std::size_t(i)]->setPosition(game::posFrontHair[i]);
    for (int i = 0; i < game::kBackStrands; ++i)
        salon->backHair()[std::size_t(i)]->setPosition(game::posBackHair[i]);
    salon->frontHair()[5]->setScaleY(0.1f);
    float shortRotation = salon->frontHair()[5]->getRotation();
    vel::Vec2 nozzle{100, 300};
    // The flutter's first frame shows on the next step of the actions.
    apply(ToolKind::Blower, nozzle, 2);
    for (const auto* side : {&salon->frontHair(), &salon->backHair()}) {
        for (const auto& s : *side) {
            if (s.get() == salon->frontHair()[5].get()) continue;
            EXPECT_NEAR(directionDot(s.get(), nozzle), 1.0f, 1e-4);
            EXPECT_EQ(s->getPictureName(), game::hairPicture(s->getTag(), 2));
        }
    }
    // Frame 2 of each strand's own family: front 0 is a soft curl, back 0 straight.
    EXPECT_EQ(f0()->getPictureName(), "HV_Soft_Curl_Hair_2.png");
    EXPECT_EQ(b0()->getPictureName(), "HV_Straight_Hair_2.png");
    EXPECT_EQ(salon->frontHair()[5]->getRotation(), shortRotation);
    w.h.advance(0.2);
    EXPECT_EQ(f0()->getPictureName(), "HV_Soft_Curl_Hair_1.png");
    // Straight above a root the strand hangs down but is not wet.
    apply(ToolKind::Blower, f0()->getPosition() + vel::Vec2(0, 100));
    EXPECT_EQ(f0()->getRotation(), 180.1f);
}

class HairCombTest : public HairToolsTest {
protected:
    // The comb picked, the finger down on f0's centre line, then moved round its root from
    // `from` to `to` degrees, a little each frame.
    void comb(float from, float to) {
        w.pick(9, 4);
        f0()->setRotation(from);
        vel::Vec2 root = f0()->getPosition();
        float radius = at(f0(), kW / 2, 200).distance(root);
        auto onArc = [&](float deg) {
            double r = deg * std::numbers::pi / 180;
            return root + vel::Vec2(float(std::sin(r)), float(std::cos(r))) * radius;
        };
        w.h.press(onArc(from));
        ASSERT_EQ(salon->combGrabFront().size(), 1u);
        float step = to > from ? 2.5f : -2.5f;
        for (float deg = from; std::abs(deg - to) > 1e-3f;) {
            deg += step;
            w.h.move(onArc(deg));
            w.h.advanceFrames(1);
        }
        last = onArc(to);
    }
    void release() { w.h.release(last); }
    vel::Vec2 last;
};

TEST_F(HairCombTest, FollowsWithinSixtyDegreesOfTheStrokesStartAcrossUp) {
    struct Row {
        float from, to, expect;
    };
    const Row rows[] = {
        {350, 390, 30},      // over 0/360 by 30 degrees
        {350, 430, 47.5f},   // stops short of 60
        {400, 450, 90},      // a blown, unwrapped rotation
        {170, 180, 180.1f},  // straight below the root: hanging, not wet
    };
    for (const Row& r : rows) {
        comb(r.from, r.to);
        float got = f0()->getRotation();
        float want = std::fmod(r.expect, 360.0f);
        EXPECT_NEAR(std::fmod(got + 360, 360.0f), want, 0.01f) << r.from << " to " << r.to;
        EXPECT_FLOAT_EQ(f1()->getRotation(), 160) << "f1 was never under the comb";
        release();
        EXPECT_TRUE(salon->combGrabFront().empty());
    }
}

TEST_F(HairToolsTest, TextureToolsSwapTheFamily) {
    const struct {
        ToolKind kind;
        int tag;
        const char* picture;
    } rows[] = {{ToolKind::Straightener, 1, "HV_Straight_Hair_1.png"},
                {ToolKind::Curler, 2, "HV_Curl_Hair_1.png"},
                {ToolKind::SoftCurler, 3, "HV_Soft_Curl_Hair_1.png"},
                {ToolKind::Curler, 2, "HV_Curl_Hair_1.png"}};
    for (auto [kind, tag, picture] : rows) {
        apply(kind, at(f0(), kW / 2, 200));
        EXPECT_EQ(f0()->getTag(), tag);
        EXPECT_EQ(f0()->getPictureName(), game::hairPicture(tag, 1));
        EXPECT_EQ(f0()->getPictureName(), picture);
    }
    // Too short to curl.
    f1()->setScaleY(0.2f);
    apply(ToolKind::Straightener, at(f1(), kW / 2, 100));
    EXPECT_EQ(f1()->getTag(), 3);
}

TEST_F(HairToolsTest, ColourTintsWhatItReachesExceptShavedStrands) {
    salon->hairColorIndex = 5;
    f0()->setOpacity(0);
    apply(ToolKind::Colour, at(f0(), kW / 2, 200));
    apply(ToolKind::Colour, at(f1(), kW / 2, 200));
    EXPECT_EQ(f0()->getColor(), (vel::Color3B{186, 122, 89}));
    EXPECT_EQ(f1()->getColor(), (vel::Color3B{0, 255, 0}));
    EXPECT_EQ(b0()->getColor(), (vel::Color3B{186, 122, 89}));
}

TEST_F(HairToolsTest, TheSteamerDriesABackStrandAndBeadsIt) {
    b0()->setRotation(180.0f);
    apply(ToolKind::Steamer, at(b0(), kW / 2, 110));
    EXPECT_EQ(b0()->getRotation(), 180.1f);
    ASSERT_EQ(salon->dropsBack.count(), 1);
    EXPECT_EQ(salon->dropsBack.node(0)->getTag(), 1000);
    EXPECT_EQ(salon->dropsFront.count(), 0);
    apply(ToolKind::Steamer, at(b0(), kW / 2, 110), 5);
    EXPECT_EQ(salon->dropsBack.count(), 1);
}

}  // namespace
