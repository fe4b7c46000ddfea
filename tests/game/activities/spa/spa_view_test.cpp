// The spa scene: its figure, the six-step panel, the busy windows, carrying a tool, and the
// done state.
#include <gtest/gtest.h>

#include <vector>

#include "game/app/loading_screen.h"
#include "tests/game/activities/spa/spa_world.h"

namespace {

using game::SpaView;
using game::spa::Part;
using spatest::centreOf;
using spatest::SpaTest;

// The expected numbers are literals, so a layout change fails here even when the scene's own
// constants move with it. open() has already run the scene for 2.1 s, which makes this the settled
// state rather than the first frame.
TEST_F(SpaTest, BuildsTheFigureAndItsSurfacesInOrder) {
    open();
    ASSERT_NE(spa, nullptr);
    EXPECT_EQ(part(Part::Body)->getPictureName(), "Girl_Body.png");
    EXPECT_EQ(part(Part::Eye, 1)->getPosition(), vel::Vec2(505, 576));
    EXPECT_TRUE(part(Part::DarkCircle, 0)->isFlippedX());
    EXPECT_FALSE(part(Part::DarkCircle, 1)->isFlippedX());
    EXPECT_EQ(part(Part::Cucumber, 1)->getLocalZOrder(), 8);
    EXPECT_EQ(part(Part::EyeLid)->getLocalZOrder(), 7);
    ASSERT_EQ(spa->hairs().size(), 20u);
    EXPECT_FLOAT_EQ(spa->hairs()[3]->getRotation(), 180);
    EXPECT_EQ(spa->hairs()[19]->getPosition(), vel::Vec2(300, 679));
    ASSERT_EQ(spa->pimples().size(), 7u);
    for (Part p : {Part::Charcoal, Part::Pink, Part::Facewash, Part::FaceGlow, Part::Patch, Part::Cucumber})
        EXPECT_EQ(part(p)->getOpacity(), 0);
    EXPECT_EQ(part(Part::Dust)->getOpacity(), 255);

    const vel::RenderTexture* surface = spa->paintSurface().node();
    EXPECT_EQ(surface->getLocalZOrder(), 5);
    EXPECT_EQ(surface->getPosition(), vel::Vec2(384, 512));
    ASSERT_EQ(spa->checkPoints().size(), 18u);
    for (const auto& cp : spa->checkPoints()) {
        EXPECT_FALSE(cp->isVisible());
        EXPECT_EQ(cp->getLocalZOrder(), 6);
        EXPECT_EQ(cp->getAnchorPoint(), vel::Vec2(0.5f, 1.0f));
        EXPECT_EQ(cp->getNumberOfRunningActions(), 1u);  // the idle drip
    }
    // Compared with the constant and then with plain numbers: the first check ties the sprite to
    // kParked, the second pins the value of kParked itself.
    EXPECT_EQ(spa->carriedTool()->getPosition(), game::spa::kParked);
    EXPECT_EQ(spa->carriedTool()->getPosition(), vel::Vec2(100000, 100000));
    // The face's coverage points, first, sixth and last of the eighteen.
    EXPECT_EQ(game::spa::kCheckPointsAt[0], vel::Vec2(333, 732));
    EXPECT_EQ(game::spa::kCheckPointsAt[5], vel::Vec2(412, 543));
    EXPECT_EQ(game::spa::kCheckPointsAt[17], vel::Vec2(310, 471));
    EXPECT_FALSE(spa->steamParticle()->isActive());
    EXPECT_FLOAT_EQ(spa->steamParticle()->getRotation(), -90);
    EXPECT_FALSE(tool(0)->isVisible());
    EXPECT_TRUE(tool(1)->isVisible());
}

// One row of the panel walk. Steps count from 1 but icons from 0, so step 4 expects icon 3. An
// arrow at 150 is dimmed, one at 255 can be used.
struct StepCase {
    int step;
    std::vector<std::pair<int, int>> tools;  // tool, opacity
    int icon, iconOpacity;
    int leftArrow, rightArrow;
};

// Walks 1 to 6 with the right arrow and back, each step showing only its tools.
TEST_F(SpaTest, EachStepShowsItsToolsAndIcon) {
    const StepCase rows[] = {
        {1, {{0, 255}, {1, 150}, {2, 150}}, 0, 255, 150, 255},
        {2, {{3, 255}, {4, 150}, {5, 150}}, 1, 255, 255, 255},
        {3, {{6, 255}, {7, 255}, {8, 255}, {9, 255}}, 2, 255, 255, 255},
        {4, {{10, 255}, {11, 255}, {12, 255}}, 3, 255, 255, 255},
        {5, {{13, 255}, {14, 150}, {15, 150}}, 4, 255, 255, 255},
        {6, {{16, 255}}, 5, 255, 255, 150},
    };
    open();
    auto check = [&](const StepCase& row) {
        SCOPED_TRACE("step " + std::to_string(row.step));
        EXPECT_EQ(spa->panelStep(), row.step);
        // Tools the row does not list stay false here and must then have scale 0, so a tool left
        // over from the previous step is caught.
        std::vector<bool> shown(17, false);
        for (auto [t, opacity] : row.tools) {
            shown[std::size_t(t)] = true;
            EXPECT_EQ(tool(t)->getOpacity(), opacity) << "tool " << t;
        }
        for (int t = 0; t < 17; ++t) {
            // Tools 10 and 11 are squeezed unevenly at this step, so each axis is compared by
            // itself; the single-scale check below suits the rest.
            if (row.step == 4 && (t == 10 || t == 11)) {
                EXPECT_FLOAT_EQ(tool(t)->getScaleX(), 0.5f);
                EXPECT_FLOAT_EQ(tool(t)->getScaleY(), 0.4f);
            } else {
                EXPECT_FLOAT_EQ(tool(t)->getScale(), shown[std::size_t(t)] ? 1.0f : 0.0f) << "tool " << t;
            }
        }
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(icon(i)->getScale(), i == row.icon ? 1.0f : 0.0f);
        EXPECT_EQ(icon(row.icon)->getOpacity(), row.iconOpacity);
        EXPECT_EQ(spa->leftArrow()->getOpacity(), row.leftArrow);
        EXPECT_EQ(spa->rightArrow()->getOpacity(), row.rightArrow);
    };
    check(rows[0]);
    // `s` indexes the rows, so s == 3 is step 4. The 1.05 s after each tap outlasts the one-second
    // busy window; a shorter wait would get the next tap ignored.
    for (int s = 1; s < 6; ++s) {
        w.h.tap(centreOf(spa->rightArrow()));
        w.h.advance(1.05);
        check(rows[s]);
        if (s == 3) {
            // One cucumber picture for both panel slices and both face slices.
            const std::string pic = tool(10)->getPictureName();
            // The tag carries the number of the picture in use, so the test follows whichever one
            // the scene took and then demands the same one in the other three places.
            EXPECT_EQ(pic, "Spa_Vegetable_" + std::to_string(tool(10)->getTag()) + ".png");
            EXPECT_EQ(tool(11)->getPictureName(), pic);
            EXPECT_EQ(part(Part::Cucumber, 0)->getPictureName(), pic);
            EXPECT_EQ(part(Part::Cucumber, 1)->getPictureName(), pic);
        }
    }
    // The dimmed right arrow at step 6 does nothing; the left one walks back.
    w.h.tap(centreOf(spa->rightArrow()));
    w.h.advance(1.05);
    check(rows[5]);
    for (int s = 4; s >= 0; --s) {
        w.h.tap(centreOf(spa->leftArrow()));
        w.h.advance(1.05);
        check(rows[s]);
    }
}

// `what` picks the setup by string comparison, and the last branch takes whatever matches none of
// the others, so a new row needs a branch of its own. `frames` is the length of the window: 150
// frames are 2.5 s at 60 a second.
struct BusyCase {
    const char* what;
    int frames;
};

// A press a frame before the window ends is ignored, one just after is taken (the probe: the
// right arrow). Counted from the frame that made the scene busy.
TEST_F(SpaTest, PanelWaitsOutEachBusyWindow) {
    const BusyCase rows[] = {
        {"step change", 60}, {"tool put back", 30}, {"icon hint", 60}, {"patches on", 150}};
    for (const BusyCase& row : rows) {
        SCOPED_TRACE(row.what);
        open();
        const std::string what = row.what;
        if (what == "step change") {
            w.h.press(centreOf(spa->rightArrow()));
        } else if (what == "tool put back") {
            pick(0);
            lift();
        } else if (what == "icon hint") {
            toStep(3);
            w.h.press({558, 100});  // the patches' icon below the two patches
        } else {
            toStep(3);
            pick(8);
            carryTo(part(Part::Patch, 0)->getPosition());
            lift();
            // 0.6 s is 36 frames, longer than the 30 a returning tool keeps the panel busy, so the
            // next pick counts.
            w.h.advance(0.6);
            pick(9);
            // Stops 100 units short on both axes, about 141 away. The next call has a step of 1000
            // and covers that in a single move, so the frame that starts the window is known
            // exactly.
            carryTo(part(Part::Patch, 1)->getPosition() + vel::Vec2{100, 100});
            carryTo(part(Part::Patch, 1)->getPosition(), 1000);  // the move that puts it on
            ASSERT_EQ(part(Part::Patch, 1)->getOpacity(), 255);
        }
        // Read after the setup because the rows differ: "step change" already stands at step 2 and
        // must reach 3, while the two patch rows go from 3 to 4.
        const int step = spa->panelStep();
        // With a window of 60, 58 frames pass here; the press, the release and the second press
        // then straddle its end.
        w.h.advanceFrames(row.frames - 2);
        w.h.press(centreOf(spa->rightArrow()));
        EXPECT_EQ(spa->panelStep(), step) << "taken while busy";
        w.h.release(centreOf(spa->rightArrow()));
        w.h.press(centreOf(spa->rightArrow()));
        EXPECT_EQ(spa->panelStep(), step + 1) << "ignored after the window";
        w.h.release(centreOf(spa->rightArrow()));
    }
}

TEST_F(SpaTest, TopBarIgnoresTheBusyWindow) {
    open();
    w.h.tap(centreOf(spa->rightArrow()));
    // Without this the tap below would prove nothing, since an idle scene takes it anyway.
    ASSERT_TRUE(spa->isBusy());
    w.h.tap({55, 969});
    EXPECT_TRUE(spa->isLeaving());
}

TEST_F(SpaTest, IconHintJumpsAndTintsTheStepsTools) {
    open();
    toStep(3);
    // Any of the five sparkles may play, so their counts are summed. Taking the sum after toStep
    // keeps sounds from the walk to step 3 out of the difference.
    const int sparkles = played("Sparkle_1.mp3") + played("Sparkle_2.mp3") + played("Sparkle_3.mp3") +
                         played("Sparkle_4.mp3") + played("Sparkle_5.mp3");
    const vel::Vec2 plate{558, 100};  // the icon below the two patches
    w.h.press(plate);
    EXPECT_EQ(tool(8)->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(tool(9)->getNumberOfRunningActions(), 1u);
    // 0.45 s in, the tint has green above red; a further 0.6 s after the release the tool must be
    // plain white again.
    w.h.advance(0.45);
    EXPECT_GT(tool(8)->getColor().g, tool(8)->getColor().r);
    w.h.release(plate);
    w.h.advance(0.6);
    EXPECT_EQ(tool(8)->getColor(), vel::Color3B::WHITE);
    EXPECT_EQ(played("Sparkle_1.mp3") + played("Sparkle_2.mp3") + played("Sparkle_3.mp3") +
                  played("Sparkle_4.mp3") + played("Sparkle_5.mp3"),
              sparkles + 1);
}

TEST_F(SpaTest, DimmedToolsAreNotPickedButTheirIconHints) {
    open();
    w.h.press(centreOf(tool(1)));  // the shower waits for the mask
    EXPECT_EQ(spa->selectedTool(), SpaView::kNoTool);
    w.h.release(centreOf(tool(1)));
    // Tool 0 dimmed: the tap reaches the icon below it.
    open();
    pick(0);
    // Covering the face uses the mask up, which leaves it at 150 on the panel. coverAll returns
    // early if the tool is put down before the last point.
    coverAll();
    lift();
    w.h.advance(0.6);
    ASSERT_EQ(tool(0)->getOpacity(), 150);
    // The same spot that picked the mask up before. The one running action and the busy scene show
    // that the press became an icon hint.
    w.h.press(centreOf(tool(0)));
    EXPECT_EQ(spa->selectedTool(), SpaView::kNoTool);
    EXPECT_EQ(tool(0)->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(spa->isBusy());
}

TEST_F(SpaTest, CarriedToolFollowsTheFingerAndFliesBack) {
    open();
    toStep(3);
    pick(7);
    EXPECT_EQ(spa->selectedTool(), 7);
    EXPECT_EQ(tool(7)->getOpacity(), 0);
    EXPECT_EQ(spa->carriedTool()->getPictureName(), "Spa_Pluker_Use_1.png");
    EXPECT_EQ(spa->carriedTool()->getPosition(), finger + game::spa::kLift);
    carryTo({600, 300});
    EXPECT_EQ(spa->carriedTool()->getPosition(), vel::Vec2(600, 300));
    // The eyes lean towards the finger.
    const vel::Vec2 touch = finger;
    // The eye moves by 3% of the finger's horizontal distance: a touch at x = 605 is 100 away and
    // puts the eye at 508.
    EXPECT_NEAR(part(Part::Eye, 1)->getPositionX(), 505 + (touch.x - 505) * 0.03f, 1e-3);
    lift();
    EXPECT_EQ(part(Part::Eye, 1)->getPosition(), vel::Vec2(505, 576));
    EXPECT_EQ(spa->selectedTool(), SpaView::kNoTool);
    // 0.45 s is 27 frames: the lift's own frame, these 25, and the one below. Checking on both
    // sides of the last frame catches a return that is early as well as one that is late.
    w.h.advanceFrames(25);  // 0.45 s counts from the frame of the lift
    EXPECT_EQ(tool(7)->getOpacity(), 0);
    w.h.advanceFrames(1);
    EXPECT_EQ(tool(7)->getOpacity(), 255);
    EXPECT_EQ(spa->carriedTool()->getPosition(), game::spa::kParked);
}

// Faults mended: each row a way the spa used to go wrong.
TEST_F(SpaTest, SecondFingerReachesTheTopBarOnly) {
    open();
    pick(0);
    // Leaves the mask at an exact, known point, so the later position check shows that the other
    // finger's move to (100, 100) did not drag it.
    carryTo(game::spa::kCheckPointsAt[5]);
    // A pick-up, an arrow and a lift by another finger leave the carried mask alone.
    otherFinger(vel::InputEvent::Kind::TouchBegan, centreOf(tool(2)));
    otherFinger(vel::InputEvent::Kind::TouchEnded, centreOf(tool(2)));
    otherFinger(vel::InputEvent::Kind::TouchBegan, centreOf(spa->rightArrow()));
    otherFinger(vel::InputEvent::Kind::TouchMoved, {100, 100});
    otherFinger(vel::InputEvent::Kind::TouchEnded, centreOf(spa->rightArrow()));
    EXPECT_EQ(spa->selectedTool(), 0);
    EXPECT_EQ(spa->panelStep(), 1);
    EXPECT_EQ(spa->carriedTool()->getPosition(), game::spa::kCheckPointsAt[5]);
    lift();
    w.h.advance(0.5);
    EXPECT_EQ(tool(0)->getOpacity(), 255) << "the first tool came back to the panel";
    // The top bar still hears the other finger.
    pick(0);
    otherFinger(vel::InputEvent::Kind::TouchBegan, {55, 969});
    EXPECT_TRUE(spa->isLeaving());
}

TEST_F(SpaTest, LeavingStopsTheLoopTheSpaHolds) {
    struct Way {
        const char* name;
        int tool, step;
        const char* loop;
    };
    // Each row needs a tool that is usable at its step. `tool` also steers the setup below, as the
    // shower is dimmed until the mask has covered the face.
    for (const Way& way : {Way{"home with the shower", 1, 1, "shower.mp3"},
                           Way{"home with the steamer", 12, 4, "steam machine.mp3"}}) {
        SCOPED_TRACE(way.name);
        open();
        toStep(way.step);
        if (way.tool == 1) {
            pick(0);
            coverAll();
            lift();
            w.h.advance(0.6);
        }
        pick(way.tool);
        carryTo({400, 500});
        // The loop has to be running first, or its absence at the end would pass without testing
        // anything.
        ASSERT_TRUE(isLooping(way.loop));
        otherFinger(vel::InputEvent::Kind::TouchBegan, {55, 969});
        // The scene goes without the finger ever lifting.
        w.h.advance(3.0);
        EXPECT_NE(w.layer<game::LoadingScreen>(), nullptr);
        EXPECT_FALSE(isLooping(way.loop));
    }
}

}  // namespace
