/*
 * Plays the wedding scene in a simulated game world and checks what a player would see and hear.
 * playUntil drives the ceremony, tapping what is offered, until a condition holds; a test then
 * acts, lets time pass, and reads the scene or the log of sounds with their times. The dialogue
 * and action indices tell the tests how far the script has got. Expected lines and texts come from
 * the game's own script and passage tables, while places, colours and picture names are written
 * out here.
 */
#include "game/activities/wedding/wedding_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "game/activities/wedding/ceremony_passages.h"
#include "game/bride/bride.h"
#include "tests/game/activities/wedding/wedding_world.h"

namespace {

using game::WeddingView;
using weddingtest::Heard;
using weddingtest::WeddingWorld;
using weddingtest::worldCentre;

// One frame at 60 a second, the slack given to events that can only happen on a frame.
constexpr double kFrame = 1.0 / 60;

// ---- The whole ceremony -----------------------------------------------------------------

struct ChainCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }
    // The button to tap. The view's consent() ends up as the opposite, so Yes gives false, and the
    // script is looked up with the negated value.
    bool yes;
    // Lines the answer leaves out.
    int skipFrom1, skipTo1, skipFrom2, skipTo2;
};

class CeremonyChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(CeremonyChain, EveryLineOnceInOrderOnTimeThenTheBouquet) {
    const ChainCase& c = GetParam();
    WeddingWorld w;
    WeddingView* v = w.open();
    std::map<int, double> dialogueStart;  // dialogue number -> time its popup came in
    int lastDialogue = v->dialogueIndex();
    bool nextStayedHidden = true;
    bool done = w.playUntil(
        [&] {
            // The index already points at the next dialogue once a popup is in, so the old value
            // names the one that has just started: a change from 1 to 2 stamps dialogue 1.
            if (v->dialogueIndex() != lastDialogue) {
                dialogueStart[lastDialogue] = w.h.time();
                lastDialogue = v->dialogueIndex();
            }
            // Looks at the arrow on each poll until the finish, so even a brief appearance in
            // mid-ceremony is remembered.
            if (!w.finished() && v->nextButton()->getScale() != 0) nextStayedHidden = false;
            return w.finished();
        },
        c.yes);
    ASSERT_TRUE(done) << "action " << v->actionIndex();
    EXPECT_EQ(v->actionIndex(), 33);
    EXPECT_TRUE(nextStayedHidden);
    EXPECT_EQ(v->consent(), !c.yes);

    // The expected lines, by number, and where each dialogue's lines start.
    std::set<std::string> scriptFiles;
    // The sound log also holds taps and cheers. Keeping only files the script names lets the rest
    // be compared one to one, in order.
    for (const game::SpokenLine& l : game::ceremonyLines()) {
        for (const char* f : l.files) {
            if (f) scriptFiles.insert(f);
        }
    }
    std::vector<Heard> spoken;
    for (const Heard& h : w.heard) {
        if (scriptFiles.count(h.file)) spoken.push_back(h);
    }
    std::size_t at = 0;
    for (int d = 1; d <= game::kDialogueCount; ++d) {
        const game::Dialogue* dialogue = game::ceremonyDialogue(d, !c.yes);
        ASSERT_TRUE(dialogueStart.count(d)) << d;
        double expected = dialogueStart[d] + 1.0;
        for (const game::SpokenLine& line : dialogue->lines) {
            // Guards the lookup itself: a line from the version not chosen must not be in the
            // dialogue, let alone be spoken.
            bool skipped = (line.number >= c.skipFrom1 && line.number <= c.skipTo1) ||
                           (line.number >= c.skipFrom2 && line.number <= c.skipTo2);
            EXPECT_FALSE(skipped) << line.number;
            std::size_t first = at;
            for (const char* f : line.files) {
                if (!f) continue;
                // Stops the test before `at` runs past the end, which is what happens when the
                // ceremony left a line out.
                ASSERT_LT(at, spoken.size()) << "line " << line.number;
                EXPECT_EQ(spoken[at].file, f) << "line " << line.number;
                EXPECT_NEAR(spoken[at].at, expected, kFrame + 1e-9) << "line " << line.number;
                // Both files of a couple's line start in the same frame.
                EXPECT_EQ(spoken[at].at, spoken[first].at) << "line " << line.number;
                ++at;
            }
            // The sum runs from the popup's time and not from the moment each line was heard, so a
            // small delay per line would build up and fail.
            expected += line.then;
        }
    }
    EXPECT_EQ(at, spoken.size()) << "lines spoken twice or out of the script";
    EXPECT_EQ(w.heardCount("cheer 2.mp3"), 1);
    ASSERT_EQ(w.heardCount("ViewDone.mp3"), 1);
    // The count of one asserted above makes sure the search finds an entry, so the iterator may be
    // dereferenced.
    auto viewDone =
        std::find_if(w.heard.begin(), w.heard.end(), [](const Heard& h) { return h.file == "ViewDone.mp3"; });
    EXPECT_GT(viewDone->at, spoken.back().at);
    EXPECT_EQ(spoken.back().file, "Thanks be to God.mp3");

    // The pulsing next arrow leads to the bouquet, once it has grown from nothing.
    w.advance(0.3);
    w.tap(worldCentre(v->nextButton()));
    w.h.advance(1.5);
    EXPECT_EQ(w.sceneName(), "BukeyView");
}

// The two rows are mirror images. Yes leaves out 30 to 32 and 37 to 39 and speaks 33 to 36 and 40
// to 43; No does the reverse.
INSTANTIATE_TEST_SUITE_P(Answers, CeremonyChain,
                         ::testing::Values(ChainCase{"Yes", true, 30, 32, 37, 39},
                                           ChainCase{"No", false, 33, 36, 40, 43}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The bride's look ---------------------------------------------------------------------

struct LookCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }
    int makeup[10];
    int dressup[4];
    // Layers expected shown with these pictures; every other category layer of the ceremony's
    // bride is checked hidden unless it is shown at 0.
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
    vel::Color3B lips;  // the lip colour layer's tint, from the makeup colour table
};

class BrideLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(BrideLook, FromTheAppearanceArrays) {
    const LookCase& c = GetParam();
    WeddingWorld w;
    // The arrays must be filled before the scene opens, because the bride is dressed from them
    // while it is built.
    std::copy(std::begin(c.makeup), std::end(c.makeup), game::makeupMaintain);
    std::copy(std::begin(c.dressup), std::end(c.dressup), game::dressupMaintain);
    WeddingView* v = w.open();
    vel::Node* body = v->figures().bride.body;
    for (const std::string& picture : c.shown) {
        vel::Node* n = vel::testing::findNode(body, vel::testing::byPicture(picture));
        ASSERT_NE(n, nullptr) << picture;
        EXPECT_TRUE(n->isVisible()) << picture;
        EXPECT_EQ(n->getParent(), body) << picture;
    }
    for (const std::string& picture : c.hidden) {
        vel::Node* n = vel::testing::findNode(body, vel::testing::byPicture(picture));
        // A hidden layer has to exist and be invisible; a layer that is absent fails here.
        ASSERT_NE(n, nullptr) << picture;
        EXPECT_FALSE(n->isVisible()) << picture;
    }
    // Makeup 7 keeps its picture and takes colour v of the table.
    vel::Node* lipColour = vel::testing::findNode(body, vel::testing::byPicture("WV_Girl_MV_7_1.png"));
    ASSERT_NE(lipColour, nullptr);
    EXPECT_EQ(lipColour->getColor(), game::makeupColour(c.makeup[6]));
    EXPECT_EQ(lipColour->getColor(), c.lips);
    // The bouquet stays out of the church.
    EXPECT_EQ(vel::testing::findNode(body, vel::testing::byPicture("DV_UseItem_3_1.png")), nullptr);
    // The arrays belong to the game and outlast this test, so they go back to 0, the default look,
    // for the tests that follow.
    std::fill(std::begin(game::makeupMaintain), std::end(game::makeupMaintain), 0);
    std::fill(std::begin(game::dressupMaintain), std::end(game::dressupMaintain), 0);
}

// The dress picture is numbered one above its choice: 0 shows WV_Girl_DV_1_1 and 9 shows
// WV_Girl_DV_1_10. The other categories use the choice as it is, as in WV_Girl_MV_4_10 for 10,
// except makeup 7, where it selects a colour.
INSTANTIATE_TEST_SUITE_P(
    Looks, BrideLook,
    ::testing::Values(
        LookCase{"Defaults",
                 {},
                 {},
                 {"WV_Girl_MV_1_0.png", "WV_Girl_MV_3_0.png", "WV_Girl_MV_4_0.png", "WV_Girl_MV_5_0.png",
                  "WV_Girl_DV_1_1.png", "WV_Girl_BodyUp.png", "WV_Girl_Hand_1.png"},
                 {"WV_Girl_MV_2_1.png", "WV_Girl_MV_6_1.png", "WV_Girl_MV_7_1.png", "WV_Girl_MV_8_1.png",
                  "WV_Girl_MV_9_1.png", "WV_Girl_MV_10_1.png", "WV_Girl_DV_2_1.png", "WV_Girl_DVUp_2_1.png",
                  "WV_Girl_DV_4_1.png"},
                 {255, 255, 255}},
        LookCase{"Chosen",
                 {4, 2, 7, 10, 1, 3, 3, 9, 5, 6},
                 {9, 2, 4, 8},
                 {"WV_Girl_MV_1_4.png", "WV_Girl_MV_2_2.png", "WV_Girl_MV_3_7.png", "WV_Girl_MV_4_10.png",
                  "WV_Girl_MV_5_1.png", "WV_Girl_MV_6_3.png", "WV_Girl_MV_7_1.png", "WV_Girl_MV_8_9.png",
                  "WV_Girl_MV_9_5.png", "WV_Girl_MV_10_6.png", "WV_Girl_DV_1_10.png", "WV_Girl_DV_2_2.png",
                  "WV_Girl_DVUp_2_2.png", "WV_Girl_DV_4_8.png"},
                 {},
                 {237, 0, 124}},
        LookCase{"DressOnlyWithTheVeilHidden",
                 {0, 0, 0, 0, 0, 0, 10},
                 {1},
                 {"WV_Girl_DV_1_2.png"},
                 {"WV_Girl_DV_2_1.png", "WV_Girl_DV_4_1.png", "WV_Girl_MV_8_1.png"},
                 {99, 0, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Entrance and idle eyes ---------------------------------------------------------------

TEST(CeremonyFigures, WalkInToTheirPlacesAndGlanceAboutOnTheirOwn) {
    WeddingWorld w;
    WeddingView* v = w.open();
    const game::CeremonyFigures& f = v->figures();
    // The range of one pair of eyes around its starting place. A firstMove of -1 stands for "not
    // moved yet".
    struct Eyes {
        vel::Sprite* node;
        vel::Vec2 home;
        float minDx, maxDx, minDy, maxDy;
        double firstMove;
    };
    std::vector<Eyes> eyes;
    for (vel::Sprite* e : {f.priest.eyeBall, f.groom.eyeBall, f.bride.eyes})
        eyes.push_back({e, e->getPosition(), 0, 0, 0, 0, -1});
    // Twenty seconds leave room for the longest wait of 4 s and for several glances after it, so
    // both ends of the range are reached.
    for (int frame = 0; frame < 20 * 60; ++frame) {
        w.h.advanceFrames(1);
        for (Eyes& e : eyes) {
            // Positions are relative to the parent, so the walk of the whole figure does not count
            // as a glance.
            vel::Vec2 d = e.node->getPosition() - e.home;
            e.minDx = std::min(e.minDx, d.x), e.maxDx = std::max(e.maxDx, d.x);
            e.minDy = std::min(e.minDy, d.y), e.maxDy = std::max(e.maxDy, d.y);
            if (e.firstMove < 0 && (d.x != 0 || d.y != 0)) e.firstMove = w.h.time();
        }
    }
    EXPECT_EQ(w.effectsPlayed("cheer 2.mp3"), 1);
    EXPECT_NEAR(f.priest.body->getPositionX(), 364, 0.01f);
    EXPECT_NEAR(f.groom.body->getPositionX(), 128, 0.01f);
    EXPECT_NEAR(f.bride.body->getPositionX(), 514, 0.01f);
    // The priest looks down and about; the couple only sideways; all wait 2 to 4 s first. The
    // turning points fall between frames, so they are seen within a frame's move.
    const float kPriest[4] = {-2, 2, 0, 2}, kCouple[4] = {-2, 2, 0, 0};
    for (std::size_t i = 0; i < eyes.size(); ++i) {
        // Index 0 is the priest because he comes first in the list the eyes were gathered from.
        const float* want = i == 0 ? kPriest : kCouple;
        EXPECT_NEAR(eyes[i].minDx, want[0], 0.05f) << i;
        EXPECT_NEAR(eyes[i].maxDx, want[1], 0.05f) << i;
        EXPECT_NEAR(eyes[i].minDy, want[2], 0.05f) << i;
        EXPECT_NEAR(eyes[i].maxDy, want[3], 0.05f) << i;
        EXPECT_GE(eyes[i].firstMove, 2.0) << i;
        // The two extra frames cover a wait that ends between frames and a move that shows only on
        // the following one.
        EXPECT_LE(eyes[i].firstMove, 4.0 + 2 * kFrame) << i;
    }
}

// ---- Lips -------------------------------------------------------------------------------

struct LipCase {
    float seconds;
    int cycles;
};

TEST(CeremonyLips, CyclesForALineOfDSeconds) {
    // The counts are the whole fifths of a second in the line: 0.19 s holds none, 0.2 s exactly
    // one, and 4.41 / 0.2 = 22.05 gives 22.
    const LipCase cases[] = {{0.19f, 0}, {0.2f, 1}, {4.41f, 22}};
    for (LipCase c : cases) {
        WeddingWorld w;
        WeddingView* v = w.open();
        vel::Sprite* priest = v->figures().priest.lips;
        vel::Sprite* groom = v->figures().groom.lips;
        vel::Sprite* bride = v->figures().bride.mouth;
        // The three mouths run side by side for the same length, so a single pass over the frames
        // can count them together.
        v->createPriestLipsing(c.seconds);
        v->createBoyLipsing(c.seconds);
        v->createGirlLipsing(c.seconds);
        EXPECT_EQ(priest->getPictureName(), "WV_Priest_Lip_1.png");
        int priestOpen = 0, groomOpen = 0, brideOpen = 0;
        bool p = false, g = false, b = false;
        // Watches for one second longer than the line, so a cycle too many would be counted as
        // well: 5.41 s at 60 frames gives 324.
        for (int f = int((c.seconds + 1) * 60); f > 0; --f) {
            w.h.advanceFrames(1);
            bool pn = priest->getPictureName() == "WV_Priest_Lip_2.png";
            bool gn = groom->getPictureName() == "WV_Boy_Lips2.png";
            // The bride's mouth fades instead of changing its picture, so it counts as open above
            // half opacity.
            bool bn = bride->getOpacity() > 127;
            // Counts only the change from closed to open. A mouth that stays open for several
            // frames adds one, not one per frame.
            priestOpen += pn && !p;
            groomOpen += gn && !g;
            brideOpen += bn && !b;
            p = pn, g = gn, b = bn;
        }
        EXPECT_EQ(priestOpen, c.cycles) << c.seconds;
        EXPECT_EQ(groomOpen, c.cycles) << c.seconds;
        EXPECT_EQ(brideOpen, c.cycles) << c.seconds;
        // Every mouth ends closed.
        EXPECT_EQ(priest->getPictureName(), "WV_Priest_Lip_1.png");
        EXPECT_EQ(groom->getPictureName(), "WV_Boy_Lips1.png");
        EXPECT_EQ(bride->getOpacity(), 0);
    }
}

// ---- Taps that must not count -----------------------------------------------------------

vel::Vec2 placeOf(const vel::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

// A moment in the ceremony, taps that must have no effect there, and the proof. The three
// functions run in this order on the same world.
struct IgnoredCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }
    // Played (tapping what is offered) until this holds.
    std::function<bool(WeddingWorld&)> reach;
    // The taps that must not count, and what shows they did not.
    std::function<void(WeddingWorld&)> act;
    std::function<void(WeddingWorld&)> check;
};

class IgnoredTaps : public ::testing::TestWithParam<IgnoredCase> {};

TEST_P(IgnoredTaps, ChangeNothing) {
    const IgnoredCase& c = GetParam();
    WeddingWorld w;
    w.open();
    ASSERT_TRUE(w.playUntil([&] { return c.reach(w); })) << c.name;
    // Forgets the sounds made on the way to this moment, so the counts in `check` cover just the
    // taps under test.
    w.heard.clear();
    c.act(w);
    c.check(w);
}

// Half size is enough to hit the button, and the scene must not be busy, or the first tap would be
// ignored as well.
bool questionOffered(WeddingWorld& w) { return w.view->yesButton()->getScale() > 0.5f && !w.busy(); }
bool firstPanelReady(WeddingWorld& w) {
    return w.ringViewOpen() && w.view->ringPanel(1)->getOpacity() == 255 && !w.busy();
}

INSTANTIATE_TEST_SUITE_P(
    Ceremony, IgnoredTaps,
    ::testing::Values(
        IgnoredCase{"ArrowWhileSpeaking", [](WeddingWorld& w) { return w.view->dialogueIndex() == 2; },
                    [](WeddingWorld& w) {
                        // Three seconds in, the first dialogue is still being spoken: its second
                        // line is not due until 5.41 s.
                        w.advance(3.0);
                        // The arrow is still at scale 0, so the tap goes to its position, where it
                        // would appear.
                        w.tap(placeOf(w.view->popupArrow()));
                        w.advance(1.0);
                    },
                    [](WeddingWorld& w) {
                        EXPECT_EQ(w.heardCount("TapButton.mp3"), 0);
                        EXPECT_EQ(w.view->actionIndex(), 2);
                        EXPECT_FLOAT_EQ(w.view->popupArrow()->getScale(), 0.0f);
                    }},
        // A second answer in the buttons' shrink must not start dialogues 8 and 9 together.
        IgnoredCase{"YesTwice", questionOffered,
                    [](WeddingWorld& w) {
                        // Taken before the first tap, because the button starts to shrink with it.
                        vel::Vec2 yes = worldCentre(w.view->yesButton());
                        w.tap(yes);
                        w.advance(0.1);
                        w.tap(yes);
                        w.advance(8.0);
                    },
                    [](WeddingWorld& w) {
                        EXPECT_EQ(w.heardCount("TapButton.mp3"), 1);
                        // The index is one ahead, so 9 means that dialogue 8 came in and nothing
                        // after it. A second accepted answer would have pushed it further.
                        EXPECT_EQ(w.view->dialogueIndex(), 9);
                        EXPECT_EQ(w.heardCount("Consent Priest 2 1.mp3"), 1);
                        EXPECT_EQ(w.heardCount("Consent Priest 3 1.mp3"), 0);
                    }},
        IgnoredCase{"YesThenNo", questionOffered,
                    [](WeddingWorld& w) {
                        vel::Vec2 no = worldCentre(w.view->noButton());
                        w.tap(worldCentre(w.view->yesButton()));
                        w.advance(0.2);
                        w.tap(no);
                        w.advance(8.0);
                    },
                    [](WeddingWorld& w) {
                        EXPECT_EQ(w.heardCount("TapButton.mp3"), 1);
                        // Stays as Yes set it; an accepted No would have turned it to true.
                        EXPECT_FALSE(w.view->consent());
                        EXPECT_EQ(w.view->dialogueIndex(), 9);
                        EXPECT_EQ(w.heardCount("Consent Groom 1.mp3"), 0);
                    }},
        IgnoredCase{"PanelsTwoAndThreeWhileFading", firstPanelReady,
                    [](WeddingWorld& w) {
                        w.tap(worldCentre(w.view->ringPanel(1)));
                        w.advance(0.6);
                        // Confirms that the panels are still fading in, since taps on finished
                        // ones would rightly count.
                        ASSERT_LT(w.view->ringPanel(2)->getOpacity(), 255);
                        w.tap(worldCentre(w.view->ringPanel(2)));
                        w.tap(worldCentre(w.view->ringPanel(3)));
                        w.advance(0.6);
                    },
                    [](WeddingWorld& w) {
                        EXPECT_EQ(w.heardCount("TapItem.mp3"), 1);
                        EXPECT_EQ(w.view->ringPart(w.view->ringMode(), 2)->getOpacity(), 0);
                        EXPECT_EQ(w.view->ringPart(w.view->ringMode(), 3)->getOpacity(), 0);
                    }},
        IgnoredCase{"DoneBeforeThreeParts", firstPanelReady,
                    [](WeddingWorld& w) {
                        w.tap(worldCentre(w.view->ringPanel(1)));
                        // After 1.6 s panel 2 has faded in fully, so its tap counts. Two parts are
                        // then chosen and the third is missing.
                        w.advance(1.6);
                        w.tap(worldCentre(w.view->ringPanel(2)));
                        w.advance(0.6);
                        // The button has scale 0 until the third part is chosen, so its position
                        // is tapped directly.
                        w.tap(placeOf(w.view->doneButton()));
                        w.advance(2.0);
                    },
                    [](WeddingWorld& w) {
                        EXPECT_EQ(w.heardCount("TapButton.mp3"), 0);
                        EXPECT_TRUE(w.ringViewOpen());
                        EXPECT_FLOAT_EQ(w.view->doneButton()->getScale(), 0.0f);
                    }},
        IgnoredCase{"HandsOrBackgroundInTheRingCeremony",
                    [](WeddingWorld& w) { return w.ceremonyOpen() && !w.busy(); },
                    [](WeddingWorld& w) {
                        // The bride's hand 1 (she receives) and the dim background.
                        w.tap(worldCentre(w.view->ceremonyHand(1)));
                        w.tap({700, 900});
                        w.advance(2.0);
                    },
                    [](WeddingWorld& w) {
                        EXPECT_EQ(w.heardCount("TapButton.mp3"), 0);
                        EXPECT_EQ(w.view->ringCeremonyMode(), 1);
                        EXPECT_TRUE(w.ceremonyOpen());
                    }},
        IgnoredCase{"MenuUnderTheArrasCover",
                    [](WeddingWorld& w) { return w.view->actionIndex() == 19 && w.view->getChildByTag(333); },
                    [](WeddingWorld& w) {
                        w.advance(0.6);  // the opening cover gone, the dim one stays
                        ASSERT_NE(w.view->getChildByTag(333), nullptr);
                        w.tap(worldCentre(w.view->homeButton()));
                        w.advance(1.5);
                    },
                    [](WeddingWorld& w) {
                        EXPECT_EQ(w.heardCount("TapButton.mp3"), 0);
                        EXPECT_FALSE(w.view->isLeaving());
                        EXPECT_EQ(w.sceneName(), "WeddingView");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Leaving stops the script ----------------------------------------------------------

TEST(CeremonyLeaving, NoLineStartsAfterTheMenuOrTheBackKey) {
    for (bool backKey : {false, true}) {
        WeddingWorld w;
        w.open();
        ASSERT_TRUE(w.playUntil([&] { return w.view->dialogueIndex() == 2; }));
        // Line 2 is due 5.41 s after the popup came in, inside the leaving bounce.
        w.advance(5.2);
        // Shows that the script was running, so the silence checked below comes from leaving and
        // not from a ceremony that never began.
        ASSERT_EQ(w.heardCount("Opening Prayer by priest 1.mp3"), 1);
        if (backKey) {
            w.h.pressBack();
        } else {
            w.tap(worldCentre(w.view->homeButton()));
        }
        EXPECT_GE(w.h.audio().callsOf(vel::AudioCall::Op::StopAllEffects).size(), 1u) << backKey;
        // Brings the clock to about 7.2 s after the popup, well past the 5.41 s at which the
        // second line would have started.
        w.advance(2.0);
        EXPECT_EQ(w.heardCount("Opening Prayer by priest 2.mp3"), 0) << backKey;
        EXPECT_NE(w.sceneName(), "WeddingView") << backKey;
    }
}

// ---- Ring view --------------------------------------------------------------------------

struct RingCase {
    int mode;
    const char* who;
    vel::Vec2 destination;
    friend void PrintTo(const RingCase& c, std::ostream* os) { *os << c.who << "'s ring"; }
};

class RingDesign : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingDesign, CyclesDesignsThenFliesToItsHolder) {
    const RingCase& c = GetParam();
    WeddingWorld w;
    WeddingView* v = w.open();
    // For mode 1 this plays through the whole of the bride's ring first, since the groom's ring
    // view opens only after it.
    ASSERT_TRUE(w.playUntil([&] { return firstPanelReady(w) && v->ringMode() == c.mode; }));
    auto part = [&](int p) { return v->ringPart(c.mode, p); };
    // Builds the picture name for part p in design d, for example WV_Ring_Girl_Use_1_2.png.
    auto design = [&](int p, int d) {
        return "WV_Ring_" + std::string(c.who) + "_Use_" + std::to_string(p) + "_" + std::to_string(d) +
               ".png";
    };
    EXPECT_EQ(v->ringPanel(1)->getPictureName(), "WV_Ring_" + std::string(c.who) + "_Panel_1.png");
    EXPECT_EQ(v->ringPanel(2)->getOpacity(), 0);

    // The first tap shows design 1 of part 1 and brings panels 2 and 3 in.
    w.tap(worldCentre(v->ringPanel(1)));
    w.advance(0.6);
    EXPECT_EQ(part(1)->getOpacity(), 255);
    EXPECT_EQ(part(1)->getPictureName(), design(1, 1));
    EXPECT_GT(v->ringPanel(2)->getOpacity(), 0);
    w.advance(1.0);
    EXPECT_EQ(v->ringPanel(2)->getOpacity(), 255);
    EXPECT_EQ(v->ringPanel(3)->getOpacity(), 255);

    // Six taps in all come back to design 1.
    for (int d = 2; d <= 6; ++d) {
        w.tap(worldCentre(v->ringPanel(1)));
        w.advance(0.6);
        EXPECT_EQ(part(1)->getPictureName(), design(1, d == 6 ? 1 : d));
    }
    EXPECT_EQ(v->ringPanel(1)->getTag(), 1);
    // Six taps on one panel are still a single part, so the done button must not have come up.
    EXPECT_FLOAT_EQ(v->doneButton()->getScale(), 0.0f);
    w.tap(worldCentre(v->ringPanel(2)));
    w.advance(0.6);
    w.tap(worldCentre(v->ringPanel(3)));
    w.advance(0.9);
    EXPECT_EQ(part(3)->getPictureName(), design(3, 1));
    ASSERT_GT(v->doneButton()->getScaleX(), 0.5f);

    // Done: the box leaves the view and flies to its holder, small.
    w.tap(worldCentre(v->doneButton()));
    w.advance(0.45);
    vel::Sprite* box = v->ringBox(c.mode);
    // The box now hangs directly on the scene, so the destination below is in the scene's
    // coordinates and the ring view can be parked without taking the box along.
    EXPECT_EQ(box->getParent(), v);
    w.advance(2.0);
    EXPECT_EQ(box->getPosition(), c.destination);
    EXPECT_FLOAT_EQ(box->getScale(), 0.1f);
    EXPECT_EQ(box->getLocalZOrder(), 1);
    EXPECT_EQ(box->getOpacity(), 255);
    EXPECT_EQ(v->ringMode(), 0);
    EXPECT_EQ(v->ringView()->getPosition(), vel::Vec2(100000, 100000));
}

// The bride's ring first (action 6), by the groom; then the groom's, by the bride.
INSTANTIATE_TEST_SUITE_P(Modes, RingDesign,
                         ::testing::Values(RingCase{2, "Girl", WeddingView::kByTheGroom},
                                           RingCase{1, "Boy", WeddingView::kByTheBride}),
                         [](const auto& info) { return std::string(info.param.who); });

// ---- The popup's text --------------------------------------------------------------------

TEST(CeremonyText, TheCurlyApostropheIsTypedInThreeStepsWithoutABrokenGlyph) {
    WeddingWorld w;
    WeddingView* v = w.open();
    // Index 16 means that dialogue 15's popup has come in and its text is about to be typed.
    ASSERT_TRUE(w.playUntil([&] { return v->dialogueIndex() == 16; }));
    std::string passage(game::findCeremonyPassage("15")->text);
    std::size_t at = passage.find("\xE2\x80\x99");
    ASSERT_NE(at, std::string::npos);
    std::map<std::size_t, std::size_t> glyphsAt;  // label bytes -> glyphs laid out
    // Runs until the label is one byte past the apostrophe, so the lengths from at to at + 3 have
    // had their turn.
    while (v->label()->getString().size() < at + 4) {
        w.h.advanceFrames(1);
        std::size_t bytes = v->label()->getString().size();
        // Keeps the glyph count from the first frame at each length; a length that was skipped
        // leaves no entry and fails below.
        if (!glyphsAt.count(bytes)) glyphsAt[bytes] = v->label()->getLayout().glyphs.size();
    }
    // One byte a step, and the glyph only comes with the third.
    for (std::size_t b = at; b <= at + 3; ++b) ASSERT_TRUE(glyphsAt.count(b)) << b;
    // After one or two of its three bytes the character is incomplete and must add no glyph, not
    // even a replacement mark.
    EXPECT_EQ(glyphsAt[at + 1], glyphsAt[at]);
    EXPECT_EQ(glyphsAt[at + 2], glyphsAt[at]);
    EXPECT_EQ(glyphsAt[at + 3], glyphsAt[at] + 1);
    const std::vector<vel::PlacedGlyph>& glyphs = v->label()->getLayout().glyphs;
    EXPECT_TRUE(
        std::any_of(glyphs.begin(), glyphs.end(), [](const vel::PlacedGlyph& g) { return g.cp == 0x2019; }));
}

TEST(CeremonyText, TheLongReadingShrinksIntoTheBoxInItsStyle) {
    WeddingWorld w;
    WeddingView* v = w.open();
    std::string passage(game::findCeremonyPassage("3")->text);
    // Waits until the whole text has been typed, as the fit can be judged only at full length.
    ASSERT_TRUE(w.playUntil([&] { return v->label()->getString() == passage; }));
    vel::Label* label = v->label();
    // The label keeps 50 as its set size and draws smaller; the text laid out at that drawn size
    // must stay within 670 by 330.
    EXPECT_LT(label->getRenderFontSize(), 50.0f);
    EXPECT_FLOAT_EQ(label->getFontSize(), 50.0f);
    const vel::TextLayout& layout = label->getLayout();
    EXPECT_LE(layout.textSize.width, 670.0f);
    EXPECT_LE(layout.textSize.height, 330.0f);
    EXPECT_EQ(label->getTextColor(), (vel::Color4B{150, 0, 0, 255}));
    EXPECT_EQ(label->getDimensions(), (vel::Size{670, 330}));
}

TEST(CeremonyText, AnswersSitByTheOrientation) {
    struct Case {
        vel::Size window;
        vel::Vec2 yes, no;
    };
    // The buttons stand 150 to either side of the window's centre: 512 gives 362 and 662 in
    // landscape, 384 gives 234 and 534 in portrait.
    for (Case c : {Case{{1024, 768}, {362, 100}, {662, 100}}, Case{{768, 1024}, {234, 100}, {534, 100}}}) {
        WeddingWorld w(c.window);
        WeddingView* v = w.open();
        EXPECT_EQ(v->yesButton()->getPosition(), c.yes);
        EXPECT_EQ(v->noButton()->getPosition(), c.no);
        EXPECT_EQ(v->popup()->getPositionX(), c.window.width / 2);
    }
}

}  // namespace
