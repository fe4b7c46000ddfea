// Sequences, spawns and repeats: leftover time, zero-duration steps, counts, and call-backs
// that tear down the node running them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"

namespace vel {
namespace {

using testing::Harness;

// Steps sequences, spawns and repeats through a running scene and checks on which frame their
// effects show. A test puts an action on a node, advances the harness by a counted number of
// frames or seconds, then reads the node's state and its count of running actions. The harness is
// declared first, so it exists before the scene that the constructor runs and is destroyed after
// it. Tests that record frames call begin() just before runAction(), since mark() reports frames
// relative to start_. Several later tests have call-backs stop, remove or restart actions while
// their own sequence is being stepped.
class Composite : public ::testing::Test {
protected:
    Composite() : h({768, 1024}) {
        h.run(scene);
        scene->addChild(node);
    }
    // Frame number (since the action started) of each call of the returned call-back.
    RefPtr<CallFunc> mark(std::vector<int>& frames) {
        // The lambda refers to the caller's vector, which must therefore outlive the action. It
        // reads start_ when the call-back fires, not when mark() is called.
        return CallFunc::create(
            [this, &frames] { frames.push_back(int(h.director().getTotalFrames()) - start_); });
    }
    // The first frame advanced after this call counts as 1, not 0.
    void begin() { start_ = int(h.director().getTotalFrames()); }

    Harness h;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> node = Node::create();
    int start_ = 0;
};

TEST_F(Composite, SequenceHandsLeftoverTimeToTheNextStep) {
    // 0.025 s steps do not line up with frames: the second move starts mid-frame.
    node->runAction(Sequence::create({MoveBy::create(0.025f, {60, 0}), MoveBy::create(0.025f, {0, 60})}));
    h.advanceFrames(2);  // 0.0333 s: first done, second 1/3 in
    EXPECT_EQ(node->getPositionX(), 60.f);
    EXPECT_NEAR(node->getPositionY(), 20.f, 1e-3);
    // The two steps add up to 0.05 s, exactly three frames, so the end must be reached here in
    // spite of rounding in the time carried over.
    h.advanceFrames(1);
    EXPECT_EQ(node->getPosition(), Vec2(60, 60));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composite, ZeroDurationStepsRunInTheFrameTheyAreReached) {
    std::vector<int> calls;
    begin();
    node->runAction(Sequence::create({mark(calls), DelayTime::create(0.1f), Place::create({7, 7}),
                                      mark(calls), FadeOut::create(0.f), mark(calls)}));
    h.advanceFrames(1);
    EXPECT_EQ(calls, std::vector<int>{1});
    // The delay of 0.1 s ends on frame 6. Place, both marks and the zero-length fade behind it
    // must all run in that same frame, hence 6 twice.
    h.advanceFrames(5);
    EXPECT_EQ(calls, (std::vector<int>{1, 6, 6}));
    EXPECT_EQ(node->getPosition(), Vec2(7, 7));
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composite, RepeatRunsTheGivenNumberOfTimes) {
    std::vector<int> calls;
    begin();
    node->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1f), mark(calls)}).get(), 3));
    // Three rounds of six frames end on frame 18; the 12 frames after that would show a fourth
    // round.
    h.advanceFrames(30);
    EXPECT_EQ(calls, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composite, RepeatOfInstantActionsRunsThemAllAtOnce) {
    int n = 0;
    // With no duration to use up, the four rounds must all fit into a single step instead of one
    // per frame.
    node->runAction(Repeat::create(CallFunc::create([&] { ++n; }).get(), 4));
    h.advanceFrames(1);
    EXPECT_EQ(n, 4);
}

TEST_F(Composite, RepeatForeverDoesNotDrift) {
    // The loading dots: out, wait 1, in, wait 3, for ever.
    auto dot = Sprite::create();
    scene->addChild(dot);
    dot->runAction(RepeatForever::create(
        Sequence::create({FadeOut::create(0), DelayTime::create(1), FadeIn::create(0), DelayTime::create(3)})
            .get()));
    std::string seen;
    // One cycle is 4 s: dark from 0 to 1, lit from 1 to 4. Samples fall at 0.5, 1.0 and so on up
    // to 4.5 s, so those at 1.0 and 4.0 land right on a switch and must already show the new
    // state.
    for (int s = 0; s < 9; ++s) {
        h.advance(0.5);
        seen += dot->getOpacity() == 0 ? '.' : 'o';
    }
    EXPECT_EQ(seen, ".oooooo..");
    // This brings the total to 400 s, the very frame on which a new cycle turns the dot dark.
    // Being a single frame late would still read 255 here.
    h.advance(400.0 - 4.5);  // 100 cycles later, the same phase
    EXPECT_EQ(dot->getOpacity(), 0);
    h.advance(1.0);
    EXPECT_EQ(dot->getOpacity(), 255);
    EXPECT_EQ(dot->getNumberOfRunningActions(), 1u);
}

TEST_F(Composite, RepeatForeverOfAnInstantRunsOncePerFrame) {
    int n = 0;
    // An endless loop over something that takes no time could never use up a step, so it has to
    // give way after one round per frame, unlike the counted Repeat, which finishes its rounds at
    // once.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++n; }).get()));
    h.advanceFrames(10);
    EXPECT_EQ(n, 10);
}

TEST_F(Composite, SpawnLastsAsLongAsItsLongestMember) {
    node->runAction(Spawn::create({MoveBy::create(1.f, {256, 0}), FadeOut::create(0.5f)}));
    // After 0.5 s the fade is complete while the move is half-way, at 128 of 256. The spawn must
    // go on for the move alone until frame 60.
    h.advanceFrames(30);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 128.f, 1e-3);
    h.advanceFrames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    h.advanceFrames(1);
    EXPECT_EQ(node->getPositionX(), 256.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composite, CountsTopLevelActionsAndStopsOne) {
    auto seq = Sequence::create({DelayTime::create(1), DelayTime::create(1)});
    node->runAction(seq);
    Action* move = node->runAction(MoveBy::create(5, {10, 0}));
    move->setTag(7);
    node->runAction(RepeatForever::create(RotateBy::create(1, 90).get()));
    // The sequence counts as one although it holds two delays, and the repeat likewise hides its
    // inner rotation.
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(node->getActionByTag(7), move);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAction(seq);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // No frame passed before the stops, so the node must still be at its start. Had they failed,
    // one second would have moved it by 2 and turned it by 90 degrees.
    h.advanceFrames(60);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(node->getRotation(), 0.f);
}

TEST_F(Composite, AnActionBusyOnOneNodeRunsAsACopyOnAnother) {
    auto other = Node::create();
    scene->addChild(other);
    auto move = MoveBy::create(0.5f, {10, 0});
    Action* first = node->runAction(move);
    Action* second = other->runAction(move);
    // The first node runs the very object it was given; only the second run, started while that
    // one is busy, gets a different object.
    EXPECT_EQ(first, move.get());
    EXPECT_NE(second, move.get());
    h.advance(0.5);
    EXPECT_EQ(node->getPositionX(), 10.f);
    EXPECT_EQ(other->getPositionX(), 10.f);
}

// Call-backs that stop or remove the node running them: the rest of the sequence must not run
// and nothing may touch freed memory (ASan watches).
TEST_F(Composite, CallbackStoppingItsOwnNodeEndsTheSequence) {
    bool after = false;
    node->runAction(Sequence::create({CallFunc::create([this] { node->stopAllActions(); }),
                                      CallFunc::create([&] { after = true; }), MoveBy::create(1, {5, 5})}));
    // 70 frames outlast the 1 s move, so a sequence that carried on would have brought the node to
    // (5, 5).
    h.advanceFrames(70);
    EXPECT_FALSE(after);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composite, CallbackRemovingTheLastReferenceToItsNode) {
    bool after = false;
    Node* raw = Node::create().get();  // only the scene will hold it
    RefPtr<Node> owner = Node::create();
    raw = owner.get();
    scene->addChild(raw);
    // From here the scene's reference alone keeps the node alive, so removeFromParent() destroys
    // it in the middle of its own sequence. The call-back captures a plain pointer because a
    // RefPtr would prevent that.
    owner.reset();
    raw->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([raw] { raw->removeFromParent(); }),
                          CallFunc::create([&] { after = true; })}));
    // A second action on the same node checks that the manager drops everything belonging to it,
    // not just the sequence that was being stepped. After frame 6 raw dangles, so the checks below
    // go through the scene and the manager.
    raw->runAction(RepeatForever::create(RotateBy::create(1, 10).get()));
    h.advanceFrames(20);
    EXPECT_FALSE(after);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // only `node`
    EXPECT_EQ(h.director().getActionManager().targetCount(), 0u);
}

TEST_F(Composite, RemoveSelfAtTheEndOfASequence) {
    auto bubble = Sprite::create();
    scene->addChild(bubble);
    bubble->runAction(Sequence::create({ScaleTo::create(0.5f, 0.f), RemoveSelf::create()}));
    h.advanceFrames(29);
    EXPECT_EQ(bubble->getParent(), scene.get());
    // Scaling ends on frame 30 and the removal follows in the same frame. The test's own RefPtr
    // keeps the sprite alive to be queried afterwards.
    h.advanceFrames(1);
    EXPECT_EQ(bubble->getParent(), nullptr);
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 0u);
}

TEST_F(Composite, CallbackRunningANewActionOnItsNode) {
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([this] {
                                          node->stopAllActions();
                                          node->runAction(MoveTo::create(0.1f, {9, 9}));
                                          // The sequence making this call was stopped two lines
                                          // up, so just the new move is counted.
                                          EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
                                      })}));
    h.advanceFrames(6);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));  // starts stepping next frame
    h.advanceFrames(6);
    EXPECT_EQ(node->getPosition(), Vec2(9, 9));
}

TEST_F(Composite, ActionsOfANodeOutsideTheRunningSceneWait) {
    auto loose = Node::create();
    loose->runAction(MoveBy::create(0.5f, {10, 0}));
    // Twice the length of the move passes while the node has no parent. None of it may count, so
    // the move still needs its full 0.5 s once the node is added.
    h.advance(1.0);
    EXPECT_EQ(loose->getPositionX(), 0.f);
    scene->addChild(loose);
    h.advance(0.5);
    EXPECT_EQ(loose->getPositionX(), 10.f);
}

}  // namespace
}  // namespace vel
