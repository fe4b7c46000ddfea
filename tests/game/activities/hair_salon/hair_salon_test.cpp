/*
 * Plays the hair salon through touches and checks the strands, drops, tools, steam machine and
 * looping sounds. Most tests follow one path: open() the salon, pick() a tool on its panel page,
 * press on the hair to start it and release to stop it. The treatment differs, as a tap on the
 * panel runs it without a pick. Tests about the first seconds run the scene directly instead of
 * through open(). Tests that loop over cases build a new SalonWorld for each, so sounds and drops
 * do not carry over. Pages and tools count from 0.
 */
#include "game/activities/hair_salon/hair_salon.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/recording_audio_engine.h"
#include "tests/game/activities/hair_salon/salon_world.h"

namespace {

using game::hairSalon;
using game::ToolKind;
using hairtest::centreOf;
using hairtest::SalonWorld;

// Over the crown, clear of the panel and the top bar.
constexpr vel::Vec2 kOnHair{400, 800};
// Indices into panelTools(). The treatment is on page 0, the shower on 1, the first blower on 2
// and the second on 4.
constexpr int kTreatment = 28, kShower = 1, kBlower = 4, kSecondBlower = 10;

// The state of one strand at one moment. The comparison is exact, so a strand that was not touched
// must have exactly the same floats.
struct Look {
    float rotation, scaleY;
    uint8_t opacity;
    int tag;
    bool operator==(const Look&) const = default;
};
// Copies the values, front strands first and then back ones, so two snapshots of the same salon
// can be compared entry by entry.
std::vector<Look> looks(const hairSalon* salon) {
    std::vector<Look> all;
    for (const auto* side : {&salon->frontHair(), &salon->backHair()})
        for (const auto& s : *side)
            all.push_back({s->getRotation(), s->getScaleY(), s->getOpacity(), s->getTag()});
    return all;
}

class HairSalonTest : public ::testing::Test {
protected:
    hairSalon* open() { return w.open(); }
    // The shower held over the crown long enough to wet what it reaches.
    void shower(hairSalon* salon) {
        w.pick(kShower, 1);
        w.h.press(kOnHair);
        w.h.advanceFrames(3);
        w.h.release(kOnHair);
        ASSERT_GT(salon->dropsFront.count() + salon->dropsBack.count(), 0);
    }
    SalonWorld w;
};

TEST_F(HairSalonTest, BuildsTheSceneWithTheNextButtonShown) {
    w.h.run(hairSalon::createScene().get());
    hairSalon* salon = w.salon();
    ASSERT_NE(salon, nullptr);
    EXPECT_EQ(salon->backdrop()->getPictureName(), "Spa_Bg.png");
    EXPECT_EQ(salon->nextButton()->getPosition(), vel::Vec2(155, 969));
    EXPECT_FLOAT_EQ(salon->nextButton()->getScale(), 1.0f);
    EXPECT_EQ(salon->selectedTool(), -1);
    // Valid indices are therefore 0 to 28, with the treatment last.
    EXPECT_EQ(salon->panelTools().size(), 29u);
    // Bottles carry their colour and an untinted cap.
    const vel::Sprite* dark = salon->panelTools()[27].get();
    EXPECT_EQ(dark->getColor(), (vel::Color3B{30, 30, 30}));
    // The cap is the bottle's first child. The cast is unchecked, so that child must stay a
    // sprite.
    EXPECT_EQ(static_cast<vel::Sprite*>(dark->getChildren().front().get())->getColor(), vel::Color3B::WHITE);
    EXPECT_EQ(salon->panelTools()[14]->getColor(), (vel::Color3B{255, 0, 0}));
    EXPECT_EQ(salon->hairColorIndex, 0);
    // Page 0 shows the treatment and brings the machine in.
    w.h.advance(1.0);
    EXPECT_FLOAT_EQ(salon->panelTools()[kTreatment]->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(salon->panelTools()[0]->getScale(), 0.0f);
    EXPECT_EQ(salon->machineBase()->getPosition(), vel::Vec2(702, 150));
    EXPECT_EQ(salon->machineHood()->getGlobalZOrder(), 2.0f);
}

TEST_F(HairSalonTest, NothingListensDuringTheFirstTwoSeconds) {
    w.h.run(hairSalon::createScene().get());
    hairSalon* salon = w.salon();
    w.h.advance(1.0);
    w.h.tap(centreOf(salon->panelTools()[kTreatment].get()));
    w.h.pressBack();
    w.h.advance(0.5);
    EXPECT_EQ(w.effectsPlayed("steam machine.mp3"), 0);
    EXPECT_EQ(w.sceneName(), "hairSalon");
    // Now 2.1 s in. The same tap works this time, which shows that the earlier one failed because
    // of its timing and not its aim.
    w.h.advance(0.6);
    w.h.tap(centreOf(salon->panelTools()[kTreatment].get()));
    EXPECT_EQ(w.effectsPlayed("steam machine.mp3"), 1);
}

TEST_F(HairSalonTest, BeforeAPickOnlyTheEyesFollowTheFinger) {
    hairSalon* salon = open();
    std::vector<Look> before = looks(salon);
    vel::Vec2 eye = salon->figureParts()[hairSalon::kLeftEye]->getPosition();
    w.h.press(kOnHair);
    w.h.move({300, 700});
    w.h.advanceFrames(2);
    vel::Vec2 moved = salon->figureParts()[hairSalon::kLeftEye]->getPosition();
    // The eye goes 3% of the way from its resting place to the finger: from x 400 with the finger
    // at 300 it would move to 397.
    EXPECT_NEAR(moved.x, eye.x - (eye.x - 300) * 0.03f, 1e-3);
    EXPECT_NEAR(moved.y, eye.y - (eye.y - 700) * 0.03f, 1e-3);
    w.h.release({300, 700});
    // Compared exactly: the release puts the eye back at its resting place, with no remainder that
    // could build up over many touches.
    EXPECT_EQ(salon->figureParts()[hairSalon::kLeftEye]->getPosition(), eye);
    EXPECT_EQ(looks(salon), before);
    EXPECT_EQ(salon->dropsFront.count() + salon->bubblesFront.count(), 0);
}

TEST_F(HairSalonTest, APickedShowerStartsOnlyOnTheHair) {
    hairSalon* salon = open();
    w.pick(kShower, 1);
    EXPECT_EQ(salon->selectedTool(), kShower);
    // The panel's own background, between the tools.
    w.h.press({260, 60});
    w.h.advanceFrames(2);
    // Having a tool picked is not enough; the press must also land on the hair.
    EXPECT_EQ(salon->applying(), ToolKind::None);
    EXPECT_EQ(w.effectsPlayed("shower.mp3"), 0);
    w.h.release({260, 60});
    // No frame is advanced between press and checks, so state, sound and particles must start
    // within the touch itself. The release below must stop them just as directly.
    w.h.press(kOnHair);
    EXPECT_EQ(salon->applying(), ToolKind::Shower);
    EXPECT_TRUE(w.playing("shower.mp3"));
    EXPECT_TRUE(salon->showerParticle()->isActive());
    w.h.release(kOnHair);
    EXPECT_FALSE(w.playing("shower.mp3"));
    EXPECT_EQ(salon->applying(), ToolKind::None);
    EXPECT_FALSE(salon->showerParticle()->isActive());
    // The pick survives the touch end.
    EXPECT_EQ(salon->selectedTool(), kShower);
    // Playing the salon asks nothing of the host.
    EXPECT_TRUE(w.hostMethods().empty());
}

TEST_F(HairSalonTest, TheFirstBlowerBlowsTheDropsAwayTheSecondKeepsThem) {
    struct Case {
        int tool, page, dropsLeft;
    };
    for (Case c : {Case{kBlower, 2, 0}, Case{kSecondBlower, 4, 3}}) {
        SalonWorld world;
        hairSalon* salon = world.open();
        world.pick(c.tool, c.page);
        // Drops are placed by hand rather than showered on, so their number is known: two in front
        // and one behind make three.
        for (int s = 0; s < 2; ++s) salon->addShowerDropFront({100, 100}, s);
        salon->addShowerDropBack({100, 100}, 0);
        world.h.press(kOnHair);
        EXPECT_EQ(salon->applying(), ToolKind::Blower);
        EXPECT_TRUE(world.playing("Blower.mp3"));
        // Read straight after the press, with no frame in between: the first blower has already
        // removed all three drops.
        EXPECT_EQ(salon->dropsFront.count() + salon->dropsBack.count(), c.dropsLeft) << "tool " << c.tool;
        world.h.release(kOnHair);
    }
}

TEST_F(HairSalonTest, DimArrowsAtBothEndsIgnoreTaps) {
    hairSalon* salon = open();
    EXPECT_EQ(salon->previousArrow()->getOpacity(), 150);
    w.h.tap(salon->previousArrow()->getPosition());
    EXPECT_EQ(salon->panelPage(), 0);
    // Page 8 is the last, so the next arrow is dim and the previous one is bright.
    w.showPage(8);
    EXPECT_EQ(salon->nextArrow()->getOpacity(), 150);
    EXPECT_EQ(salon->previousArrow()->getOpacity(), 255);
    w.h.tap(salon->nextArrow()->getPosition());
    w.h.advance(0.35);
    EXPECT_EQ(salon->panelPage(), 8);
    const int shown[] = {22, 23, 24, 25, 26, 27};
    for (int t : shown) EXPECT_FLOAT_EQ(salon->panelTools()[std::size_t(t)]->getScale(), 1.0f) << t;
    EXPECT_FLOAT_EQ(salon->panelTools()[14]->getScale(), 0.0f);
}

TEST_F(HairSalonTest, TheTreatmentSwingsTheHoodInAndAPageChangeSendsItAway) {
    hairSalon* salon = open();
    w.h.tap(centreOf(salon->panelTools()[kTreatment].get()));
    EXPECT_TRUE(w.playing("steam machine.mp3"));
    // The steam is the latest effect started, so it is the last in the list. Another sound started
    // after it by the same tap would break this check.
    EXPECT_EQ(salon->steamSoundId(), w.h.audio().playingEffects().back().id);
    // The treatment acts on its own tap and never becomes the selected tool.
    EXPECT_EQ(salon->selectedTool(), -1);
    // The f suffix matters: as a double, 180.1 would not equal the float that is stored.
    for (const auto& s : salon->frontHair()) ASSERT_EQ(s->getRotation(), 180.1f);
    w.h.advance(1.0);
    EXPECT_FLOAT_EQ(salon->machineArm()->getRotation(), -85.0f);
    EXPECT_TRUE(salon->hoodSteam(0)->isActive());

    // Wet strands with drops and bubbles on them, then the page turns.
    salon->frontHair()[4]->setRotation(game::kWetRotation);
    salon->addShowerDropFront({1, 1}, 4);
    salon->addShmpooBubbleBack({1, 1}, 9);
    salon->backHair()[9]->setRotation(game::kWetRotation);
    w.h.tap(salon->nextArrow()->getPosition());
    // Sound, steam, strands, drops and bubbles are dealt with as soon as the page turns, long
    // before the machine has left.
    w.h.advance(0.05);
    EXPECT_FALSE(w.playing("steam machine.mp3"));
    EXPECT_FALSE(salon->hoodSteam(0)->isActive());
    EXPECT_FALSE(salon->hoodSteam(1)->isActive());
    EXPECT_EQ(salon->frontHair()[4]->getRotation(), 180.1f);
    EXPECT_EQ(salon->backHair()[9]->getRotation(), 180.1f);
    EXPECT_EQ(salon->dropsFront.count() + salon->bubblesBack.count(), 0);
    w.h.advance(0.9);
    // The machine leaves in two steps. At 0.95 s the base has not moved, by 1.15 s the arm is back
    // at 0, and by 2.15 s the base has gone to x 1202. The hood is thus lifted off before the base
    // drives away.
    EXPECT_EQ(salon->machineBase()->getPosition(), vel::Vec2(702, 150));
    w.h.advance(0.2);
    EXPECT_FLOAT_EQ(salon->machineArm()->getRotation(), 0.0f);
    w.h.advance(1.0);
    EXPECT_EQ(salon->machineBase()->getPosition(), vel::Vec2(1202, 150));

    // Back on page 0 the machine returns, silent until the tool is tapped again.
    w.showPage(0);
    w.h.advance(1.0);
    EXPECT_EQ(salon->machineBase()->getPosition(), vel::Vec2(702, 150));
    // Counts every start since the world was made, so 1 means that the machine's return played
    // nothing.
    EXPECT_EQ(w.effectsPlayed("steam machine.mp3"), 1);
    EXPECT_FALSE(salon->hoodSteam(0)->isActive());
}

// Every way out stops the salon's loops, so none plays on in the next scene: the treatment's
// steam whichever button is tapped, and a tool's loop whose finger is still down at the back key.
TEST_F(HairSalonTest, LeavingAnyWayStopsTheLoops) {
    enum class Way { Home, Next, Back };
    struct Case {
        Way way;
        bool heldShower;
    };
    // Only the back key is tried with a finger held down, since it needs no touch of its own.
    const Case cases[] = {{Way::Home, false}, {Way::Next, false}, {Way::Back, false}, {Way::Back, true}};
    for (const Case& c : cases) {
        SalonWorld world;
        hairSalon* salon = world.open();
        const char* loop = c.heldShower ? "shower.mp3" : "steam machine.mp3";
        if (c.heldShower) {
            world.pick(kShower, 1);
            world.h.press(kOnHair);
        } else {
            world.h.tap(centreOf(salon->panelTools()[kTreatment].get()));
        }
        ASSERT_TRUE(world.playing(loop));
        if (c.way == Way::Back) {
            world.h.pressBack();
        } else {
            world.h.tap(centreOf(c.way == Way::Home ? salon->homeButton() : salon->nextButton()));
        }
        // Checked soon after leaving begins, so the loop must stop at once and not only when the
        // next scene has replaced the salon.
        world.h.advance(0.05);
        EXPECT_FALSE(world.playing(loop)) << int(c.way);
        world.h.advance(2.0);
        EXPECT_NE(world.sceneName(), "hairSalon");
        // Only loops are forbidden here; a short sound may still be ringing out.
        for (const auto& e : world.h.audio().playingEffects()) EXPECT_FALSE(e.loop) << e.file;
    }
}

TEST_F(HairSalonTest, TheBackKeyLeavesEvenWhileAToolIsApplied) {
    hairSalon* salon = open();
    w.pick(kShower, 1);
    w.h.press(kOnHair);
    ASSERT_EQ(salon->applying(), ToolKind::Shower);
    w.h.pressBack();
    // The finger is never released, so the shower gets no touch end to stop it; leaving has to do
    // that.
    w.h.advance(1.5);
    EXPECT_EQ(w.sceneName(), "LoadingScreen");
    for (const auto& e : w.h.audio().playingEffects()) EXPECT_FALSE(e.loop) << e.file;
}

}  // namespace
