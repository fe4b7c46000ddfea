/*
 * Checks the black cover that hides a scene change, and the moving of nodes between parents. A
 * cover fades in, calls back when black, fades out, removes itself and calls back again; the tests
 * step the clock to either side of these moments. The reparenting test follows one sprite through
 * an in-place move, a plain move and a refused one.
 */
#include "game/kit/transition_cover.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/actions.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"
#include "game/kit/reparent.h"
#include "game/kit/scene_helpers.h"

namespace {

using vel::testing::Harness;

// The harness member is initialised before the constructor body runs the scene on it, and the
// layer reference keeps the layer reachable for the tests.
struct CoverWorld {
    CoverWorld() {
        layer = vel::Layer::create();
        h.run(game::sceneHolding(layer).get());
    }
    // Found by tag, so the result is null once the cover has removed itself.
    vel::LayerColor* cover() const {
        return dynamic_cast<vel::LayerColor*>(layer->getChildByTag(game::kCoverTag));
    }
    Harness h{{768, 1024}};
    vel::RefPtr<vel::Layer> layer;
};

TEST(TransitionCover, BlackAtHalfASecondThenGoneAfterItsFadeOut) {
    struct Case {
        float fadeOut;
        double endsAt;
    };
    // The fade in takes half a second in both cases, so the ends at 1.0 and 3.0 correspond to
    // fades out of 0.5 and 2.5 seconds.
    for (Case c : {Case{game::kCoverFadeOutShort, 1.0}, Case{game::kCoverFadeOutLong, 3.0}}) {
        CoverWorld w;
        // Lists of times show both when a callback ran and that it ran only once.
        std::vector<double> atBlack, atEnd;
        game::runBlackCover(
            w.layer.get(), c.fadeOut, [&] { atBlack.push_back(w.h.time()); },
            [&] { atEnd.push_back(w.h.time()); });
        ASSERT_NE(w.cover(), nullptr);
        EXPECT_EQ(w.cover()->getOpacity(), 0);
        EXPECT_EQ(w.cover()->getLocalZOrder(), game::kCoverZ);
        EXPECT_EQ(w.cover()->getLocalZOrder(), 1000);
        EXPECT_FLOAT_EQ(w.cover()->getScale(), 5.0f);
        EXPECT_TRUE(game::hasCover(w.layer.get()));

        w.h.advance(0.5);
        EXPECT_EQ(w.cover()->getOpacity(), 255) << c.fadeOut;
        ASSERT_EQ(atBlack.size(), 1u);
        EXPECT_NEAR(atBlack[0], 0.5, 1.0 / 60);
        EXPECT_TRUE(atEnd.empty());

        // Stops one sixtieth of a second short of the end, where the cover must still stand. For
        // the short fade that is about 0.983 seconds, and the next step reaches 1.0.
        w.h.advance(c.endsAt - 0.5 - 1.0 / 60);
        EXPECT_TRUE(game::hasCover(w.layer.get())) << c.fadeOut;
        EXPECT_TRUE(atEnd.empty());
        w.h.advance(1.0 / 60);
        EXPECT_FALSE(game::hasCover(w.layer.get())) << c.fadeOut;
        ASSERT_EQ(atEnd.size(), 1u);
        EXPECT_NEAR(atEnd[0], c.endsAt, 1.0 / 60);
        EXPECT_EQ(atBlack.size(), 1u);
    }
}

TEST(TransitionCover, EmptyCallbacksAndANewCoverFromTheEndCallback) {
    CoverWorld w;
    int covers = 0;
    // A close that opens the next interlude: the next cover stands when the first goes.
    game::runBlackCover(w.layer.get(), game::kCoverFadeOutShort, {}, [&] {
        ++covers;
        game::runBlackCover(w.layer.get(), game::kCoverFadeOutShort, {});
    });
    // The first cover ends at 1.0 and its callback starts the second, which is the one found at
    // 1.05. It lasts until about 2.0 and is gone at 2.05.
    w.h.advance(1.05);
    EXPECT_EQ(covers, 1);
    EXPECT_TRUE(game::hasCover(w.layer.get()));
    w.h.advance(1.0);
    EXPECT_FALSE(game::hasCover(w.layer.get()));
}

TEST(Reparent, KeepsTheNodeAliveItsActionsAndItsPlaceOnScreen) {
    CoverWorld w;
    vel::RefPtr<vel::Layer> from = vel::Layer::create();
    vel::RefPtr<vel::Layer> to = vel::Layer::create();
    w.layer->addChild(from.get());
    w.layer->addChild(to.get());
    from->setPosition(100, 50);
    to->setPosition(-30, 200);
    to->setScale(2.0f);
    vel::Sprite* box = game::createSprite(from.get(), "WV_RingBox.png", {10, 20}, 0, 1, 1);
    box->setTag(7);
    // Taken before the move, as the reference for the place on screen. The action has not moved
    // the box yet, because no time passes until the advance below.
    vel::Vec2 screen = from->convertToWorldSpace(box->getPosition());
    box->runAction(vel::MoveBy::create(1.0f, {60, 0}).get());

    // Only `from` holds the box: a plain remove-and-add would free it here.
    ASSERT_EQ(box->getReferenceCount(), 1u);
    game::reparentInPlace(box, to.get(), 10);
    ASSERT_EQ(box->getParent(), to.get());
    EXPECT_EQ(box->getLocalZOrder(), 10);
    EXPECT_EQ(box->getTag(), 7);
    vel::Vec2 now = to->convertToWorldSpace(box->getPosition());
    EXPECT_NEAR(now.x, screen.x, 1e-3f);
    EXPECT_NEAR(now.y, screen.y, 1e-3f);
    // The action has to survive the change of parent, which a removal that cleans up the node
    // would prevent.
    EXPECT_EQ(box->getNumberOfRunningActions(), 1u);
    w.h.advance(1.0);
    // The remaining 60 units are now travelled inside a parent scaled by 2, which makes 120 on
    // screen.
    EXPECT_NEAR(to->convertToWorldSpace(box->getPosition()).x, screen.x + 120, 0.1f);

    // The plain move keeps the number, not the place; a move under itself is refused.
    game::reparent(box, from.get(), 2);
    EXPECT_EQ(box->getParent(), from.get());
    // The box is a child of this layer, so the move would make a loop in the tree. The layer keeps
    // its old parent.
    game::reparent(from.get(), box, 0);
    EXPECT_EQ(from->getParent(), w.layer.get());
}

}  // namespace
