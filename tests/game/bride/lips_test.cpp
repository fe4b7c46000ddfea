/*
 * Checks three ways of moving a mouth during a spoken line: swapping two pictures, pulsing an
 * overlay's opacity, and the chatter of a reacting face. The first two share one table of line
 * lengths with lipCycles, so all three must agree on the count. The sprite tests step frames by
 * hand and watch the sprite between steps.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/bride/bride.h"
#include "game/kit/scene_helpers.h"
#include "tests/game/bride/bride_world.h"

namespace {

using bridetest::BrideWorld;

// Expected open-and-close cycles for a line length, one for each whole 0.2 s with the rest
// dropped: 2.55 s holds 12 cycles and 0.15 s is left over.
struct LipCase {
    float seconds;
    int cycles;
};
const LipCase kLipCases[] = {{0.1f, 0}, {0.19f, 0}, {0.2f, 1}, {0.3f, 1}, {1.0f, 5}, {2.55f, 12}};

TEST(Lips, CyclesAreTheWholePairsOfTenthsInTheLine) {
    for (const LipCase& c : kLipCases) EXPECT_EQ(game::lipCycles(c.seconds), c.cycles) << c.seconds;
    EXPECT_EQ(game::lipCycles(-1.0f), 0);
}

TEST(Lips, TwoPictureMouthOpensOncePerCycleAndEndsClosed) {
    for (const LipCase& c : kLipCases) {
        BrideWorld w;
        vel::Sprite* lips = game::createSprite(w.layer.get(), "WV_Boy_Lips2.png", {0, 0}, 0, 1, 1);
        game::speakTwoPictures(lips, "WV_Boy_Lips1.png", "WV_Boy_Lips2.png", c.seconds);
        EXPECT_EQ(lips->getPictureName(), "WV_Boy_Lips1.png");
        int opened = 0;
        std::string last = lips->getPictureName();
        for (int frame = 0; frame < 60 * 4; ++frame) {
            w.h.advanceFrames(1);
            if (lips->getPictureName() != last && (last = lips->getPictureName()) == "WV_Boy_Lips2.png")
                ++opened;
            // A cycle lasts 12 frames, so five cycles must have run out by frame index 61, and a
            // line too short for one cycle by index 1.
            if (frame == int(c.cycles * 12) + 1) {
                EXPECT_EQ(lips->getNumberOfRunningActions(), 0u) << c.seconds;
            }
        }
        EXPECT_EQ(opened, c.cycles) << c.seconds;
        EXPECT_EQ(lips->getPictureName(), "WV_Boy_Lips1.png") << c.seconds;
    }
}

TEST(Lips, OverlayPulsesOncePerCycleAndEndsClear) {
    for (const LipCase& c : kLipCases) {
        BrideWorld w;
        vel::Sprite* overlay = game::createSprite(w.layer.get(), "WV_Girl_Lips1.png", {0, 0}, 0, 1, 1);
        game::pulseMouthOverlay(overlay, c.seconds);
        EXPECT_EQ(overlay->getOpacity(), 0);
        int peaks = 0;
        bool high = false;
        for (int frame = 0; frame < 60 * 4; ++frame) {
            w.h.advanceFrames(1);
            bool nowHigh = overlay->getOpacity() > 200;
            // Counts the rise above 200, not the frames spent there, so the opacity must drop to
            // 200 or below before another peak counts.
            peaks += nowHigh && !high;
            high = nowHigh;
        }
        EXPECT_EQ(peaks, c.cycles) << c.seconds;
        EXPECT_EQ(overlay->getOpacity(), 0) << c.seconds;
    }
}

TEST(Lips, ReactingFaceSquintsAndChattersOnlyInModeTwo) {
    BrideWorld w;
    vel::Sprite* lips = game::createSprite(w.layer.get(), "Girl_Lips_1.png", {401, 397}, 0, 1, 1);
    vel::Sprite* lid = game::createSprite(w.layer.get(), "Girl_EyeBlink_1.png", {402, 585}, 0, 1, 1);
    vel::Sprite* squint = game::ReactingFace::createSquintLid(w.layer.get(), lid->getPosition());
    EXPECT_FALSE(squint->isVisible());
    EXPECT_EQ(squint->getNumberOfRunningActions(), 1u);
    game::ReactingFace face(lips, lid, squint);

    face.LipAction(2);
    EXPECT_FALSE(lid->isVisible());
    EXPECT_TRUE(squint->isVisible());
    std::string frames;
    w.h.advanceFrames(1);
    // Character 10 of the picture name is its number. The samples fall after 1, 7, 13, 19, 25 and
    // 31 frames, and the last two both show picture 2.
    for (int i = 0; i < 6; ++i) {
        frames += lips->getPictureName().substr(10, 1);
        w.h.advanceFrames(6);
    }
    EXPECT_EQ(frames, "212122");

    for (int mode : {1, -1}) {
        face.LipAction(2);
        w.h.advanceFrames(3);
        // No frame runs between this call and the checks, so LipAction itself must restore the lid
        // and picture and stop the chatter.
        face.LipAction(mode);
        EXPECT_TRUE(lid->isVisible()) << mode;
        EXPECT_FALSE(squint->isVisible()) << mode;
        EXPECT_EQ(lips->getPictureName(), "Girl_Lips_1.png") << mode;
        EXPECT_EQ(lips->getNumberOfRunningActions(), 0u) << mode;
    }
}

}  // namespace
