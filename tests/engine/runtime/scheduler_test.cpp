// Timers: once, at an interval with a first delay and a count, without end, by key; pause
// and resume; timers of nodes that leave the scene; a timer unscheduling itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/testing/harness.h"

namespace vel {
namespace {

using testing::Harness;

// Drives node timers through a harness that advances simulated frames at 60 a second and checks on
// which frames the callbacks run. The fixture puts a scene with one node on the director, and
// record() makes callbacks that note the director's frame number, so a timing mistake shows up as
// a wrong number in a list. The table test builds a separate harness for each case, so its frame
// count starts from zero. The later tests pause, remove or destroy the target, and a leftover
// registration shows up in targetCount().
class Timers : public ::testing::Test {
protected:
    Timers() : h({768, 1024}) {
        h.run(scene);
        scene->addChild(node);
    }
    // Keeps a reference to the vector, which must outlive the timer's last call.
    TimerCallback record(std::vector<int>& frames) {
        return [this, &frames](float) { frames.push_back(int(h.director().getTotalFrames())); };
    }

    // Declared first, so it is built before the scene and node and destroyed after them.
    Harness h;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> node = Node::create();
};

TEST(TimerTable, CallFrames) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;  // within the first 40 frames
    };
    // The delay replaces the first interval, and repeat is the total number of calls: 0.2 s, 3
    // times, after 0.1 s gives frames 6, 6 + 12 and 6 + 24. With no delay the first call still
    // waits one interval.
    const Case cases[] = {
        {"once after 0.55 s", 0, 1, 0.55f, {33}},
        {"once at the next frame", 0, 1, 0, {1}},
        {"every frame", 0, kRepeatForever, 0, {}},  // checked by count below
        {"every 0.1 s", 0.1f, kRepeatForever, 0, {6, 12, 18, 24, 30, 36}},
        {"every 0.1 s after 0.3 s", 0.1f, kRepeatForever, 0.3f, {18, 24, 30, 36}},
        {"three times", 0.2f, 3, 0.1f, {6, 18, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness local({768, 1024});
        auto s = Scene::create();
        local.run(s);
        std::vector<int> frames;
        s->schedule([&](float) { frames.push_back(int(local.director().getTotalFrames())); }, c.interval,
                    c.repeat, c.delay, "k");
        local.advanceFrames(40);
        // An empty list stands for a call on each of the 40 frames, not for no calls.
        if (c.frames.empty()) {
            EXPECT_EQ(frames.size(), 40u);
        } else {
            EXPECT_EQ(frames, c.frames);
        }
    }
}

TEST_F(Timers, UnscheduleByKeyAndReplaceBySameKey) {
    std::vector<int> a, b;
    node->schedule(record(a), 0.1f, "a");
    node->schedule(record(b), 0.1f, "b");
    h.advanceFrames(6);
    node->unschedule("a");
    EXPECT_FALSE(node->isScheduled("a"));
    EXPECT_TRUE(node->isScheduled("b"));
    // The new interval counts from here, frame 6, so the next call is at 6 + 30 = 36. Had the old
    // timer stayed as well, b would also hold 12, 18 and so on.
    node->schedule(record(b), 0.5f, "b");  // new settings for the same key
    h.advanceFrames(30);
    EXPECT_EQ(a, std::vector<int>{6});
    EXPECT_EQ(b, (std::vector<int>{6, 36}));
}

TEST_F(Timers, TickThatStopsItself) {
    // The loading screen's tick: every 0.1 s after 2 s, until it unschedules itself.
    int ticks = 0;
    // Calls fall at about 2.0, 2.1 and 2.2 s. The third removes the timer while the scheduler is
    // still inside it; without that, some 30 calls would fit into the 5 seconds.
    node->schedule(
        [&](float) {
            if (++ticks == 3) node->unschedule("tick");
        },
        0.1f, kRepeatForever, 2.0f, "tick");
    h.advance(5.0);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(node->isScheduled("tick"));
}

TEST_F(Timers, CallbackGetsTheTimeSinceItsLastCall) {
    std::vector<float> dts;
    // The first dt covers the whole delay of 1 s, the second just the interval of 0.25 s.
    node->schedule([&](float dt) { dts.push_back(dt); }, 0.25f, 2, 1.0f, "k");
    h.advance(2.0);
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_NEAR(dts[0], 1.0f, 1e-4);
    EXPECT_NEAR(dts[1], 0.25f, 1e-4);
}

TEST_F(Timers, PerFrameUpdateRunsOnlyWhileRunning) {
    struct Counter : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto c = vel::create<Counter>();
    c->scheduleUpdate();  // not in the scene yet: waits
    h.advanceFrames(5);
    EXPECT_EQ(c->updates, 0);
    scene->addChild(c);
    h.advanceFrames(5);
    EXPECT_EQ(c->updates, 5);
    c->unscheduleUpdate();
    h.advanceFrames(5);
    EXPECT_EQ(c->updates, 5);
}

// Within one frame every per-frame update runs before any timer, however they were added.
TEST_F(Timers, PerFrameUpdatesRunBeforeTimersInAFrame) {
    struct Updating : Node {
        std::string* log = nullptr;
        void update(float) override { *log += "u"; }
    };
    std::string log;
    node->schedule([&](float) { log += "t"; }, 0.0f, "every frame");
    // A delay of one frame's length, so this fires on frame 1 and is gone by frame 2.
    node->scheduleOnce([&](float) { log += "o"; }, 1.0f / 60.0f, "once");
    auto late = vel::create<Updating>();
    late->log = &log;
    scene->addChild(late);
    late->scheduleUpdate();
    h.advanceFrames(2);
    EXPECT_EQ(log,
              "uto"
              "ut");
}

TEST_F(Timers, PauseAndResumePerTarget) {
    std::vector<int> frames;
    node->schedule(record(frames), 0.1f, "k");
    // Moves one unit a frame, so the position counts the frames the action really ran: 6 before
    // the pause, 12 after the resume, with the 60 paused frames adding nothing.
    node->runAction(MoveBy::create(1, {60, 0}));
    h.advanceFrames(6);
    node->pause();
    h.advanceFrames(60);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_NEAR(node->getPositionX(), 6, 1e-3);
    node->resume();
    h.advanceFrames(6);
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_NEAR(node->getPositionX(), 12, 1e-3);
}

TEST_F(Timers, ScheduledCallOnANodeThatLeavesTheScene) {
    int calls = 0;
    {
        RefPtr<Node> leaving = Node::create();
        scene->addChild(leaving);
        leaving->scheduleOnce([&](float) { ++calls; }, 0.5f, "once");
        h.advance(0.25);
        leaving->removeFromParent();  // with cleanup, and the last reference goes below
    }
    h.advance(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(h.director().getScheduler().targetCount(), 0u);
}

TEST_F(Timers, CallbackThatRemovesItsOwnNode) {
    int calls = 0;
    Node* raw;
    {
        RefPtr<Node> n = Node::create();
        raw = n.get();
        scene->addChild(n);
    }
    // Captures a plain pointer, because a RefPtr inside the callback would keep the node alive and
    // the removal would no longer drop the last reference.
    raw->schedule(
        [&, raw](float) {
            ++calls;
            raw->removeFromParent();  // drops the last reference inside its own call
        },
        0.1f, "k");
    h.advance(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(h.director().getScheduler().targetCount(), 0u);
}

}  // namespace
}  // namespace vel
