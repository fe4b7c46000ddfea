#include "game/activities/wedding/wedding_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "game/activities/wedding/ceremony_passages.h"
#include "tests/game/activities/wedding/wedding_world.h"

namespace {

using game::WeddingView;
using weddingtest::Heard;
using weddingtest::WeddingWorld;
using weddingtest::worldCentre;

constexpr double kFrame = 1.0 / 60;

// ---- The whole ceremony -----------------------------------------------------------------

struct ChainCase {
    const char* name;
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
            if (v->dialogueIndex() != lastDialogue) {
                dialogueStart[lastDialogue] = w.h.time();
                lastDialogue = v->dialogueIndex();
            }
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
            bool skipped = (line.number >= c.skipFrom1 && line.number <= c.skipTo1) ||
                           (line.number >= c.skipFrom2 && line.number <= c.skipTo2);
            EXPECT_FALSE(skipped) << line.number;
            for (const char* f : line.files) {
                if (!f) continue;
                ASSERT_LT(at, spoken.size()) << "line " << line.number;
                EXPECT_EQ(spoken[at].file, f) << "line " << line.number;
                // Both files of a couple's line start in the same frame.
                EXPECT_NEAR(spoken[at].at, expected, kFrame + 1e-9) << "line " << line.number;
                ++at;
            }
            expected += line.then;
        }
    }
    EXPECT_EQ(at, spoken.size()) << "lines spoken twice or out of the script";
    EXPECT_EQ(w.heardCount("cheer 2.mp3"), 1);
    ASSERT_EQ(w.heardCount("ViewDone.mp3"), 1);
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

INSTANTIATE_TEST_SUITE_P(Answers, CeremonyChain,
                         ::testing::Values(ChainCase{"Yes", true, 30, 32, 37, 39},
                                           ChainCase{"No", false, 33, 36, 40, 43}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
