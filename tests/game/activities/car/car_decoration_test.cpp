/*
 * Drives the car decoration scene through simulated taps and checks its tools, paging, locks and
 * celebration. One tool is on show at a time; tapping it sends out trails and wiggles it, and when
 * the wiggle ends its decoration on the car moves on by one look. The look is kept in two places
 * that must agree, the decoration's tag and the global game::carMaintain. Tools 2 and 3 start
 * locked, so tests that need them call unlockAll before opening the scene, while LockedTool goes
 * through the video.
 */
#include "game/activities/car/car_decoration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/storage/settings.h"
#include "game/app/loading_screen.h"
#include "game/bridge/host_events.h"
#include "tests/game/activities/car/car_world.h"

namespace {

using cartest::CarWorld;
using cartest::centreOf;
using game::CarDecoration;

class CarDecorationTest : public ::testing::Test {
protected:
    CarDecoration* open() {
        w.h.run(CarDecoration::createScene().get());
        w.h.advance(2.1);
        return w.layer<CarDecoration>();
    }
    // Tools 2 and 3 as a watched video leaves them.
    void unlockAll() {
        // The key numbers run one behind the tools: videoCarDecor_1 belongs to tool 2 and
        // videoCarDecor_2 to tool 3.
        vel::Settings::getInstance()->setInt("videoCarDecor_1", 1);
        vel::Settings::getInstance()->setInt("videoCarDecor_2", 1);
    }
    vel::Sprite* tool(CarDecoration* car, int kind) {
        // Kinds count from 1 and the panel's items from 0, so kind must be 1 to 3. The same shift
        // applies to carMaintain and doneFlags.
        return car->panel().items()[std::size_t(kind - 1)].get();
    }
    // The tool on show; waits out its wiggle so the next tap counts.
    void tapTool(CarDecoration* car, int kind) {
        w.h.tap(centreOf(tool(car, kind)));
        w.h.advance(0.5);
    }
    void tapNextArrow(CarDecoration* car) {
        w.h.tap(car->panel().nextArrow()->getPosition());
        w.h.advance(0.6);
    }
    // Pages forward only and relies on the wrap from 3 to 1. A kind outside 1 to 3 would keep it
    // looping for ever.
    void showTool(CarDecoration* car, int kind) {
        while (car->panel().page() != kind) tapNextArrow(car);
    }

    CarWorld w;
};

TEST_F(CarDecorationTest, BuildsABareCarWithTheFirstToolOnShow) {
    CarDecoration* car = open();
    ASSERT_NE(car, nullptr);
    const game::CarFigure& fig = car->car();
    EXPECT_EQ(fig.body()->getPosition(), vel::Vec2(384, 533));
    EXPECT_EQ(fig.body()->getPictureName(), "Car_1.png");
    EXPECT_FALSE(fig.part(3)->isVisible());
    EXPECT_FALSE(fig.part(4)->isVisible());
    // Drawing order under the body: decoration 3, parts 2 to 5, decoration 2, decoration 1.
    std::vector<std::string> order;
    // The expected list relies on the children being held in drawing order, back to front, and the
    // cast needs each child of the body to be a Sprite. Decoration 1 starts with picture 5 while
    // the other two start with picture 1; all three are hidden.
    for (const auto& child : fig.body()->getChildren())
        order.push_back(static_cast<vel::Sprite*>(child.get())->getPictureName());
    EXPECT_EQ(order, (std::vector<std::string>{"CD_UseItem_3_1.png", "Car_2.png", "Car_3.png", "Car_4.png",
                                               "Car_5.png", "CD_UseItem_2_1.png", "CD_UseItem_1_5.png"}));
    for (int kind = 1; kind <= 3; ++kind) {
        EXPECT_FALSE(fig.decoration(kind)->isVisible());
        EXPECT_EQ(fig.decoration(kind)->getTag(), 0);
    }
    EXPECT_FLOAT_EQ(tool(car, 1)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(tool(car, 2)->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(tool(car, 3)->getScale(), 0.0f);
    // Nothing has been unlocked in this test, so tool 2 carries the dark tint even while it is
    // scaled to nothing.
    EXPECT_EQ(tool(car, 2)->getColor(), (vel::Color3B{100, 100, 100}));
}

TEST_F(CarDecorationTest, EachToolCyclesItsDecorationThroughFiveLooksAndOff) {
    unlockAll();
    CarDecoration* car = open();
    // The seventh tap matters: the sixth takes the decoration off, and the next has to start again
    // at look 1 instead of leaving it hidden.
    const int looks[] = {1, 2, 3, 4, 5, 0, 1};
    const char* const backToLookOne[] = {"CD_UseItem_1_1.png", "CD_UseItem_2_1.png", "CD_UseItem_3_1.png"};
    for (int kind = 1; kind <= 3; ++kind) {
        showTool(car, kind);
        vel::Sprite* decoration = car->car().decoration(kind);
        for (int look : looks) {
            tapTool(car, kind);
            EXPECT_EQ(decoration->getTag(), look) << "kind " << kind;
            EXPECT_EQ(game::carMaintain[kind - 1], look) << "kind " << kind;
            EXPECT_EQ(decoration->isVisible(), look != 0) << "kind " << kind << " look " << look;
            EXPECT_EQ(decoration->getPictureName(), game::decorationPicture(kind, look));
        }
        EXPECT_EQ(decoration->getPictureName(), backToLookOne[kind - 1]);
    }
    // The loop compares pictures with decorationPicture itself, so a fault in that function could
    // pass there. Literal names pin down its format.
    EXPECT_EQ(game::decorationPicture(2, 4), "CD_UseItem_2_4.png");
}

TEST_F(CarDecorationTest, DoneOnlyOnceEveryKindIsApplied) {
    unlockAll();
    CarDecoration* car = open();
    // Three taps on one tool must not count as three tools done. The 3 s that follow outlast the 2
    // s delay before a celebration.
    for (int i = 0; i < 3; ++i) tapTool(car, 1);
    w.h.advance(3.0);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 0);
    EXPECT_FLOAT_EQ(car->nextButton()->getScale(), 0.0f);

    showTool(car, 2);
    tapTool(car, 2);
    showTool(car, 3);
    // The last step lands 0.4 s after its tap, as the wiggle ends; 2 s later the celebration.
    double tapped = w.h.time();
    w.h.tap(centreOf(tool(car, 3)));
    // The celebration is due 0.4 + 2.0 = 2.4 s after the tap, so it is checked at 2.35 s and again
    // at 2.45 s. Subtracting the current time allows for the time the tap itself took.
    w.h.advance(tapped + 2.35 - w.h.time());
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 0);
    w.h.advance(0.1);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 1);
    w.h.advance(0.3);
    EXPECT_GT(car->nextButton()->getScale(), 0.5f);

    w.h.tap(car->nextButton()->getPosition());
    w.h.advance(0.5);
    EXPECT_EQ(w.sceneName(), "CarView");
}

TEST_F(CarDecorationTest, ToolSendsFiveTrailsToItsDecorationAndWiggles) {
    CarDecoration* car = open();
    vel::Vec2 from = centreOf(tool(car, 1));
    // The tap's press frame already runs the first step of the wiggle.
    double start = w.h.time();
    w.h.tap(from);
    std::vector<vel::ParticleSystem*> trails;
    for (const auto& child : car->getChildren())
        if (auto* p = dynamic_cast<vel::ParticleSystem*>(child.get())) trails.push_back(p);
    ASSERT_EQ(trails.size(), 5u);
    EXPECT_EQ(w.effectsPlayed("TapItem.mp3"), 1);
    vel::Sprite* decoration = car->car().decoration(1);
    // The wiggle reaches -5 degrees at 0.1 s, +5 at 0.3 s and is upright again at 0.4 s. Times are
    // counted from before the tap.
    w.h.advance(start + 0.1 - w.h.time());
    EXPECT_NEAR(tool(car, 1)->getRotation(), -5.0f, 0.01f);
    w.h.advance(0.2);
    EXPECT_NEAR(tool(car, 1)->getRotation(), 5.0f, 0.01f);
    // The decoration waits for the wiggle, when the trails reach the car.
    EXPECT_FALSE(decoration->isVisible());
    EXPECT_EQ(game::carMaintain[0], 0);
    w.h.advance(0.1);
    EXPECT_NEAR(tool(car, 1)->getRotation(), 0.0f, 0.01f);
    EXPECT_TRUE(decoration->isVisible());
    EXPECT_EQ(decoration->getTag(), 1);
    const vel::Vec2 ends[] = {{384, 647}, {126, 625}, {236, 632}, {559, 625}, {647, 632}};
    // The end points are matched by index, so the order in which the trails were added to the
    // scene counts. The pointers were gathered at the tap, so the trails must still be alive 0.4 s
    // later.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(trails[std::size_t(i)]->getPosition(), ends[i]) << i;
}

// Turning the page mid-wiggle stops it: the tool must not come back tilted, and the tap must
// still decorate the car.
TEST_F(CarDecorationTest, PageTurnDuringTheWiggleKeepsTheToolUprightAndTheDecoration) {
    CarDecoration* car = open();
    w.h.tap(centreOf(tool(car, 1)));
    // Still inside the first 0.1 s swing to the left, so the page turns while the tool is tilted.
    w.h.advance(0.08);
    ASSERT_LT(tool(car, 1)->getRotation(), -1.0f);
    tapNextArrow(car);
    EXPECT_EQ(car->car().decoration(1)->getTag(), 1);
    EXPECT_TRUE(car->car().decoration(1)->isVisible());
    EXPECT_EQ(game::carMaintain[0], 1);
    // Two more steps go from page 2 over 3 back to 1.
    tapNextArrow(car);
    tapNextArrow(car);
    ASSERT_EQ(car->panel().page(), 1);
    EXPECT_FLOAT_EQ(tool(car, 1)->getRotation(), 0.0f);
    tapTool(car, 1);
    // Look 2 shows that the interrupted tap was counted exactly once, and that the tool still
    // answers after its wiggle was cut short.
    EXPECT_EQ(car->car().decoration(1)->getTag(), 2);
}

TEST_F(CarDecorationTest, ArrowsWrapRound) {
    CarDecoration* car = open();
    vel::Vec2 previous = car->panel().previousArrow()->getPosition();
    vel::Vec2 next = car->panel().nextArrow()->getPosition();
    struct Step {
        vel::Vec2 arrow;
        int tool;
    };
    // Starting from tool 1, the first step wraps backwards to 3 and the fourth wraps forwards from
    // 3 to 1. Tools 2 and 3 are locked here, which must not keep them from being paged to.
    const Step steps[] = {{previous, 3}, {previous, 2}, {next, 3}, {next, 1}, {next, 2}};
    for (const Step& s : steps) {
        w.h.tap(s.arrow);
        w.h.advance(0.6);
        EXPECT_EQ(car->panel().page(), s.tool);
        for (int kind = 1; kind <= 3; ++kind)
            EXPECT_FLOAT_EQ(tool(car, kind)->getScale(), kind == s.tool ? 1.0f : 0.0f) << "tool " << kind;
    }
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 5);
}

struct LockedCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }
    bool online;
    bool completes;
};

// The parameter comes through WithParamInterface because the fixture is already a Test;
// TestWithParam would bring in that base a second time.
class LockedTool : public CarDecorationTest, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LockedTool, NeverAppliesUntilUnlockedThenTheNextTapDoes) {
    const LockedCase& c = GetParam();
    w.setOnline(c.online);
    // The host answers inside the call itself, so no waiting for a video is needed. The completes
    // flag decides whether the video counts as watched to the end.
    w.host->setOnCall([&](const game::HostCall& call) {
        if (call.method == "requestNewRewardedVideo") game::callCheckRewardedVideoAdStatus();
        if (call.method == "ShowRewardedVideo") game::callSetRewardedVideoCompleted(c.completes);
    });
    CarDecoration* car = open();
    showTool(car, 2);
    w.h.tap(centreOf(tool(car, 2)));
    // The tap on a locked tool puts a second scene on top of this one. It has to be gone again
    // after the 4 s below, whichever way the video went.
    EXPECT_EQ(w.h.director().getSceneCount(), 2u);
    w.h.advance(4.0);
    ASSERT_EQ(w.sceneName(), "CarDecoration");
    EXPECT_FALSE(car->car().decoration(2)->isVisible());
    // Zero even when the video was completed: the first tap only unlocks the tool, and the
    // decoration needs a tap of its own.
    EXPECT_EQ(game::carMaintain[1], 0);
    EXPECT_EQ(car->doneFlags()[1], 0);
    EXPECT_EQ(w.effectsPlayed("TapItem.mp3"), 0);

    w.h.tap(centreOf(tool(car, 2)));
    w.h.advance(0.5);
    EXPECT_EQ(car->car().decoration(2)->isVisible(), c.completes);
    EXPECT_EQ(game::carMaintain[1], c.completes ? 1 : 0);
    // A tool still locked opens the second scene again, giving 2 scenes; an unlocked one decorates
    // the car and leaves 1.
    EXPECT_EQ(w.h.director().getSceneCount(), c.completes ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Videos, LockedTool,
                         ::testing::Values(LockedCase{"Offline", false, false},
                                           LockedCase{"ClosedEarly", true, false},
                                           LockedCase{"Completed", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarDecorationTest, ReopenedShowsABareCarButKeepsTheChosenLooks) {
    unlockAll();
    CarDecoration* car = open();
    tapTool(car, 1);
    tapTool(car, 1);
    showTool(car, 3);
    tapTool(car, 3);
    // Two taps on tool 1 give look 2, none on tool 2 gives 0 and one on tool 3 gives look 1. The
    // last two slots belong to none of the three tools.
    EXPECT_EQ((std::vector<int>(game::carMaintain, game::carMaintain + 5)),
              (std::vector<int>{2, 0, 1, 0, 0}));

    CarDecoration* again = open();
    ASSERT_NE(again, car);
    for (int kind = 1; kind <= 3; ++kind) {
        EXPECT_FALSE(again->car().decoration(kind)->isVisible());
        EXPECT_EQ(again->car().decoration(kind)->getTag(), 0);
    }
    EXPECT_EQ((std::vector<int>(game::carMaintain, game::carMaintain + 5)),
              (std::vector<int>{2, 0, 1, 0, 0}));
    // The cycle starts again from none, and the array follows.
    tapTool(again, 1);
    // The new scene counts from its bare decoration, tag 0, and not from the stored 2, so one tap
    // overwrites the 2 with 1 instead of moving on to 3.
    EXPECT_EQ(game::carMaintain[0], 1);
}

}  // namespace
