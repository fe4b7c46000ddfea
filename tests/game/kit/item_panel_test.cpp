#include "game/kit/item_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/settings.h"
#include "game/activities/makeup/makeup_locks.h"
#include "game/app/game_app.h"
#include "game/app/loading_screen.h"
#include "game/bridge/host_events.h"
#include "platform/desktop/host/simulated_host.h"
#include "tests/game/app/game_world.h"

namespace {

using apptest::GameWorld;
using desktop::VideoOutcome;
using game::ItemPanel;
using game::Paging;
using game::PanelLayout;

// An activity that is nothing but a panel; records the items it is asked to apply.
class PanelProbe : public game::ActivityFrame {
public:
    explicit PanelProbe(PanelLayout layout)
        : ActivityFrame({.activity = "CarDecoration", .backdrop = "CD_Bg.png", .stepCount = 3}),
          panel(std::move(layout)) {}
    ItemPanel panel;
    std::vector<int> applied;

protected:
    void buildContent() override {
        panel.createPanel(this, backdrop());
        panel.restoreUnlocked();
    }
    void startState() override { panel.setPanel(); }
    void onActivityTouch() override {
        ItemPanel::Tap tap = panel.tap(touchLocation());
        if (tap.kind == ItemPanel::Tap::Kind::Item) applied.push_back(tap.item);
    }
};

// The car's tools: the first free, two behind a video.
constexpr game::LockTable kCarTools{.itemFormat = "CD_PanelTool_%d.png",
                                    .itemCount = 3,
                                    .keyFormat = "videoCarDecor_%d",
                                    .firstLocked = 1,
                                    .lockedLook = {100, 100, 100},
                                    .badgeScale = 2.0f};

// The car's three tools, all on show at once and apart, so each can be tapped.
PanelLayout threeTools() {
    return {.locks = kCarTools,
            .itemPositions = {{200, 400}, {400, 650}, {600, 400}},
            .perPage = 3,
            .paging = Paging::WrapAround};
}

vel::Vec2 centreOf(const vel::Node* n) {
    vel::Rect box = n->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

PanelProbe* openProbe(GameWorld& w, PanelLayout layout, const std::function<void(double)>& step) {
    vel::RefPtr<PanelProbe> probe = vel::create<PanelProbe>(std::move(layout));
    w.h.run(game::sceneHolding(probe).get());
    step(2.1);  // input live, items grown
    return probe.get();
}

bool looksLocked(const PanelProbe& p, int item) {
    const vel::Sprite* sprite = p.panel.items()[std::size_t(item)].get();
    return p.panel.isLocked(item) && p.panel.badge(item)->isVisible() &&
           sprite->getColor() == p.panel.locks().lockedLook;
}

bool looksFree(const PanelProbe& p, int item) {
    const vel::Sprite* sprite = p.panel.items()[std::size_t(item)].get();
    return !p.panel.isLocked(item) && !p.panel.badge(item)->isVisible() &&
           sprite->getColor() == game::kUnlockedLook;
}

TEST(ItemPanel, FreeItemsApplyLockedOnesWearTheirBadge) {
    GameWorld w;
    PanelProbe* p = openProbe(w, threeTools(), [&](double s) { w.h.advance(s); });
    EXPECT_TRUE(looksFree(*p, 0));
    EXPECT_TRUE(looksLocked(*p, 1));
    EXPECT_TRUE(looksLocked(*p, 2));
    EXPECT_FLOAT_EQ(p->panel.badge(1)->getScale(), 2.0f);
    vel::Size size = p->panel.items()[1]->getContentSize();
    EXPECT_EQ(p->panel.badge(1)->getPosition(), vel::Vec2(size.width / 2, size.height / 2));

    w.h.tap(centreOf(p->panel.items()[0].get()));
    EXPECT_EQ(p->applied, std::vector<int>{0});
    EXPECT_EQ(w.h.director().getSceneCount(), 1u);
}

TEST(ItemPanel, BottomPanelFollowsTheOrientation) {
    struct Case {
        vel::Size window;
        vel::Vec2 panelAt, nextAt;
    };
    for (const Case& c : {Case{{768, 1024}, {384, 0}, {718, 140}}, Case{{1024, 768}, {512, 0}, {974, 140}}}) {
        GameWorld w(c.window);
        PanelProbe* p = openProbe(w, threeTools(), [&](double s) { w.h.advance(s); });
        vel::Node* panel = w.h.find(vel::testing::byPicture("BottomPanel.png"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getPosition(), c.panelAt);
        EXPECT_EQ(panel->getAnchorPoint(), vel::Vec2(0.5f, 0.0f));
        EXPECT_EQ(p->panel.previousArrow()->getPosition(), vel::Vec2(50, 140));
        EXPECT_EQ(p->panel.nextArrow()->getPosition(), c.nextAt);
    }
}

enum class HostKind { Recording, Simulated };

struct VideoCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }
    HostKind host;
    bool online;
    VideoOutcome outcome;
    bool unlocks;
    // Seconds from the tap until the activity is on top again, roughly.
    double backAfter;
};

class VideoLock : public ::testing::TestWithParam<VideoCase> {
protected:
    VideoLock() {
        const VideoCase& c = GetParam();
        if (c.host == HostKind::Simulated) {
            sim_ = std::make_shared<desktop::SimulatedHost>(
                desktop::HostConfig{.offline = !c.online, .adDelay = 1.0, .video = c.outcome},
                desktop::HostHooks{[this] { w_.h.enterBackground(); },
                                   [this] { w_.h.returnToForeground(); }});
            game::setHost(sim_);
        } else {
            w_.setOnline(c.online);
            // The host has a video at once and reports it watched when it is shown.
            w_.host->setOnCall([](const game::HostCall& call) {
                if (call.method == "requestNewRewardedVideo") game::callCheckRewardedVideoAdStatus();
                if (call.method == "ShowRewardedVideo") game::callSetRewardedVideoCompleted(true);
            });
        }
    }

    // Frames of game and host together, as the program runs them.
    void step(double seconds) {
        for (int f = 0; f < int(seconds * 60 + 0.5); ++f) {
            if (sim_) sim_->update(1.0 / 60.0);
            w_.h.advanceFrames(1);
        }
    }
    std::function<void(double)> stepper() {
        return [this](double s) { step(s); };
    }

    GameWorld w_;
    std::shared_ptr<desktop::SimulatedHost> sim_;
};

TEST_P(VideoLock, UnlocksOnlyForAVideoWatchedToTheEnd) {
    const VideoCase& c = GetParam();
    PanelProbe* p = openProbe(w_, threeTools(), stepper());
    w_.h.tap(centreOf(p->panel.items()[1].get()));
    ASSERT_EQ(w_.h.director().getSceneCount(), 2u);
    ASSERT_NE(w_.layer<game::LoadingVideo>(), nullptr);
    EXPECT_TRUE(p->applied.empty());
    EXPECT_EQ(w_.h.alerts().size(), c.online ? 0u : 1u);
    if (!c.online) {
        EXPECT_EQ(w_.h.alerts()[0].first, "Whoops!");
    }

    double t = 0;
    while (w_.h.director().getSceneCount() > 1 && t < 30) {
        step(1.0 / 60.0);
        t += 1.0 / 60.0;
    }
    ASSERT_EQ(w_.h.scene(), p->getScene());
    EXPECT_NEAR(t, c.backAfter, 0.25);
    // Back on top, the check waits 0.1 s; until then the item is as it was.
    EXPECT_TRUE(looksLocked(*p, 1));
    step(0.1);
    EXPECT_EQ(looksFree(*p, 1), c.unlocks);
    EXPECT_EQ(looksLocked(*p, 1), !c.unlocks);
    EXPECT_TRUE(looksLocked(*p, 2));
    EXPECT_EQ(vel::Settings::getInstance()->getInt("videoCarDecor_1", 0), c.unlocks ? 1 : 0);
    EXPECT_TRUE(p->applied.empty());

    // A free item applies at the next tap; a locked one asks for a video again.
    w_.h.tap(centreOf(p->panel.items()[1].get()));
    EXPECT_EQ(p->applied, c.unlocks ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_EQ(w_.h.director().getSceneCount(), c.unlocks ? 1u : 2u);
}

class VideoUnlock : public VideoLock {};

TEST_P(VideoUnlock, LastsForTheRunOnly) {
    const VideoCase& c = GetParam();
    PanelProbe* p = openProbe(w_, threeTools(), stepper());
    w_.h.tap(centreOf(p->panel.items()[1].get()));
    step(c.backAfter + 0.5);
    ASSERT_TRUE(looksFree(*p, 1));

    // Left and opened again: still free; the other locked item is not.
    PanelProbe* again = openProbe(w_, threeTools(), stepper());
    ASSERT_NE(again, p);
    EXPECT_TRUE(looksFree(*again, 1));
    EXPECT_TRUE(looksLocked(*again, 2));

    // The app starts again: locked.
    game::GameApp app;
    w_.h.launch(app);
    step(0.1);
    PanelProbe* relaunched = openProbe(w_, threeTools(), stepper());
    EXPECT_TRUE(looksLocked(*relaunched, 1));
}

// 2 s to the first tick, 1 s loading, the 3 s video, then the 1 s delay.
const VideoCase kCompletedSimulated{
    "CompletedSimulated", HostKind::Simulated, true, VideoOutcome::Completed, true, 7.1};
const VideoCase kCompletedRecording{
    "CompletedRecording", HostKind::Recording, true, VideoOutcome::Completed, true, 3.0};

std::string caseName(const ::testing::TestParamInfo<VideoCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Outcomes, VideoLock,
    ::testing::Values(
        VideoCase{"OfflineRecording", HostKind::Recording, false, VideoOutcome::Completed, false, 3.0},
        VideoCase{"OfflineSimulated", HostKind::Simulated, false, VideoOutcome::Completed, false, 3.0},
        kCompletedSimulated, kCompletedRecording,
        // The player closes the video halfway.
        VideoCase{"ClosedEarly", HostKind::Simulated, true, VideoOutcome::Closed, false, 5.6},
        // Never ready: the 10 s give-up, then the 1 s delay.
        VideoCase{"Unavailable", HostKind::Simulated, true, VideoOutcome::Unavailable, false, 11.1}),
    caseName);

INSTANTIATE_TEST_SUITE_P(Outcomes, VideoUnlock, ::testing::Values(kCompletedSimulated, kCompletedRecording),
                         caseName);

// The makeup panel: two tools a page on five pages, dimmed arrows at the ends.
TEST(ItemPanel, BoundedArrowsDimAtTheEndsAndIgnoreTapsThere) {
    GameWorld w;
    std::vector<vel::Vec2> at;
    for (int i = 0; i < 10; ++i) at.push_back(i % 2 ? vel::Vec2(541, 144) : vel::Vec2(252, 117));
    PanelProbe* p = openProbe(w,
                              {.locks = game::kMakeupLocks,
                               .itemPositions = at,
                               .perPage = 2,
                               .paging = Paging::Bounded,
                               .pageBusySeconds = 1.0f},
                              [&](double s) { w.h.advance(s); });
    vel::Vec2 previous = p->panel.previousArrow()->getPosition();
    vel::Vec2 next = p->panel.nextArrow()->getPosition();
    auto arrows = [&] {
        return std::vector<int>{p->panel.previousArrow()->getOpacity(), p->panel.nextArrow()->getOpacity()};
    };
    auto shownItems = [&] {
        std::vector<int> shown;
        for (int i = 0; i < 10; ++i)
            if (p->panel.items()[std::size_t(i)]->getScale() > 0) shown.push_back(i);
        return shown;
    };
    EXPECT_TRUE(p->panel.previousArrow()->isFlippedX());
    EXPECT_EQ(arrows(), (std::vector<int>{150, 255}));

    w.h.tap(previous);  // dim: nothing
    w.h.advance(1.1);
    EXPECT_EQ(p->panel.page(), 1);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);

    struct Step {
        vel::Vec2 tap;
        int page;
        std::vector<int> arrows;
        std::vector<int> items;
    };
    const Step steps[] = {
        {next, 2, {255, 255}, {2, 3}},     {next, 3, {255, 255}, {4, 5}}, {next, 4, {255, 255}, {6, 7}},
        {next, 5, {255, 150}, {8, 9}},     {next, 5, {255, 150}, {8, 9}},  // dim: nothing
        {previous, 4, {255, 255}, {6, 7}},
    };
    for (const Step& s : steps) {
        w.h.tap(s.tap);
        w.h.advance(1.1);  // each page change keeps the panel busy for 1 s
        EXPECT_EQ(p->panel.page(), s.page);
        EXPECT_EQ(arrows(), s.arrows) << "page " << s.page;
        EXPECT_EQ(shownItems(), s.items) << "page " << s.page;
    }
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 5);

    // A second tap while the page change keeps the backdrop busy is ignored.
    w.h.tap(previous);
    w.h.advanceFrames(2);
    w.h.tap(previous);
    w.h.advance(1.1);
    EXPECT_EQ(p->panel.page(), 3);
}

}  // namespace
