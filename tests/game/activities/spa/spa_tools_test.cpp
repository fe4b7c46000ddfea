// The spa's tools, each carried over the face as a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "tests/game/activities/spa/spa_world.h"

namespace {

using game::SpaView;
using game::spa::Part;
using spatest::centreOf;
using spatest::SpaTest;

// Compares the whole 32-bit pixel, so colour left behind under zero alpha would count as not
// blank. Stops at the first pixel that is not zero.
bool surfaceBlank(const SpaView* spa) {
    const vel::Texture2D& t = *spa->paintSurface().node()->getTexture();
    for (int i = 0; i < t.width() * t.height(); ++i)
        if (t.argb()[i] != 0) return false;
    return true;
}

// One row of the mask table. `mask`, `shower` and `towel` are tool numbers, which also index the
// done flags; `icon` is numbered separately, so step 2 uses tools 3, 4 and 5 but icon 1.
struct MaskStepCase {
    int panelStep, mask, shower, towel, icon;
    Part layer;
    const char* rub;
    Part soil;
    // When false, `soil` is not looked at; the Facewash row names Dust merely to fill the field.
    bool hasSoil;
    // Opacity the towel's panel picture must have once the cycle is over; it differs by row, 105
    // for the Pink mask and 150 for the other two.
    int towelDone;
};

// Mask on, washed off, dried: the three mask steps, each as a player plays it.
TEST_F(SpaTest, MaskStepsRunMaskShowerTowel) {
    const MaskStepCase rows[] = {
        {1, 0, 1, 2, 0, Part::Charcoal, "rubSound_1.mp3", Part::Dust, true, 150},
        {2, 3, 4, 5, 1, Part::Pink, "rubSound_2.mp3", Part::Dots, true, 105},
        {5, 13, 14, 15, 4, Part::Facewash, "rubSound_3.mp3", Part::Dust, false, 150},
    };
    for (const MaskStepCase& row : rows) {
        SCOPED_TRACE("step " + std::to_string(row.panelStep));
        open();
        toStep(row.panelStep);
        // Has to be a live view of the flags: it is bound once, then expected to read 0 after the
        // mask and 1 after the towel.
        const auto& done = spa->doneFlags();

        // Picking the mask up puts its layer on at full opacity straight away, but under a
        // snapshot of the face as it was. Rubbing erases the snapshot, and that is what makes the
        // mask seem to spread.
        pick(row.mask);
        EXPECT_EQ(part(Part::Makeup5)->getLocalZOrder(), 6);
        EXPECT_EQ(part(row.layer)->getOpacity(), 255);
        EXPECT_FALSE(surfaceBlank(spa)) << "the snapshot hides the mask";
        coverAll();
        // The tool is dropped by the last check point, while the finger is still down; that is why
        // this is checked before lift().
        EXPECT_EQ(spa->selectedTool(), SpaView::kNoTool) << "every check point covered";
        EXPECT_GT(played(row.rub), 0);
        EXPECT_TRUE(surfaceBlank(spa)) << "the mask shows whole";
        lift();
        w.h.advance(0.6);
        // A used mask is dimmed to 150 and the shower is at 255 as the next tool. The mask's done
        // flag still waits, since it is set when the whole cycle ends and not when the mask is on.
        EXPECT_EQ(icon(row.icon)->getOpacity(), 150);
        EXPECT_EQ(tool(row.mask)->getOpacity(), 150);
        EXPECT_EQ(tool(row.shower)->getOpacity(), 255);
        EXPECT_EQ(done[std::size_t(row.mask)], 0);

        // The shower turns the trick round: the new snapshot holds the masked face and the real
        // layer is hidden beneath it, so washing the snapshot away uncovers a clean face.
        pick(row.shower);
        EXPECT_EQ(part(row.layer)->getOpacity(), 0) << "the snapshot now shows the mask";
        EXPECT_TRUE(isLooping("shower.mp3"));
        EXPECT_TRUE(spa->eyesClosed());
        showerAll();
        ASSERT_EQ(spa->selectedTool(), SpaView::kNoTool) << "all wet";
        // Wetness is kept twice, as a state per check point and as a visible drop picture, and the
        // two have to agree before the towel can start.
        for (int s : spa->checkState()) EXPECT_EQ(s, SpaView::kWet);
        for (const auto& cp : spa->checkPoints()) EXPECT_TRUE(cp->isVisible());
        EXPECT_FALSE(isLooping("shower.mp3"));
        EXPECT_FALSE(spa->eyesClosed());
        lift();
        w.h.advance(1.0);
        EXPECT_TRUE(surfaceBlank(spa));
        EXPECT_EQ(tool(row.shower)->getOpacity(), 150);
        EXPECT_EQ(tool(row.towel)->getOpacity(), 255);

        pick(row.towel);
        coverAll();
        EXPECT_EQ(spa->selectedTool(), SpaView::kNoTool) << "every point dried";
        EXPECT_GT(played("towel RUB.mp3"), 0);
        if (row.hasSoil) {
            EXPECT_EQ(part(row.soil)->getOpacity(), 0);
        }
        for (const auto& cp : spa->checkPoints()) EXPECT_FALSE(cp->isVisible());
        lift();
        w.h.advance(0.6);
        EXPECT_EQ(tool(row.towel)->getOpacity(), row.towelDone);
        // Drying the last point closes the cycle: mask and icon go back from 150 to 255, and the
        // flags of all three tools read 1 together.
        EXPECT_EQ(tool(row.mask)->getOpacity(), 255) << "the cycle may be repeated";
        EXPECT_EQ(icon(row.icon)->getOpacity(), 255);
        for (int t : {row.mask, row.shower, row.towel}) EXPECT_EQ(done[std::size_t(t)], 1) << t;
    }
}

// The eyes, their whites, the body, the glow and the lashes never go into the snapshot.
TEST_F(SpaTest, SnapshotLeavesOutTheEyesBodyGlowAndLashes) {
    open();
    // The surface has one pixel per design unit and stores its rows bottom-up, so a design
    // position indexes it directly, without flipping y.
    auto surfaceAt = [&](vel::Vec2 p) {
        const vel::Texture2D& t = *spa->paintSurface().node()->getTexture();
        return t.argb()[int(p.y) * t.width() + int(p.x)];
    };
    // The glow is forced on by hand and the snapshot retaken, so a glow that leaked in would
    // change the pixels compared at the end.
    part(Part::FaceGlow)->setOpacity(255);
    spa->reSetDraw();
    // This reference is read again after the second reSetDraw(), so the surface must redraw into
    // the same texture. The first result is copied out because that redraw overwrites it.
    const vel::Texture2D& t = *spa->paintSurface().node()->getTexture();
    const std::vector<uint32_t> withGlow(t.argb(), t.argb() + t.width() * t.height());
    EXPECT_EQ(surfaceAt({298, 576}), 0u) << "through the face's eye hole: no eye";
    EXPECT_EQ(surfaceAt({401, 60}), 0u) << "the body";
    EXPECT_NE(surfaceAt({400, 480}), 0u) << "the face itself";
    // With the glow, Makeup5 and one eye hidden, a second snapshot must match the first pixel for
    // pixel. Any of them being drawn into the snapshot would show up as a difference here.
    part(Part::FaceGlow)->setOpacity(0);
    part(Part::Makeup5)->setVisible(false);
    part(Part::Eye, 0)->setOpacity(0);
    spa->reSetDraw();
    EXPECT_EQ(std::vector<uint32_t>(t.argb(), t.argb() + t.width() * t.height()), withGlow);
}

// A mask put down halfway keeps its layer at 255, its erased bands and its covered points. A fresh
// snapshot on the second pick would paint over the bands while the points still counted as
// covered, leaving patches that need no more rubbing.
TEST_F(SpaTest, HalfMaskResumesWithoutANewSnapshot) {
    open();
    pick(0);
    carryTo(game::spa::kCheckPointsAt[8]);
    carryTo(game::spa::kCheckPointsAt[9]);
    lift();
    const vel::Texture2D& t = *spa->paintSurface().node()->getTexture();
    const std::vector<uint32_t> half(t.argb(), t.argb() + t.width() * t.height());
    w.h.advance(0.6);
    EXPECT_EQ(part(Part::Charcoal)->getOpacity(), 255);
    EXPECT_EQ(spa->checkState()[8], SpaView::kCovered);
    pick(0);
    EXPECT_EQ(std::vector<uint32_t>(t.argb(), t.argb() + t.width() * t.height()), half);
    EXPECT_EQ(spa->checkState()[8], SpaView::kCovered) << "coverage kept";
}

TEST_F(SpaTest, ShowerLiftedEarlyReopensTheEyesAndLeavesTheFacePartlyWashed) {
    open();
    coverWith(0);
    pick(1);
    carryTo(game::spa::kCheckPointsAt[5] + vel::Vec2{178, 116}, 40);
    w.h.advance(1.0);
    EXPECT_GT(spa->dropsInFlight(), 100);
    EXPECT_TRUE(spa->eyesClosed());
    // Lifting opens the eyes and stops the sound at once, with no time passing in between, while
    // the drops already falling are left to finish. The surface is not wiped, because the wash was
    // not completed.
    lift();
    EXPECT_FALSE(spa->eyesClosed());
    EXPECT_FALSE(isLooping("shower.mp3"));
    w.h.advance(1.0);
    EXPECT_EQ(spa->dropsInFlight(), 0) << "drops in the air land, no new ones";
    EXPECT_FALSE(surfaceBlank(spa));
    EXPECT_EQ(tool(1)->getOpacity(), 255);
}

TEST_F(SpaTest, GlowLiftedEarlyFadesThenClears) {
    open();
    toStep(6);
    pick(16);
    EXPECT_EQ(part(Part::FaceGlow)->getOpacity(), 255);
    carryTo(game::spa::kCheckPointsAt[3]);
    lift();
    // After an early lift the half-erased snapshot stays up while the glow fades, and is cleared
    // by the time the fade is over. When the tool is finished, as further down, the surface is
    // blank before the finger lifts.
    EXPECT_FALSE(surfaceBlank(spa));
    w.h.advance(0.5);
    EXPECT_EQ(part(Part::FaceGlow)->getOpacity(), 0);
    EXPECT_TRUE(surfaceBlank(spa));
    // Done in full: the glow shows, then fades.
    w.h.advance(0.2);
    pick(16);
    coverAll();
    EXPECT_EQ(spa->selectedTool(), SpaView::kNoTool);
    EXPECT_EQ(spa->doneFlags()[16], 1);
    EXPECT_TRUE(surfaceBlank(spa));
    lift();
    w.h.advance(0.5);
    EXPECT_EQ(part(Part::FaceGlow)->getOpacity(), 0);
    EXPECT_EQ(tool(16)->getOpacity(), 255);
}

// A check point's tag starts at 1 and goes up by one for each splash that lands near enough,
// stopping at 4, which is also when it turns wet.
struct SplashCase {
    const char* what;
    std::vector<std::vector<vel::Vec2>> frames;  // splashes, by frame, as offsets from the point
    int tag;
    bool wet;
};

TEST_F(SpaTest, SplashesWetACheckPointOnTheThirdWithinTwenty) {
    // The limit of 20 is exclusive: a splash 19 away counts, three at exactly 20 leave the tag at
    // 1. Three hits take it 1, 2, 3, 4; five hits in one frame still end at 4.
    const SplashCase rows[] = {
        {"three within 20", {{{0, 0}}, {{19, 0}}, {{0, -19}}}, 4, true},
        {"two within 20", {{{0, 0}}, {{5, 5}}}, 3, false},
        {"at 20 does not count", {{{20, 0}}, {{0, 20}}, {{-20, 0}}}, 1, false},
        {"several in one frame all count", {{{0, 0}, {3, 0}, {0, 3}}}, 4, true},
        {"none past the fourth", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}, 4, true},
    };
    for (const SplashCase& row : rows) {
        SCOPED_TRACE(row.what);
        // Opened anew for each row, since the expected tags assume that point 10 starts from 1
        // again.
        open();
        const vel::Vec2 at = game::spa::kCheckPointsAt[10];
        for (const auto& frame : row.frames) {
            for (vel::Vec2 d : frame) spa->WaterDraw(at + d);
            w.h.advanceFrames(1);
        }
        EXPECT_EQ(spa->checkPoints()[10]->getTag(), row.tag);
        EXPECT_EQ(spa->checkPoints()[10]->isVisible(), row.wet);
        EXPECT_EQ(spa->checkState()[10], row.wet ? SpaView::kWet : SpaView::kDry);
        // Nearness is the table's place, wherever the drop picture has dripped to.
        EXPECT_EQ(spa->checkPoints()[11]->getTag(), 1);
    }
}

TEST_F(SpaTest, TowelClearsTheDustAtTheEleventhPointButMustDryAll) {
    open();
    // The towel works on wet points, so the mask and the shower have to be completed first.
    coverWith(0);
    showerWith(1);
    pick(2);
    int dried = 0;
    for (vel::Vec2 at : game::spa::kCheckPointsAt) {
        carryTo(at, 1000);  // one move a point, so each dries alone
        ++dried;
        // Each dried point takes 20 off the dust, and a result under 50 becomes 0. Ten points
        // leave 255 - 200 = 55, still visible; the eleventh would give 35, so the dust vanishes
        // there.
        int expected = 255 - 20 * dried;
        if (expected < 50) expected = 0;
        ASSERT_EQ(part(Part::Dust)->getOpacity(), expected) << dried << " dried";
        // The dust is gone from the eleventh point on, but the towel stays in hand until the
        // eighteenth, so finishing depends on the points and not on the dust.
        if (dried < 18) {
            ASSERT_EQ(spa->selectedTool(), 2);
        }
    }
    EXPECT_EQ(spa->selectedTool(), SpaView::kNoTool);
    lift();
}

TEST_F(SpaTest, PimpleRemoverPopsWhatIsUnderItsTip) {
    open();
    toStep(3);
    pick(6);
    // Works out to (-15, 94), the tip lying up and to the left of the centre. Subtracting it from
    // a pimple's position gives the place for the tool that puts the tip on the pimple.
    const vel::Vec2 tipOffset = vel::Vec2{5, 194} - vel::Vec2{20, 100};  // from the picture's centre
    for (std::size_t i = 0; i < spa->pimples().size(); ++i) {
        const vel::Vec2 pimple = spa->pimples()[i]->getPosition();
        carryTo(pimple - tipOffset + vel::Vec2{0, 60}, 1000);
        carryTo(pimple - tipOffset, 1000);
        // Opacity 254 looks the same as 255 but marks the pimple as popped.
        EXPECT_EQ(spa->pimples()[i]->getOpacity(), 254) << "pimple " << i;
        if (i + 1 < spa->pimples().size()) {
            // Still shaking: the next one waits.
            EXPECT_EQ(spa->selectedTool(), 6);
            w.h.advance(0.65);
        }
    }
    EXPECT_EQ(spa->selectedTool(), SpaView::kNoTool) << "the last pop finishes the tool";
    EXPECT_EQ(spa->doneFlags()[6], 1);
    EXPECT_EQ(played("PimpleRemove.mp3"), 7);
    lift();
    w.h.advance(0.6);
    EXPECT_EQ(tool(6)->getOpacity(), 255);
}

TEST_F(SpaTest, PluckerPullsEveryStrayHairAndClosesTheEyesMeanwhile) {
    open();
    toStep(3);
    pick(7);
    EXPECT_TRUE(spa->eyesClosed());
    const vel::Vec2 tipOffset = vel::Vec2{7, 60} - vel::Vec2{60, 100};
    for (const auto& hair : spa->hairs()) {
        // Skips hairs that are not fully shown; a hair already plucked is at 254 and is passed
        // over as well.
        if (hair->getOpacity() != 255) continue;
        carryTo(hair->getPosition() - tipOffset, 1000);
        EXPECT_EQ(hair->getOpacity(), 254);
        EXPECT_EQ(hair->getLocalZOrder(), 9);
        w.h.advance(0.25);  // the pluck's frame animation
    }
    EXPECT_EQ(spa->selectedTool(), SpaView::kNoTool);
    EXPECT_EQ(spa->doneFlags()[7], 1);
    EXPECT_FALSE(spa->eyesClosed());
    // One sound per plucked hair, so this also fixes how many hairs were showing at the start.
    EXPECT_EQ(played("plucker hair pick.mp3"), 20);
    lift();
}

TEST_F(SpaTest, PatchesGoOnEitherEyeAndSlideOffTogether) {
    open();
    toStep(3);
    // Far from both eyes: back to the panel.
    pick(8);
    carryTo({400, 300});
    lift();
    w.h.advance(0.6);
    EXPECT_EQ(tool(8)->getOpacity(), 255);
    // Panel patch 8 on the right eye, then 9 on the same eye flies back, then on the left.
    pick(8);
    // A patch sticks as soon as it comes close, here 20 units off and without a lift, and that
    // ends the tool.
    carryTo(part(Part::Patch, 1)->getPosition() + vel::Vec2{0, 20});
    EXPECT_EQ(part(Part::Patch, 1)->getOpacity(), 255);
    EXPECT_EQ(spa->selectedTool(), SpaView::kNoTool);
    EXPECT_EQ(tool(8)->getOpacity(), 0) << "used up";
    lift();
    w.h.advance(0.6);
    pick(9);
    // This eye already has its patch, so the second one is refused and returns to the panel at
    // full opacity instead of being used up.
    carryTo(part(Part::Patch, 1)->getPosition());
    lift();
    w.h.advance(0.6);
    EXPECT_EQ(tool(9)->getOpacity(), 255);
    pick(9);
    carryTo(part(Part::Patch, 0)->getPosition() + vel::Vec2{100, 100});
    carryTo(part(Part::Patch, 0)->getPosition(), 1000);
    EXPECT_EQ(part(Part::DarkCircle, 0)->getOpacity(), 0);
    EXPECT_EQ(part(Part::DarkCircle, 1)->getOpacity(), 0);
    EXPECT_EQ(spa->doneFlags()[8], 1);
    EXPECT_EQ(spa->doneFlags()[9], 1);
    // Four pick-ups but two sounds: the patch dropped away from the eyes and the one refused by
    // the occupied eye make none.
    EXPECT_EQ(played("EyeBlackRemover.mp3"), 2);
    lift();
    w.h.advance(2.5);
    EXPECT_EQ(part(Part::Patch, 0)->getOpacity(), 0);
    EXPECT_EQ(part(Part::Patch, 0)->getPosition(), vel::Vec2(302, 518)) << "placed back";
    EXPECT_EQ(tool(8)->getOpacity(), 255);
    EXPECT_EQ(tool(9)->getOpacity(), 255);
}

TEST_F(SpaTest, CucumbersKeepTheEyesShutUntilTheySlideOff) {
    open();
    toStep(4);
    pick(10);
    EXPECT_TRUE(spa->eyesClosed());
    // The carried picture is chosen by the panel tool's tag, so the name is built from the tag
    // instead of being fixed in the test.
    EXPECT_EQ(spa->carriedTool()->getPictureName(),
              "Spa_Vegetable_" + std::to_string(tool(10)->getTag()) + ".png");
    carryTo(part(Part::Cucumber, 0)->getPosition());
    lift();
    w.h.advance(0.6);
    // Another tool lifted meanwhile keeps them shut.
    pick(12);
    carryTo({600, 300});
    lift();
    w.h.advance(0.6);
    EXPECT_TRUE(spa->eyesClosed());
    pick(11);
    carryTo(part(Part::Cucumber, 1)->getPosition() + vel::Vec2{100, 100});
    carryTo(part(Part::Cucumber, 1)->getPosition(), 1000);
    EXPECT_EQ(spa->doneFlags()[10], 1);
    EXPECT_EQ(played("CucumberPut.mp3"), 2);
    lift();
    // Brackets the moment of opening: still shut 1.5 s after the lift, open again by 2.1 s.
    w.h.advance(1.5);
    EXPECT_TRUE(spa->eyesClosed());
    w.h.advance(0.6);
    EXPECT_FALSE(spa->eyesClosed());
    EXPECT_EQ(part(Part::Cucumber, 0)->getOpacity(), 0);
}

TEST_F(SpaTest, SteamerStartsAtTheToolCoversAtSeventyAndResetsTheChecks) {
    open();
    toStep(4);
    // Last used far away: the steam must not start there on the next pick-up.
    pick(12);
    carryTo({650, 250});
    lift();
    w.h.advance(0.6);
    pick(12);
    // Checked before any move, so the steam must be placed by the pick-up itself and not by the
    // first drag.
    EXPECT_EQ(spa->steamParticle()->getPosition(), spa->carriedTool()->getPosition());
    EXPECT_TRUE(spa->steamParticle()->isActive());
    EXPECT_TRUE(isLooping("steam machine.mp3"));
    for (vel::Vec2 at : game::spa::kCheckPointsAt) {
        // A spot can reach more than the point it is aimed at, so the tool may finish before the
        // list runs out.
        if (spa->selectedTool() == SpaView::kNoTool) break;
        carryTo(at + vel::Vec2{60, 0});  // within 70, not within 50
    }
    EXPECT_EQ(spa->selectedTool(), SpaView::kNoTool);
    EXPECT_EQ(spa->doneFlags()[12], 1);
    EXPECT_FALSE(isLooping("steam machine.mp3"));
    EXPECT_FALSE(spa->steamParticle()->isActive());
    // Finishing puts the check points back to dry, so coverage from the steamer does not count for
    // the next tool that uses them.
    for (int s : spa->checkState()) EXPECT_EQ(s, SpaView::kDry);
    lift();
}

// Faults mended, each with its scene.
TEST_F(SpaTest, HalfDriedDustStaysInTheNextSnapshot) {
    open();
    coverWith(0);
    showerWith(1);
    pick(2);
    for (int i = 0; i < 4; ++i) carryTo(game::spa::kCheckPointsAt[std::size_t(i)], 1000);
    lift();
    const uint8_t dust = part(Part::Dust)->getOpacity();
    ASSERT_EQ(dust, 255 - 80);
    // A step away and back, and the mask again: the faded dust is in the snapshot.
    w.h.advance(0.6);
    w.h.tap(centreOf(spa->rightArrow()));
    w.h.advance(1.05);
    w.h.tap(centreOf(spa->leftArrow()));
    w.h.advance(1.05);
    pick(0);
    const vel::Texture2D& t = *spa->paintSurface().node()->getTexture();
    // A dust speck's colour under the snapshot: the surface differs from a dust-free one.
    std::vector<uint32_t> withDust(t.argb(), t.argb() + t.width() * t.height());
    lift();
    w.h.advance(0.6);
    // The comparison needs a second snapshot without dust. The mask layer is hidden too, because a
    // mask still showing would be resumed with its old snapshot, and both copies would then be
    // equal.
    part(Part::Dust)->setOpacity(0);
    part(Part::Charcoal)->setOpacity(0);
    pick(0);
    std::vector<uint32_t> without(t.argb(), t.argb() + t.width() * t.height());
    EXPECT_NE(withDust, without);
    lift();
}

TEST_F(SpaTest, StepChangeRemovesDropsInFlight) {
    open();
    coverWith(0);
    pick(1);
    carryTo({600, 650}, 40);
    w.h.advance(0.3);
    lift();
    w.h.advance(0.5);  // the shower's return keeps the panel busy so long
    // Without drops still in the air here, the checks after the step change would pass without
    // proving anything.
    ASSERT_GT(spa->dropsInFlight(), 0);
    w.h.tap(centreOf(spa->rightArrow()));
    EXPECT_EQ(spa->dropsInFlight(), 0);
    w.h.advance(1.0);
    for (const auto& cp : spa->checkPoints()) EXPECT_EQ(cp->getTag(), 1) << "no late splash counted";
}

TEST_F(SpaTest, AllSeventeenToolsFinishOnceAndRepeatingChangesNothing) {
    open();
    // Adds up the whole flag array, including entries beyond the seventeen tools.
    auto sum = [&] {
        int n = 0;
        for (uint8_t f : spa->doneFlags()) n += f;
        return n;
    };
    maskStep(0);
    toStep(2);
    maskStep(3);
    toStep(3);
    touchEach(6, spa->pimples(), {5, 194});
    touchEach(7, spa->hairs(), {7, 60});
    pairOn(8, Part::Patch);
    w.h.advance(2.0);
    toStep(4);
    pairOn(10, Part::Cucumber);
    w.h.advance(2.0);
    coverWith(12);
    toStep(5);
    maskStep(13);
    // Three mask steps give 9, the pimple remover and plucker 2, the patches 2, the cucumbers 2
    // and the steamer 1. The glow, tool 16, is the one left.
    EXPECT_EQ(sum(), 16);
    EXPECT_EQ(spa->doneFlags()[16], 0);
    toStep(6);
    pick(16);
    coverAll(1000);  // a move a point, so the last one is the frame of the 17th flag
    // Seventeen tools plus one further flag make 18; the next two lines show that the extra one is
    // neither entry 17 nor entry 18.
    EXPECT_EQ(sum(), 18) << "the 17th flag latches the done state";
    EXPECT_EQ(spa->doneFlags()[17], 0);
    EXPECT_EQ(spa->doneFlags()[18], 0);
    lift();
    // Pins the delay to a two-frame window: silent after 117 frames, played after 119, which is
    // just under 2 s at 60 frames a second. The next button stays at scale 0 until then.
    w.h.advanceFrames(117);
    EXPECT_FLOAT_EQ(spa->nextButton()->getScale(), 0.0f);
    EXPECT_EQ(played("ViewDone.mp3"), 0);
    w.h.advanceFrames(2);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    w.h.advance(0.2);
    EXPECT_GT(spa->nextButton()->getScale(), 0.0f);
    // The glow again: done again, celebrated once.
    w.h.advance(0.5);
    pick(16);
    coverAll();
    lift();
    // Longer than the delay before the first celebration, so a second one would have been heard by
    // now.
    w.h.advance(3.0);
    EXPECT_EQ(sum(), 18);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    EXPECT_EQ(tool(16)->getOpacity(), 255);
}

}  // namespace

namespace {

// A tall phone: the layer is squeezed, and the snapshot must not be squeezed a second time.
class SpaNarrowTest : public spatest::SpaTest {
protected:
    SpaNarrowTest() : SpaTest({1080, 1920}) {}
};

TEST_F(SpaNarrowTest, ShotJustAfterTheMaskPickUpEqualsTheOneBefore) {
    // Set before open(), so that the scene is built with it; the assertion on the scale then makes
    // sure the squeeze under test is really there.
    game::isIphone5 = true;
    open();
    ASSERT_LT(spa->getScaleY(), 1.0f);
    // The lid held still, so only the snapshot can differ.
    spa->stopEyeBlink(true);
    w.h.advance(1.0);
    const vel::Texture2D& frame = w.h.renderFrame();
    const int width = frame.width(), height = frame.height();
    // Copied out, since the next renderFrame() may draw into the same texture.
    const std::vector<uint32_t> before(frame.argb(), frame.argb() + width * height);
    pick(0);
    ASSERT_EQ(spa->selectedTool(), 0);
    ASSERT_EQ(part(Part::Charcoal)->getOpacity(), 255) << "the mask is on under the snapshot";
    const vel::Texture2D& after = w.h.renderFrame();
    // Over the face but for the carried hand, within resampling's rounding.
    const vel::Rect face = part(Part::Face)->getBoundingBox();
    const vel::Rect hand = spa->carriedTool()->getBoundingBox();
    const vel::Vec2 lo = spa->convertToWorldSpace({face.getMinX(), face.getMinY()});
    const vel::Vec2 hi = spa->convertToWorldSpace({face.getMaxX(), face.getMaxY()});
    // Frame pixels per design unit, used to go from world positions to pixels and back.
    const float toPixels = float(height) / w.h.director().getView()->getDesignResolutionSize().height;
    // Pictures off the pixel grid or turned (the stray hairs) are resampled twice through the
    // snapshot, so a few edge pixels move by more than rounding.
    long near = 0, compared = 0;
    double total = 0;
    // Frame rows count down from the top while design y counts up, so the face's upper edge `hi.y`
    // gives the first row and `lo.y` the last.
    for (int y = int(std::ceil(height - hi.y * toPixels)); y < int(height - lo.y * toPixels); ++y) {
        for (int x = int(std::ceil(lo.x * toPixels)); x < int(hi.x * toPixels); ++x) {
            // Takes the pixel's centre, hence the halves, back into the layer's own space, where
            // the hand's box was measured; row 0 maps to half a pixel below the top edge.
            const vel::Vec2 at = spa->convertToNodeSpace(
                {(float(x) + 0.5f) / toPixels, (float(height - y) - 0.5f) / toPixels});
            // The hand is in the second shot alone, so pixels under it would differ for a reason
            // that has nothing to do with the snapshot.
            if (hand.containsPoint(at)) continue;
            const uint32_t a = before[std::size_t(y * width + x)], b = after.argb()[y * width + x];
            int worst = 0;
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            ++compared;
            near += worst <= 2;
            total += worst;
        }
    }
    // Guards against a face box that maps to few or no pixels, which would leave the ratios below
    // without meaning.
    ASSERT_GT(compared, 100000);
    // Two limits together: of 200,000 pixels fewer than 2,000 may be off by more than 2, and the
    // mean keeps those few from being far off. A snapshot squeezed twice would shift the whole
    // face and break both.
    EXPECT_GT(double(near) / double(compared), 0.99) << near << " of " << compared << " within 2";
    EXPECT_LT(total / double(compared), 0.5);
    lift();
}

}  // namespace
