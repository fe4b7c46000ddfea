// Touch and key dispatch: scene-graph priority, claiming, swallowing, the enabled flag,
// listeners whose node is gone, only the running scene, nothing during a fade.
#include <gtest/gtest.h>

#include <string>

#include "engine/testing/harness.h"

namespace vel {
namespace {

using testing::Harness;

// Each test starts with its own harness already running an empty scene. listen() hangs a logging
// listener on a new child node, the test feeds input through the harness, and the handlers append
// to one string, so a single comparison pins who heard which phase and in what order. Tests that
// need another handler register one by hand with the same dispatcher. The harness is declared
// before the scene, so the scene is created with the design size already set.
class Events : public ::testing::Test {
protected:
    Events() : h({768, 1024}) { h.run(scene); }

    // A node at z with a listener that logs "<name><phase>" and claims when told to.
    RefPtr<TouchListener> listen(Node* parent, const std::string& name, int z, bool claim,
                                 bool swallow = false) {
        auto n = Node::create();
        parent->addChild(n, z);
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log += name + "b ";
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log += name + "m "; };
        l->onTouchEnded = [this, name](Touch*, Event*) { log += name + "e "; };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log += name + "c "; };
        // The local reference to the node ends with this call, so the parent keeps it alive;
        // removing it from the parent is enough to destroy it.
        h.director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
        return l;
    }

    Harness h;
    RefPtr<Scene> scene = Scene::create();
    std::string log;
};

TEST_F(Events, TopmostIsAskedFirstAndOnlyClaimantsHearTheRest) {
    listen(scene, "low", 0, true);
    listen(scene, "top", 5, false);
    listen(scene, "mid", 1, true);
    h.press({10, 10});
    h.move({20, 20});
    h.release({20, 20});
    // Asked by falling z: 5, 1, 0. top declines, so it is missing from the move and the end; mid
    // and low both claim without swallowing, so both hear everything.
    EXPECT_EQ(log, "topb midb lowb midm lowm mide lowe ");
}

// A finger that goes down again without lifting starts a new touch: whoever claimed the old
// one hears no more of it, and the new claim holds to the end.
TEST_F(Events, ASecondDownOfTheSameFingerReplacesItsTouch) {
    // One finger id throughout, as a platform that lost the up would send it.
    auto finger = [&](InputEvent::Kind kind, Vec2 p) {
        // One frame per event, so its handlers have run before the caller looks at the log or
        // sends the next phase.
        h.director().getInputQueue().pushTouch(kind, 7, p, InputEvent::Space::Design);
        h.advanceFrames(1);
    };
    auto n = Node::create();
    scene->addChild(n);
    int began = 0;
    auto l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        log += "oldb" + std::to_string(++began) + " ";
        return began == 1;  // claims the first touch only
    };
    l->onTouchMoved = [&](Touch*, Event*) { log += "oldm "; };
    l->onTouchEnded = [&](Touch*, Event*) { log += "olde "; };
    h.director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    finger(InputEvent::Kind::TouchBegan, {10, 10});
    finger(InputEvent::Kind::TouchMoved, {12, 12});
    EXPECT_EQ(log, "oldb1 oldm ");
    log.clear();
    listen(scene, "new", 5, true);
    finger(InputEvent::Kind::TouchBegan, {30, 30});
    finger(InputEvent::Kind::TouchMoved, {40, 40});
    finger(InputEvent::Kind::TouchEnded, {40, 40});
    // new sits at z 5 and is asked first; the old listener is asked again, as oldb2, and declines.
    // No oldm or olde follows, so its claim from the first down is gone.
    EXPECT_EQ(log, "newb oldb2 newm newe ");
}

TEST_F(Events, SwallowingClaimantHidesTheTouchFromThoseBelow) {
    listen(scene, "low", 0, true);
    listen(scene, "top", 1, true, /*swallow=*/true);
    h.tap({1, 1});
    EXPECT_EQ(log, "topb tope ");
    log.clear();
    // Swallowing only counts when it claims.
    Events::listen(scene, "over", 2, false, true);
    h.tap({1, 1});
    // over is asked first and declines, so its swallow flag has no effect and top still gets its
    // turn. top claims and swallows, so low is not even asked.
    EXPECT_EQ(log, "overb topb tope ");
}

TEST_F(Events, DisabledListenersHearNothing) {
    auto l = listen(scene, "a", 0, true);
    l->setEnabled(false);
    h.tap({1, 1});
    EXPECT_EQ(log, "");
    l->setEnabled(true);
    h.press({1, 1});
    l->setEnabled(false);  // switched off mid-touch: the end is not delivered
    h.release({1, 1});
    EXPECT_EQ(log, "ab ");
}

TEST_F(Events, HiddenNodesStillHearTouches) {
    listen(scene, "a", 0, true);
    scene->getChildren()[0]->setVisible(false);
    h.tap({1, 1});
    EXPECT_EQ(log, "ab ae ");
}

TEST_F(Events, ListenerWhoseNodeIsGone) {
    auto l = listen(scene, "a", 0, true);
    h.press({1, 1});
    scene->removeAllChildren();  // the node dies mid-touch
    EXPECT_FALSE(l->isRegistered());
    h.move({2, 2});
    h.release({2, 2});
    h.tap({1, 1});
    EXPECT_EQ(log, "ab ");
    EXPECT_EQ(h.director().getEventDispatcher().listenerCount(), 0u);
}

TEST_F(Events, HandlerThatRemovesItsOwnNodeWhileOthersWait) {
    auto n = Node::create();
    scene->addChild(n, 9);
    auto l = TouchListener::create();
    // A raw pointer, because a RefPtr captured here would keep the node alive as long as the
    // listener, and the removal would not destroy it.
    l->onTouchBegan = [n = n.get()](Touch*, Event*) {
        n->removeFromParent();
        return true;
    };
    h.director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    // With the test's own reference gone, the removal inside the handler destroys the node in the
    // middle of the dispatch.
    n.reset();
    listen(scene, "below", 0, true);
    h.tap({1, 1});
    EXPECT_EQ(log, "belowb belowe ");
}

TEST_F(Events, OnlyTheRunningSceneHearsInput) {
    listen(scene, "under", 0, true);
    auto popup = Scene::create();
    h.director().pushScene(popup);
    listen(popup, "popup", 0, true);
    h.tap({1, 1});
    EXPECT_EQ(log, "popupb popupe ");
    log.clear();
    h.director().popScene();
    h.tap({1, 1});
    EXPECT_EQ(log, "underb undere ");
}

TEST_F(Events, NoInputWhileAFadeRuns) {
    auto next = Scene::create();
    listen(next, "next", 0, true);
    h.director().replaceScene(next, 1.0f);
    h.tap({1, 1});
    h.pressBack();
    // The fade ends here. The log must still be empty, so a tap made during it is dropped, not
    // held back and delivered late.
    h.advance(1.0);
    EXPECT_EQ(log, "");
    h.tap({1, 1});
    EXPECT_EQ(log, "nextb nexte ");
}

TEST(EventsWindow, TouchLocationsInDesignAndWindowPixels) {
    Harness tall({1080, 1920});
    auto s = Scene::create();
    tall.run(s);
    auto n = Node::create();
    s->addChild(n);
    auto l = TouchListener::create();
    Vec2 design, pixels;
    l->onTouchBegan = [&](Touch* t, Event*) {
        design = t->getLocation();
        pixels = t->getLocationInView();
        return true;
    };
    tall.director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    tall.pressPixels({540, 480});
    // x: 540 of 1080 is half, and half of 768 is 384. y: 480 of 1920 is a quarter down from the
    // top, and design y runs upwards, so it is three quarters of 1024, 768.
    EXPECT_EQ(design, Vec2(384, 768));
    EXPECT_EQ(pixels, Vec2(540, 480));
    tall.releasePixels({540, 480});
    tall.press({384, 256});
    // The way back: 256 from the bottom of 1024 is 768 from the top, and 768 * 1920 / 1024 gives
    // row 1440.
    EXPECT_EQ(pixels, Vec2(540, 1440));
}

TEST_F(Events, BackKeyIsReleasedWithCode6) {
    auto n = Node::create();
    scene->addChild(n);
    auto keys = KeyboardListener::create();
    std::vector<int> released;
    keys->onKeyReleased = [&](KeyCode k, Event*) { released.push_back(int(k)); };
    h.director().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, n);
    h.pressBack();
    h.pressKey(KeyCode(42));
    EXPECT_EQ(released, (std::vector<int>{6, 42}));
    keys->setEnabled(false);
    h.pressBack();
    EXPECT_EQ(released.size(), 2u);
}

TEST_F(Events, RegisteringOneListenerTwiceIsRefused) {
    auto l = listen(scene, "a", 0, true);
    auto other = Node::create();
    scene->addChild(other);
    h.director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, other);
    // The second call leaves the first binding as it was, and the single ab below shows the
    // listener was not entered twice.
    EXPECT_EQ(l->getNode(), scene->getChildren()[0].get());
    h.tap({1, 1});
    EXPECT_EQ(log, "ab ae ");
}

}  // namespace
}  // namespace vel
