/*
 * Checks the salon's strands and the pools of foam bubbles and water drops attached to them.
 * Picture names and tints are compared with tables, then the starting hairdo is checked, then
 * adding to and removing from the pools. Except for the name and wet mark tables, the tests open
 * the salon through SalonWorld, which lets 2.1 seconds pass before handing out the layer. A pool
 * entry in use carries 1000 plus its strand's index as its tag, and a parked one carries 1.
 * Wetness has no field of its own: a rotation of exactly 180 is the mark.
 */
#include "game/activities/hair_salon/hair_strands.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/activities/hair_salon/salon_world.h"

namespace {

using game::AttachmentPool;
using game::hairSalon;
using hairtest::SalonWorld;

TEST(HairNames, FamiliesAndAnythingElse) {
    // Tags 1 to 3 name a family; 0 and 4 lie just outside and give an empty name. The %d stays in
    // the name until hairPicture fills in the frame number.
    const std::pair<int, const char*> cases[] = {
        {0, ""}, {1, "HV_Straight_Hair_%d.png"}, {2, "HV_Curl_Hair_%d.png"}, {3, "HV_Soft_Curl_Hair_%d.png"},
        {4, ""},
    };
    for (auto [tag, name] : cases) EXPECT_EQ(hairSalon::getHairName(tag), name) << tag;
    EXPECT_EQ(game::hairPicture(2, 1), "HV_Curl_Hair_1.png");
    EXPECT_EQ(game::hairPicture(7, 1), "");
}

TEST(HairColours, ByIndexWhiteOutside) {
    SalonWorld w;
    hairSalon* salon = w.open();
    // 1 and 14 are the ends of the palette, while 0, 15 and -1 fall outside it and must give white
    // instead of reading past the colours.
    const std::pair<int, vel::Color3B> cases[] = {
        {0, {255, 255, 255}}, {1, {255, 0, 0}},      {8, {0, 127, 255}},
        {14, {30, 30, 30}},   {15, {255, 255, 255}}, {-1, {255, 255, 255}},
    };
    for (auto [index, colour] : cases) {
        salon->hairColorIndex = index;
        EXPECT_EQ(salon->getHairColor(), colour) << index;
    }
}

TEST(HairStyle, StrandsArriveStyledOnTheirRoots) {
    SalonWorld w;
    hairSalon* salon = w.open();
    ASSERT_EQ(salon->frontHair().size(), 76u);
    ASSERT_EQ(salon->backHair().size(), 58u);
    struct Row {
        bool front;
        int index;
        vel::Vec2 root;
        float rotation;
        int tag;
        const char* picture;
    };
    const Row rows[] = {
        {true, 0, {196, 579}, 198.04f, 3, "HV_Soft_Curl_Hair_1.png"},
        {true, 17, {404, 852}, 217.57f, 3, "HV_Soft_Curl_Hair_1.png"},
        {true, 20, {472, 844}, 149.08f, 3, "HV_Soft_Curl_Hair_1.png"},
        {false, 0, {403, 433}, 180.56f, 1, "HV_Straight_Hair_1.png"},
        {false, 32, {473, 845}, 147.49f, 3, "HV_Soft_Curl_Hair_1.png"},
    };
    for (const Row& r : rows) {
        const vel::Sprite* s = (r.front ? salon->frontHair() : salon->backHair())[std::size_t(r.index)].get();
        EXPECT_EQ(s->getPosition(), r.root) << r.index;
        EXPECT_FLOAT_EQ(s->getRotation(), r.rotation) << r.index;
        EXPECT_EQ(s->getTag(), r.tag) << r.index;
        // The name is compared with hairPicture and with a literal, so a mistake in hairPicture
        // cannot hide itself.
        EXPECT_EQ(s->getPictureName(), game::hairPicture(r.tag, 1));
        EXPECT_EQ(s->getPictureName(), r.picture) << r.index;
        // The anchor sits close to the picture's bottom edge, so the position is the root and a
        // rotation swings the strand around it.
        EXPECT_EQ(s->getAnchorPoint(), vel::Vec2(0.48f, 0.04f));
        EXPECT_EQ(s->getColor(), (vel::Color3B{186, 122, 89}));
        // Back strands at 1, the figure layer at 2 and front strands at 3 put the figure between
        // the two halves of the hair.
        EXPECT_EQ(s->getLocalZOrder(), r.front ? 3 : 1);
    }
    // The parting: which rows fall left of the screen (above 180) and which right.
    for (int i = 0; i < game::kFrontStrands; ++i) {
        // Front 17 at 217.57 counts as left and front 20 at 149.08 as right. A strand at exactly
        // 180 would count as right.
        bool left = i <= 19 || (i >= 35 && i <= 51) || (i >= 60 && i <= 71) || i == 75;
        EXPECT_EQ(salon->frontHair()[std::size_t(i)]->getRotation() > 180, left) << "front " << i;
    }
    for (int i = 0; i < game::kBackStrands; ++i) {
        // Back strand 13 is the one exception among the first 32.
        bool left = i <= 31 && i != 13;
        EXPECT_EQ(salon->backHair()[std::size_t(i)]->getRotation() > 180, left) << "back " << i;
    }
    EXPECT_EQ(salon->figureLayer()->getLocalZOrder(), 2);
}

class AttachmentPoolTest : public ::testing::Test {
protected:
    void SetUp() override { salon = w.open(); }
    // Three front drops on strands 5, 6 and 7, at distinct places, pulsing as under the shower
    // (held far from the hair, and no frame runs while it is on).
    void threeDrops() {
        salon->applyForTest(game::ToolKind::Shower, {-5000, -5000});
        // The place encodes the strand: strand 5 hangs at (50, 100) with tag 1005, so a mixed-up
        // shift shows in both values.
        for (int s = 5; s <= 7; ++s) salon->addShowerDropFront({float(10 * s), float(20 * s)}, s);
        salon->applyForTest(game::ToolKind::None, {-5000, -5000});
    }
    // Entries in use fill the slots from 0 to count() - 1 without gaps, so walking that range
    // gives the strands in pool order.
    std::vector<int> activeTags(const AttachmentPool& pool) const {
        std::vector<int> tags;
        for (int k = 0; k < pool.count(); ++k) tags.push_back(pool.node(k)->getTag());
        return tags;
    }

    SalonWorld w;
    hairSalon* salon = nullptr;
};

TEST_F(AttachmentPoolTest, PoolsStartParkedAndEmpty) {
    for (const AttachmentPool* pool :
         {&salon->bubblesFront, &salon->bubblesBack, &salon->dropsFront, &salon->dropsBack}) {
        EXPECT_EQ(pool->size(), 1000);
        EXPECT_EQ(pool->count(), 0);
        EXPECT_EQ(pool->node(999)->getPosition(), AttachmentPool::kParked);
        EXPECT_EQ(pool->node(0)->getTag(), 1);
    }
    // Anchored at its top centre, a drop hangs below the point it is placed on.
    EXPECT_EQ(salon->dropsBack.node(3)->getAnchorPoint(), vel::Vec2(0.5f, 1.0f));
    EXPECT_EQ(salon->bubblesBack.node(3)->getLocalZOrder(), 1);
    EXPECT_EQ(salon->dropsFront.node(3)->getLocalZOrder(), 3);
}

TEST_F(AttachmentPoolTest, AFullPoolIgnoresAnAdd) {
    // The remainder keeps the strand index within the 76 front strands while all 1000 slots fill.
    for (int i = 0; i < 1000; ++i) salon->addShmpooBubbleFront({1, 1}, i % 76);
    vel::Sprite* last = salon->bubblesFront.node(999);
    EXPECT_EQ(salon->bubblesFront.count(), 1000);
    // Both the place and the strand differ from the last entry's, so overwriting slot 999 would
    // show below. Its tag must stay 1011, since 999 % 76 is 11.
    salon->addShmpooBubbleFront({5, 5}, 3);
    EXPECT_EQ(salon->bubblesFront.count(), 1000);
    EXPECT_EQ(last->getPosition(), vel::Vec2(1, 1));
    EXPECT_EQ(last->getTag(), 1000 + 999 % 76);
}

TEST_F(AttachmentPoolTest, RemovalShiftsPositionsAndTagsForward) {
    struct Case {
        int k;
        std::vector<int> tags;
        std::vector<vel::Vec2> places;
    };
    const Case cases[] = {
        {0, {1006, 1007}, {{60, 120}, {70, 140}}},
        {1, {1005, 1007}, {{50, 100}, {70, 140}}},
        // The last one is only parked.
        {2, {1005, 1006}, {{50, 100}, {60, 120}}},
        // Outside the active range nothing goes.
        {-1, {1005, 1006, 1007}, {{50, 100}, {60, 120}, {70, 140}}},
        {3, {1005, 1006, 1007}, {{50, 100}, {60, 120}, {70, 140}}},
    };
    for (const Case& c : cases) {
        threeDrops();
        salon->removeShowerDropFront(c.k);
        EXPECT_EQ(activeTags(salon->dropsFront), c.tags) << "k = " << c.k;
        for (std::size_t j = 0; j < c.places.size(); ++j)
            EXPECT_EQ(salon->dropsFront.node(int(j))->getPosition(), c.places[j]) << "k = " << c.k;
        if (c.tags.size() == 2) {
            // Two entries left means one was removed. The freed slot is always the last one in
            // use, here 2, whichever k was asked for, and a removed drop also stops pulsing.
            EXPECT_EQ(salon->dropsFront.node(2)->getTag(), 1);
            EXPECT_EQ(salon->dropsFront.node(2)->getPosition(), AttachmentPool::kParked);
            EXPECT_EQ(salon->dropsFront.node(2)->getNumberOfRunningActions(), 0u);
        }
        while (salon->dropsFront.count() > 0) salon->removeShowerDropFront(0);
    }
    // Removing from an empty pool does nothing either.
    salon->removeShowerDropFront(0);
    EXPECT_EQ(salon->dropsFront.count(), 0);
}

TEST_F(AttachmentPoolTest, BubblesPulseAndRemovalLeavesTheWetMark) {
    vel::Sprite* strand = salon->frontHair()[6].get();
    // Strand 6 owns the drop in slot 1, which is the one removed below. Its rotation must survive
    // that, because taking a drop away is not the same as drying.
    strand->setRotation(game::kWetRotation);
    threeDrops();
    salon->addShmpooBubbleBack({3, 3}, 2);
    vel::Sprite* bubble = salon->bubblesBack.node(0);
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.0f);
    w.h.advance(0.2);
    // The pulse grows from 0 to full size in 0.2 seconds, then shrinks to 0.9 by 0.4 seconds.
    EXPECT_NEAR(bubble->getScale(), 1.0f, 1e-4);
    w.h.advance(0.2);
    EXPECT_NEAR(bubble->getScale(), 0.9f, 1e-4);
    salon->removeShowerDropFront(1);
    salon->removeShmpooBubbleBack(0);
    EXPECT_EQ(strand->getRotation(), game::kWetRotation);
    EXPECT_EQ(strand->getRotation(), 180.0f) << "exactly 180: still wet";
    // A parked bubble keeps its pulse until it is used again.
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 1u);
}

TEST(WetMark, OnlyExactly180Dries) {
    vel::RefPtr<vel::Sprite> s = vel::Sprite::create();
    // The comparison has no tolerance and does not wrap: 179.99 and 540 stay as they are. Drying
    // adds just 0.1 degrees, so the strand still hangs down but no longer equals the mark.
    const std::pair<float, float> cases[] = {
        {180.0f, 180.1f}, {180.1f, 180.1f}, {179.99f, 179.99f}, {540.0f, 540.0f}};
    for (auto [before, after] : cases) {
        s->setRotation(before);
        game::clearWetMark(s.get());
        EXPECT_EQ(s->getRotation(), after) << before;
    }
}

}  // namespace
