/*
 * Drives EyeBlink on a real lid sprite and checks what the player sees: the sequence of lid
 * pictures, the seconds it takes and whether the lashes show. The lid's tag holds the blink's
 * position, and one step takes 0.05 s, so expected times are step counts times 0.05. Stops,
 * restarts and free-running cycles are each tested from chosen tags, then mixed at random to check
 * that the lashes show exactly when the lid is on its open picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/bride/bride.h"
#include "game/kit/scene_helpers.h"
#include "tests/game/bride/bride_world.h"

namespace {

using bridetest::BrideWorld;

const std::string kOpen = "Girl_EyeBlink_5.png";

// A lid and the lashes it hides, as the spa and the salon build them, with a seeded generator.
struct LidFixture : BrideWorld {
    explicit LidFixture(int tag, const char* picture = "Girl_EyeBlink_5.png") {
        // A fixed seed makes the random rests and open phases repeat from run to run.
        vel::seedRandom(7);
        lid = game::createSprite(layer.get(), picture, {402, 585}, 0, 1, 1);
        lid->setTag(tag);
        lashes = game::createSprite(layer.get(), "MV_UseItem_5_0.png", {401, 598}, 0, 1, 1);
        // Lashes and lid must agree from the start. kOpen is a std::string, so this compares the
        // text and not two pointers.
        lashes->setVisible(picture == kOpen);
        blink.attach(lid, lashes);
    }

    // Frame by frame until the lid's actions stop (or `seconds` pass): the pictures it showed,
    // each change once, and the seconds it took.
    struct Walk {
        std::vector<std::string> pictures;
        // Stays -1 when the time limit runs out first, so a lid that never stops fails the check
        // on seconds.
        double seconds = -1;
    };
    Walk walkUntilStill(double seconds = 5) {
        Walk out;
        double start = h.time();
        std::string last = lid->getPictureName();
        while (h.time() - start < seconds) {
            // Tested before the first frame is advanced, so a lid that is already still reports 0
            // seconds and no pictures.
            if (lid->getNumberOfRunningActions() == 0) {
                out.seconds = h.time() - start;
                break;
            }
            h.advanceFrames(1);
            if (lid->getPictureName() != last) out.pictures.push_back(last = lid->getPictureName());
        }
        return out;
    }

    vel::Sprite* lid = nullptr;
    vel::Sprite* lashes = nullptr;
    game::EyeBlink blink;
};

// Tag and start picture must match. Tag 5 is the closed picture 1, and each tag away from it is
// one picture further open: tag 2 goes with picture 4, tag 7 with picture 3.
struct StopCase {
    int tag;
    const char* startPicture;
    std::vector<std::string> pictures;
    double seconds;
};

TEST(EyeBlink, StopClosedWalksToTheClosedFrameAndHolds) {
    // Seconds are steps to tag 5 times 0.05. Tag 2 needs 3 steps, 0.15 s. Tag 30 needs 21 steps
    // down to 9 and 4 more to 5, 25 in all, 1.25 s.
    const StopCase cases[] = {
        {2,
         "Girl_EyeBlink_4.png",
         {"Girl_EyeBlink_3.png", "Girl_EyeBlink_2.png", "Girl_EyeBlink_1.png"},
         0.15},
        // Already closed: held at once, not walked through open and back.
        {5, "Girl_EyeBlink_1.png", {}, 0.0},
        {7, "Girl_EyeBlink_3.png", {"Girl_EyeBlink_2.png", "Girl_EyeBlink_1.png"}, 0.1},
        // The long open phase walks its tag down unseen to 9 first.
        {30,
         "Girl_EyeBlink_5.png",
         {"Girl_EyeBlink_4.png", "Girl_EyeBlink_3.png", "Girl_EyeBlink_2.png", "Girl_EyeBlink_1.png"},
         1.25},
    };
    for (const StopCase& c : cases) {
        LidFixture f(c.tag, c.startPicture);
        f.blink.startEyeBlink();
        // One frame starts the blink but is shorter than a step, so the stop still begins from the
        // case's own tag.
        f.h.advanceFrames(1);
        f.blink.stopEyeBlink(true);
        EXPECT_TRUE(f.blink.eyesClosed());
        LidFixture::Walk walk = f.walkUntilStill();
        EXPECT_EQ(walk.pictures, c.pictures) << "tag " << c.tag;
        EXPECT_NEAR(walk.seconds, c.seconds, 0.001) << "tag " << c.tag;
        EXPECT_EQ(f.lid->getPictureName(), "Girl_EyeBlink_1.png") << "tag " << c.tag;
        EXPECT_EQ(f.lid->getTag(), 5) << "tag " << c.tag;
        EXPECT_FALSE(f.lashes->isVisible()) << "tag " << c.tag;
        // Held: nothing more happens.
        f.h.advance(2);
        EXPECT_EQ(f.lid->getPictureName(), "Girl_EyeBlink_1.png") << "tag " << c.tag;
    }
}

TEST(EyeBlink, StopOpenHaltsAtTheFirstOpenFrame) {
    // Although the lid starts on picture 2, it closes to picture 1 before it opens to 5: an open
    // stop does not take the shortest way.
    LidFixture f(6, "Girl_EyeBlink_2.png");
    f.blink.stopEyeBlink(false);
    LidFixture::Walk walk = f.walkUntilStill();
    EXPECT_EQ(walk.pictures, (std::vector<std::string>{"Girl_EyeBlink_1.png", "Girl_EyeBlink_2.png",
                                                       "Girl_EyeBlink_3.png", "Girl_EyeBlink_4.png", kOpen}));
    EXPECT_TRUE(f.lashes->isVisible());
}

struct RestartCase {
    int tag;
    const char* startPicture;
    std::vector<std::string> pictures;
    double seconds;
};

TEST(EyeBlink, RestartReopensThenBlinksAgainAfterThreeToFourAndAHalfSeconds) {
    // Again 0.05 s a step: from the closed tag 5 it takes 4 steps to open, 0.2 s, and from tag 4
    // it takes 3, 0.15 s.
    const RestartCase cases[] = {
        {5,
         "Girl_EyeBlink_1.png",
         {"Girl_EyeBlink_2.png", "Girl_EyeBlink_3.png", "Girl_EyeBlink_4.png", kOpen},
         0.2},
        {4, "Girl_EyeBlink_2.png", {"Girl_EyeBlink_3.png", "Girl_EyeBlink_4.png", kOpen}, 0.15},
        // In the open phase the tag wraps to 1: open on the first step.
        {12, "Girl_EyeBlink_5.png", {}, 0.05},
    };
    for (const RestartCase& c : cases) {
        for (uint64_t seed : {1u, 2u, 3u}) {
            LidFixture f(c.tag, c.startPicture);
            // Replaces the fixture's seed, so each case is tried with three different rest
            // lengths.
            vel::seedRandom(seed);
            f.blink.stopEyeBlink(true);
            // No frame passes between stop and restart, so the walk starts from the case's tag and
            // not from wherever the stop would have led.
            f.blink.startEyeBlinkFromStop();
            EXPECT_FALSE(f.blink.eyesClosed());
            double start = f.h.time();
            std::string last = f.lid->getPictureName();
            std::vector<std::string> pictures;
            // The walk ends when the rest (one plain delay) begins.
            while (f.lid->getTag() != 1 && f.lid->getTag() != 9 && f.h.time() - start < 1) {
                f.h.advanceFrames(1);
                if (f.lid->getPictureName() != last) pictures.push_back(last = f.lid->getPictureName());
            }
            EXPECT_EQ(pictures, c.pictures) << "tag " << c.tag;
            EXPECT_NEAR(f.h.time() - start, c.seconds, 0.001) << "tag " << c.tag;
            EXPECT_TRUE(f.lashes->isVisible()) << "tag " << c.tag;
            double rested = f.h.time();
            int restTag = f.lid->getTag();
            ASSERT_TRUE(f.h.advanceUntil([&] { return f.lid->getTag() != restTag; }, 6)) << "tag " << c.tag;
            double rest = f.h.time() - rested;
            // 3 + 1.5u s, then the blink's first 0.05 s step.
            EXPECT_GE(rest, 3.05 - 0.001) << "tag " << c.tag << " seed " << seed;
            // The longest rest is 3 + 1.5 + 0.05 = 4.55 s. One more frame is allowed because the
            // tag change is noticed only at a frame's end.
            EXPECT_LE(rest, 4.55 + 1.0 / 60) << "tag " << c.tag << " seed " << seed;
        }
    }
}

TEST(EyeBlink, BlinkCyclesLastThirtyFiveToFiftyStepsAndCloseEveryTime) {
    LidFixture f(1);
    f.blink.startEyeBlink();
    std::vector<int> cycles;
    int steps = 0, lastTag = 1;
    std::string last = f.lid->getPictureName();
    std::vector<std::string> seen;
    const std::vector<std::string> oneBlink = {
        "Girl_EyeBlink_4.png", "Girl_EyeBlink_3.png", "Girl_EyeBlink_2.png", "Girl_EyeBlink_1.png",
        "Girl_EyeBlink_2.png", "Girl_EyeBlink_3.png", "Girl_EyeBlink_4.png", kOpen};
    // One minute of frames. Even if every cycle took 50 steps, 2.5 s, there would be 24 of them,
    // hence the demand for more than 20 below.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        f.h.advanceFrames(1);
        if (f.lid->getPictureName() != last) seen.push_back(last = f.lid->getPictureName());
        int tag = f.lid->getTag();
        // Steps are counted by tag changes, since several frames pass within one step.
        if (tag == lastTag) continue;
        ++steps;
        // Back at tag 1 a cycle is complete. The fixture also starts at tag 1, so the first cycle
        // counted is a whole one.
        if (tag == 1) {
            cycles.push_back(steps);
            // A cycle's pictures: one whole blink, then open until the next.
            EXPECT_EQ(seen, oneBlink) << "cycle " << cycles.size();
            seen.clear();
            steps = 0;
        }
        lastTag = tag;
        EXPECT_EQ(f.lashes->isVisible(), f.lid->getPictureName() == kOpen);
    }
    ASSERT_GT(cycles.size(), 20u);
    int shortest = 99, longest = 0;
    for (int c : cycles) {
        shortest = std::min(shortest, c);
        longest = std::max(longest, c);
    }
    EXPECT_GE(shortest, 35);
    EXPECT_LE(longest, 50);
    EXPECT_LT(shortest, longest) << "the open phase should vary";
}

TEST(EyeBlink, RandomStopsAndRestartsNeverLeaveTheLashesHiddenOnAnOpenLid) {
    LidFixture f(1);
    f.blink.startEyeBlink();
    for (int i = 0; i < 400; ++i) {
        unsigned what = vel::random32() % 3;
        if (what == 0) f.blink.stopEyeBlink(true);
        if (what == 1) f.blink.startEyeBlinkFromStop();
        if (what == 2) f.blink.startEyeBlink();
        // From 0 to 89 frames, about a second and a half at most. At 0 the next call follows in
        // the same frame, which tests calls that land on top of each other.
        int frames = int(vel::random32() % 90);
        for (int j = 0; j < frames; ++j) {
            f.h.advanceFrames(1);
            ASSERT_EQ(f.lashes->isVisible(), f.lid->getPictureName() == kOpen)
                << "step " << i << " tag " << f.lid->getTag() << " " << f.lid->getPictureName();
        }
    }
}

TEST(EyeBlink, FramesOutsideTheTableChangeNothing) {
    // The table has frames 0 to 8, so -1 and 9 are its nearest outsiders.
    for (int frame : {-1, 9, 49}) EXPECT_EQ(game::EyeBlink::lidPicture(frame), nullptr) << frame;
    EXPECT_EQ(std::string(game::EyeBlink::lidPicture(4)), "Girl_EyeBlink_1.png");
    // A lid in the long open phase shows nothing new, step after step.
    LidFixture f(12);
    f.blink.startEyeBlink();
    f.h.advance(0.5);
    // Half a second is 10 steps, so the tag goes from 12 to 22 while the picture stays open.
    EXPECT_EQ(f.lid->getTag(), 22);
    EXPECT_EQ(f.lid->getPictureName(), kOpen);
    EXPECT_TRUE(f.lashes->isVisible());
}

}  // namespace
