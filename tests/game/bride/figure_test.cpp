/*
 * Builds the bride in her three variants, close-up, full body and bouquet front, and checks which
 * pictures appear, in what order, where and with which tags. The chosen looks live in global
 * arrays reached through maintainEntry: buildFigure reads them, advance writes them, and that is
 * how a choice passes from one figure to the next. BrideWorld clears the arrays when it is made
 * and when it goes, so a test must store its values after creating the world and before building.
 * The last tests check eye movement, prefetching and that the pictures exist in the asset pack.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/render/texture_cache.h"
#include "engine/scene/sprite.h"
#include "game/bride/bride.h"
#include "tests/game/bride/bride_world.h"

namespace {

using bridetest::BrideWorld;
using game::Figure;
using game::Look;
constexpr Look M = Look::Makeup;
constexpr Look D = Look::Dressup;

// Every picture under root in draw order; hidden ones marked with a leading '-'.
std::vector<std::string> drawn(vel::Node* root) {
    std::vector<std::string> out;
    // Nodes that are not sprites, such as the head container, are left out, so variants with and
    // without one can be compared by pictures alone.
    root->forEachInDrawOrder([&](vel::Node& n) {
        if (auto* s = dynamic_cast<vel::Sprite*>(&n))
            out.push_back((s->isVisible() ? "" : "-") + s->getPictureName());
    });
    return out;
}

// The head layer set with nothing chosen.
const std::vector<std::string> kFreshHead = {
    "Girl_WhitePart.png",   "MV_UseItem_4_0.png",  "MV_UseItem_4_0.png",  "Girl_WhitePartShadow.png",
    "Girl_Face.png",        "-MV_UseItem_6_1.png", "MV_UseItem_5_0.png",  "MV_UseItem_3_0.png",
    "Girl_Lips_1.png",      "-MV_UseItem_7_1.png", "-MV_UseItem_8_1.png", "-MV_UseItem_2_1.png",
    "-MV_UseItem_10_1.png", "MV_UseItem_1_0.png",  "-MV_UseItem_9_1.png",
};

// Joins the pictures behind the head, the head set and those in front of it, in draw order. The
// first list is taken by value, so the caller's copy is unchanged.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b,
                                const std::vector<std::string>& c = {}) {
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), c.begin(), c.end());
    return a;
}

struct FreshCase {
    const char* name;
    const game::FigureVariant* variant;
    std::vector<std::string> pictures;
    int untouchedTag;  // the category tags a fresh figure shows
};

TEST(FigureBuild, FreshFiguresInDrawOrder) {
    // Nothing is chosen, yet some categories still show a picture: the dress appears as
    // DV_UseItem_1_1.png in both variants that have one, and the bouquet front already holds
    // DV_UseItem_3_1.png. Veil and necklace are built but hidden, so a later choice has a layer to
    // show.
    const FreshCase cases[] = {
        {"close-up", &game::kCloseUpFigure, concat({"Girl_Body.png"}, kFreshHead), 0},
        {"full body", &game::kFullBodyFigure,
         concat({"-DV_UseItem_2_1.png", "DV_Body_1.png", "DV_UseItem_1_1.png", "-DV_UseItem_4_1.png",
                 "-DV_UseItem_3_1.png", "DV_Body_2.png"},
                kFreshHead, {"-DV_UseItemUp_2_1.png"}),
         0},
        {"bouquet front", &game::kBouquetFrontFigure,
         concat({"BVF_Bg.png", "-DV_UseItem_2_1.png", "BVF_Body.png", "DV_UseItem_1_1.png",
                 "-DV_UseItem_4_1.png", "BVF_BodyUp.png", "BVF_HandUp.png", "DV_UseItem_3_1.png",
                 "BVF_Hand.png"},
                kFreshHead, {"-DV_UseItemUp_2_1.png"}),
         -1},
    };
    for (const FreshCase& c : cases) {
        BrideWorld w;
        Figure fig = game::buildFigure(w.layer.get(), *c.variant);
        EXPECT_EQ(drawn(w.layer.get()), c.pictures) << c.name;
        // A fresh bouquet-front figure reads -1 here and the others 0, so a caller must not take 0
        // as the only sign of "nothing chosen".
        for (int k = 1; k <= 10; ++k) EXPECT_EQ(fig.value(M, k), c.untouchedTag) << c.name << " makeup " << k;
        EXPECT_EQ(fig.eyeBase(false), vel::Vec2(298, 576)) << c.name;
        EXPECT_EQ(fig.eyeBase(true), vel::Vec2(505, 576)) << c.name;
        // Dress-up category 3 has its own layer on the full body only. The bouquet front reaches
        // its bouquet through bouquet() instead.
        EXPECT_EQ(fig.layer(D, 3) != nullptr, c.variant == &game::kFullBodyFigure) << c.name;
    }
}

TEST(FigureBuild, PlacesTheHeadAndTheNecklaceByVariant) {
    BrideWorld w;
    Figure close = game::buildFigure(w.layer.get(), game::kCloseUpFigure);
    // Without a head container the head pictures sit directly on the scene layer, and their
    // positions are scene positions.
    EXPECT_EQ(close.head(), nullptr);
    EXPECT_EQ(close.layer(M, 10)->getPosition(), vel::Vec2(398, 155));
    EXPECT_EQ(close.layer(M, 10)->getParent(), w.layer.get());

    // Making a second world clears the looks again, so the full body starts as fresh as the
    // close-up did.
    BrideWorld w2;
    Figure full = game::buildFigure(w2.layer.get(), game::kFullBodyFigure);
    ASSERT_NE(full.head(), nullptr);
    EXPECT_FLOAT_EQ(full.head()->getScale(), 0.22f);
    EXPECT_EQ(full.head()->getPosition(), vel::Vec2(6, 353));
    EXPECT_EQ(full.layer(M, 10)->getPosition(), vel::Vec2(393.09f, 125.64f));
    EXPECT_EQ(full.layer(M, 1)->getParent(), full.head());
    // A head point lands at (6 + cx + 0.22 (x - cx), 353 + cy + 0.22 (y - cy)).
    vel::Vec2 eyeWhites = full.head()->convertToWorldSpace({402, 577});
    // Scaling works about the centre (384, 512), so (402, 577), which is 18 right of it and 65
    // above, lands at about (393.96, 879.3).
    EXPECT_NEAR(eyeWhites.x, 6 + 384 + 0.22f * (402 - 384), 0.01f);
    EXPECT_NEAR(eyeWhites.y, 353 + 512 + 0.22f * (577 - 512), 0.01f);
    // The front veil is drawn over the head; the back one behind the body.
    EXPECT_EQ(full.layer(D, 2, true)->getParent(), w2.layer.get());
    EXPECT_EQ(full.layer(D, 2)->getPosition(), vel::Vec2(391, 552));
}

TEST(FigureBuild, BouquetFrontHoldsTheFlippedBouquetInTheRaisedArm) {
    BrideWorld w;
    Figure fig = game::buildFigure(w.layer.get(), game::kBouquetFrontFigure, {.bouquet = 4});
    vel::Sprite* arm = fig.built("BVF_HandUp.png");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->getAnchorPoint(), vel::Vec2(0.11f, 0.79f));
    ASSERT_NE(fig.bouquet(), nullptr);
    // The option alone picks the picture: the stored bouquet value is still 0 here, yet bouquet 4
    // appears.
    EXPECT_EQ(fig.bouquet()->getPictureName(), "DV_UseItem_3_4.png");
    EXPECT_EQ(fig.bouquet()->getParent(), arm);
    EXPECT_TRUE(fig.bouquet()->isFlippedX());
    EXPECT_EQ(fig.bouquet()->getPosition(), vel::Vec2(156.63f, 47.18f));
    vel::Sprite* hand = fig.built("BVF_Hand.png");
    // Bouquet and hand are both children of the arm, so they move and turn with it. Their
    // positions are therefore in the arm's coordinates.
    EXPECT_EQ(hand->getParent(), arm);
    vel::Size armSize = arm->getContentSize();
    // Derived from the arm's own size, so the hand stays centred if the arm picture changes size.
    EXPECT_EQ(hand->getPosition(), vel::Vec2(armSize.width / 2, armSize.height / 2));
    EXPECT_EQ(fig.built("BVF_Bg.png")->getPosition(), vel::Vec2(384, 512));
}

struct Stored {
    Look look;
    int k;
    int value;
    const char* picture;
    const char* secondPicture;  // null: one layer
};

// Every category set: each variant shows the stored values, tags them and shows the layers.
TEST(FigureBuild, StoredValuesAppearOnEveryVariant) {
    // The picture number is not always the value. Dress-up 1 shows value plus one, so 4 gives
    // DV_UseItem_1_5.png, and makeup 7 keeps picture 1 and shows its value as a colour. Every
    // value is above zero, so each layer must be visible.
    const Stored stored[] = {
        {M, 1, 3, "MV_UseItem_1_3.png", nullptr}, {M, 2, 2, "MV_UseItem_2_2.png", nullptr},
        {M, 3, 1, "MV_UseItem_3_1.png", nullptr}, {M, 4, 7, "MV_UseItem_4_7.png", "MV_UseItem_4_7.png"},
        {M, 5, 4, "MV_UseItem_5_4.png", nullptr}, {M, 6, 5, "MV_UseItem_6_5.png", nullptr},
        {M, 7, 3, "MV_UseItem_7_1.png", nullptr}, {M, 8, 6, "MV_UseItem_8_6.png", nullptr},
        {M, 9, 8, "MV_UseItem_9_8.png", nullptr}, {M, 10, 9, "MV_UseItem_10_9.png", nullptr},
        {D, 1, 4, "DV_UseItem_1_5.png", nullptr}, {D, 2, 2, "DV_UseItem_2_2.png", "DV_UseItemUp_2_2.png"},
        {D, 3, 5, "DV_UseItem_3_5.png", nullptr}, {D, 4, 6, "DV_UseItem_4_6.png", nullptr},
    };
    for (const game::FigureVariant* variant :
         {&game::kCloseUpFigure, &game::kFullBodyFigure, &game::kBouquetFrontFigure}) {
        BrideWorld w;
        // Has to come after BrideWorld, whose constructor zeroes the arrays, and before the build,
        // which reads them.
        for (const Stored& s : stored) *game::maintainEntry(s.look, s.k) = s.value;
        Figure fig = game::buildFigure(w.layer.get(), *variant);
        for (const Stored& s : stored) {
            vel::Sprite* l = fig.layer(s.look, s.k);
            bool dress = s.look == D;
            std::string what = std::string(dress ? "dress-up " : "makeup ") + std::to_string(s.k);
            if (!l) {
                // Only the makeup scene's close-up lacks the dress; only the full body has a bouquet layer.
                EXPECT_TRUE(dress && (variant == &game::kCloseUpFigure || s.k == 3)) << what;
                continue;
            }
            EXPECT_EQ(l->getPictureName(), s.picture) << what;
            EXPECT_TRUE(l->isVisible()) << what;
            EXPECT_EQ(l->getTag(), s.value) << what;
            if (s.secondPicture) {
                vel::Sprite* second = fig.layer(s.look, s.k, true);
                ASSERT_NE(second, nullptr) << what;
                EXPECT_EQ(second->getPictureName(), s.secondPicture) << what;
                EXPECT_TRUE(second->isVisible()) << what;
                EXPECT_NE(second->getTag(), s.value) << what << ": the tag lives on the first layer only";
            }
        }
        // Value 3's lip colour. The picture name is the same for other values, so only the colour
        // proves that the right one was applied.
        EXPECT_EQ(fig.layer(M, 7)->getColor(), (vel::Color3B{237, 0, 124}));
    }
}

// A null picture leaves the name unchecked: once a layer is hidden, it does not matter which
// picture it last held.
struct AdvanceCase {
    Look look;
    int k;
    int taps;
    const char* picture;
    const char* secondPicture;
    bool shown;
    int value;
};

TEST(FigureAdvance, StepsThroughTheValuesAndWraps) {
    // What happens on wrapping depends on the category. Makeup 1 runs from 0 to 10, so the 11th
    // tap returns to 0 and shows picture 0. Makeup 2 hides at 0 and reappears as picture 1 on the
    // 12th tap. Dress-up 1 has only the values 0 to 9, so its 10th tap already wraps, back to
    // DV_UseItem_1_1.png.
    const AdvanceCase cases[] = {
        {M, 1, 10, "MV_UseItem_1_10.png", nullptr, true, 10},
        {M, 1, 11, "MV_UseItem_1_0.png", nullptr, true, 0},
        {M, 2, 1, "MV_UseItem_2_1.png", nullptr, true, 1},
        {M, 2, 10, "MV_UseItem_2_10.png", nullptr, true, 10},
        {M, 2, 11, nullptr, nullptr, false, 0},
        {M, 2, 12, "MV_UseItem_2_1.png", nullptr, true, 1},
        {M, 4, 7, "MV_UseItem_4_7.png", "MV_UseItem_4_7.png", true, 7},
        {M, 7, 3, "MV_UseItem_7_1.png", nullptr, true, 3},
        {M, 10, 2, "MV_UseItem_10_2.png", nullptr, true, 2},
        {D, 1, 1, "DV_UseItem_1_2.png", nullptr, true, 1},
        {D, 1, 9, "DV_UseItem_1_10.png", nullptr, true, 9},
        {D, 1, 10, "DV_UseItem_1_1.png", nullptr, true, 0},
        {D, 2, 1, "DV_UseItem_2_1.png", "DV_UseItemUp_2_1.png", true, 1},
        {D, 2, 11, nullptr, nullptr, false, 0},
        {D, 3, 4, "DV_UseItem_3_4.png", nullptr, true, 4},
    };
    for (const AdvanceCase& c : cases) {
        BrideWorld w;
        // Dress-up cases need the full body, since the close-up has no dress-up layers.
        Figure fig =
            game::buildFigure(w.layer.get(), c.look == M ? game::kCloseUpFigure : game::kFullBodyFigure);
        for (int i = 0; i < c.taps; ++i) fig.advance(c.look, c.k);
        std::string what = std::string(c.look == M ? "makeup " : "dress-up ") + std::to_string(c.k) + " x" +
                           std::to_string(c.taps);
        vel::Sprite* first = fig.layer(c.look, c.k);
        vel::Sprite* second = fig.layer(c.look, c.k, true);
        EXPECT_EQ(first->getTag(), c.value) << what;
        // The tag on the layer and the stored value must move together: the figure on screen reads
        // the first, the next figure built reads the second.
        EXPECT_EQ(*game::maintainEntry(c.look, c.k), c.value) << what;
        EXPECT_EQ(first->isVisible(), c.shown) << what;
        if (second) {
            // Looked at only where a category has two layers, such as the eyes or the veil. Both
            // must show and hide together.
            EXPECT_EQ(second->isVisible(), c.shown) << what;
        }
        if (c.picture) {
            EXPECT_EQ(first->getPictureName(), c.picture) << what;
        }
        if (c.secondPicture) {
            EXPECT_EQ(second->getPictureName(), c.secondPicture) << what;
        }
        if (c.look == M && c.k == 4) {
            EXPECT_EQ(second->getTag(), -1) << what << ": the right eye carries no tag";
        }
        if (c.look == M && c.k == 7) {
            EXPECT_EQ(first->getColor(), (vel::Color3B{237, 0, 124})) << what;
        }
    }
}

TEST(FigureAdvance, CloseUpChoicesShowOnALaterFullBody) {
    BrideWorld w;
    {
        // The close-up ends with this block and its pictures are removed after it, so its choices
        // can reach the full body only through the stored values.
        Figure close = game::buildFigure(w.layer.get(), game::kCloseUpFigure);
        close.advance(M, 1);
        close.advance(M, 1);
        close.advance(M, 10);
        close.advance(M, 7);
    }
    w.layer->removeAllChildren();
    Figure full = game::buildFigure(w.layer.get(), game::kFullBodyFigure);
    EXPECT_EQ(full.layer(M, 1)->getPictureName(), "MV_UseItem_1_2.png");
    EXPECT_EQ(full.value(M, 1), 2);
    EXPECT_TRUE(full.layer(M, 10)->isVisible());
    EXPECT_EQ(full.layer(M, 10)->getPictureName(), "MV_UseItem_10_1.png");
    // One tap gives value 1 and this colour; the table above expects another one for value 3.
    EXPECT_EQ(full.layer(M, 7)->getColor(), (vel::Color3B{242, 0, 75}));
    // Advancing goes on from the stored value.
    full.advance(M, 1);
    // Categories count from 1 and the array from 0, so makeup 1 is entry 0. It held 2 after the
    // close-up's two taps and one more makes 3.
    EXPECT_EQ(game::makeupMaintain[0], 3);
}

struct FollowCase {
    const char* name;
    const game::FigureVariant* variant;
    // The touch, in the eyes' parent coordinates, relative to the left eye's base.
    vel::Vec2 offset;
    vel::Vec2 left;
    vel::Vec2 right;
};

TEST(FigureEyes, FollowTheFingerByTheVariantsFactorAndGoHome) {
    // Each eye moves from its own base by the factor times its own distance to the touch. A touch
    // at x = 1298 is 1000 from the left eye and 793 from the right, so at 0.03 they move 30 and
    // 23.79: the right eye moves less.
    const FollowCase cases[] = {
        // 1000 to the right: 30 units on the scene layer, 5 in the head container.
        {"close-up", &game::kCloseUpFigure, {1000, 0}, {328, 576}, {505 + 793 * 0.03f, 576}},
        {"full body", &game::kFullBodyFigure, {1000, 0}, {303, 576}, {505 + 793 * 0.005f, 576}},
        {"close-up below", &game::kCloseUpFigure, {0, -100}, {298, 573}, {505 - 207 * 0.03f, 573}},
    };
    for (const FollowCase& c : cases) {
        BrideWorld w;
        Figure fig = game::buildFigure(w.layer.get(), *c.variant);
        vel::Sprite* left = fig.layer(M, 4);
        vel::Sprite* right = fig.layer(M, 4, true);
        // followEyes takes a world point, while the offsets are in the eyes' parent's coordinates.
        // Converting through that parent lets one offset serve both the scene layer and the scaled
        // head container.
        vel::Vec2 world = left->getParent()->convertToWorldSpace(fig.eyeBase(false) + c.offset);
        fig.followEyes(world);
        EXPECT_NEAR(left->getPositionX(), c.left.x, 0.02f) << c.name;
        EXPECT_NEAR(left->getPositionY(), c.left.y, 0.02f) << c.name;
        EXPECT_NEAR(right->getPositionX(), c.right.x, 0.02f) << c.name;
        EXPECT_NEAR(right->getPositionY(), c.right.y, 0.02f) << c.name;
        fig.homeEyes();
        EXPECT_EQ(left->getPosition(), vel::Vec2(298, 576)) << c.name;
        EXPECT_EQ(right->getPosition(), vel::Vec2(505, 576)) << c.name;
    }
}

// Same arithmetic as the figure's eyes, but on bare nodes, so the parent's position and scale and
// the factor can be chosen freely.
struct PairCase {
    const char* name;
    float factor;
    vel::Vec2 parentAt;
    float parentScale;
    vel::Vec2 touch;  // in the parent's coordinates
    vel::Vec2 left;
    vel::Vec2 right;
};

TEST(EyePair, FollowThroughTheParentByTheFactorAndGoHome) {
    const vel::Vec2 homeL{100, 200}, homeR{300, 200};
    // In the moved, scaled parent the touch (200, 0) is (100, -200) from the left home and (-100,
    // -200) from the right one. Half of that puts the eyes at (150, 100) and (250, 100).
    const PairCase cases[] = {
        {"scene factor", game::kEyeFollowScene, {0, 0}, 1, {1100, 200}, {130, 200}, {300 + 800 * 0.03f, 200}},
        {"head factor", game::kEyeFollowHead, {0, 0}, 1, {100, 1200}, {100, 205}, {300 - 200 * 0.005f, 205}},
        // The touch is taken in the parent's coordinates, not the world's.
        {"moved, scaled parent", 0.5f, {40, -60}, 2, {200, 0}, {150, 100}, {250, 100}},
        {"factor 0 keeps home", 0, {10, 10}, 3, {900, 900}, {100, 200}, {300, 200}},
        {"factor 1 is the touch", 1, {0, 0}, 1, {7, 9}, {7, 9}, {7, 9}},
    };
    for (const PairCase& c : cases) {
        BrideWorld w;
        vel::RefPtr<vel::Node> parent = vel::Node::create();
        parent->setPosition(c.parentAt);
        parent->setScale(c.parentScale);
        w.layer->addChild(parent.get());
        vel::RefPtr<vel::Node> left = vel::Node::create(), right = vel::Node::create();
        parent->addChild(left.get());
        parent->addChild(right.get());
        game::EyePair eyes{left.get(), right.get(), homeL, homeR};
        // The touch goes in as a world point, so follow has to undo the parent's offset and scale
        // itself.
        eyes.follow(parent->convertToWorldSpace(c.touch), c.factor);
        EXPECT_NEAR(left->getPositionX(), c.left.x, 0.01f) << c.name;
        EXPECT_NEAR(left->getPositionY(), c.left.y, 0.01f) << c.name;
        EXPECT_NEAR(right->getPositionX(), c.right.x, 0.01f) << c.name;
        EXPECT_NEAR(right->getPositionY(), c.right.y, 0.01f) << c.name;
        eyes.home();
        EXPECT_EQ(left->getPosition(), homeL) << c.name;
        EXPECT_EQ(right->getPosition(), homeR) << c.name;
    }
}

TEST(EyePair, AnEyeOutOfTheSceneGraphStaysPutAndMissingEyesAreSkipped) {
    vel::RefPtr<vel::Node> loose = vel::Node::create();
    loose->setPosition({5, 5});
    // The eye starts at (5, 5), away from its home (1, 1), so staying put and going home can be
    // told apart. With no parent there are no coordinates to measure the touch in, so follow
    // leaves it alone, while home still works.
    game::EyePair eyes{loose.get(), nullptr, {1, 1}, {2, 2}};
    eyes.follow({500, 500}, 0.5f);
    EXPECT_EQ(loose->getPosition(), vel::Vec2(5, 5));
    eyes.home();
    EXPECT_EQ(loose->getPosition(), vel::Vec2(1, 1));
}

}  // namespace

namespace {

// False for a missing path as well as for a directory, so a wrong name fails the check and does
// not throw.
bool inPack(const std::string& picture) {
    return std::filesystem::is_regular_file(std::filesystem::path(VEL_TEST_ASSETS) / picture);
}

// Every picture the rules can form, for every value a category can take, comes with the pack.
// What a scene names ahead for its figure is everything the build asks for, whatever the look:
// built after those pictures were prefetched, the figure decodes none itself.
TEST(FigurePictures, NameEveryPictureTheBuildAsksForAtAnyLook) {
    struct Case {
        const game::FigureVariant* variant;
        game::BuildOptions options;
    };
    const Case cases[] = {{&game::kCloseUpFigure, {}},
                          {&game::kFullBodyFigure, {}},
                          {&game::kBouquetFrontFigure, {.bouquet = 3}}};
    vel::TextureCache* cache = vel::TextureCache::getInstance();
    // A fixed seed keeps the random looks the same in every run, so a failing round can be
    // repeated.
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        for (int round = 0; round < 4; ++round) {
            BrideWorld w;
            // Stored after BrideWorld has zeroed the arrays. Each value is drawn from 0 to the
            // category's largest, both included, so the hidden and the last choice can both occur.
            for (Look look : {M, D})
                for (int k = 1; k <= (look == M ? 10 : 4); ++k)
                    *game::maintainEntry(look, k) =
                        std::uniform_int_distribution<int>(0, game::findCategory(look, k)->largest)(rng);
            std::vector<std::string> names;
            game::figurePictures(*c.variant, names, c.options);
            // The cache is shared, so it is emptied first: a picture left from an earlier round
            // would hide a name missing from the list.
            cache->removeAllTextures();
            cache->prefetch(names);
            // Without this wait the build could ask for a picture that is still being decoded, and
            // the count would depend on timing.
            cache->waitForPrefetches();
            // Read after the prefetch and before the build, so a difference can come only from
            // pictures the build had to decode itself.
            const uint64_t decoded = cache->counters().decodedOnRequest;
            game::buildFigure(w.layer.get(), *c.variant, c.options);
            EXPECT_EQ(cache->counters().decodedOnRequest, decoded) << "round " << round;
            cache->forgetPrefetches();
        }
    }
    // Leaves the shared cache empty for the tests that follow.
    cache->removeAllTextures();
}

TEST(FigureContent, EveryPictureTheRulesFormIsInThePack) {
    for (Look look : {M, D}) {
        for (int k = 1; k <= (look == M ? 10 : 4); ++k) {
            const game::Category* c = game::findCategory(look, k);
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(inPack(c->buildPicture)) << c->buildPicture;
            if (c->secondBuildPicture) {
                EXPECT_TRUE(inPack(c->secondBuildPicture)) << c->secondBuildPicture;
            }
            // A category hidden at zero shows no picture for that value, so its check starts at 1.
            // The picture it is built with is checked separately above.
            for (int v = c->hiddenAtZero ? 1 : 0; v <= c->largest; ++v) {
                EXPECT_TRUE(inPack(game::categoryPicture(*c, v))) << game::categoryPicture(*c, v);
                if (c->secondFormat) {
                    EXPECT_TRUE(inPack(game::categoryPicture(*c, v, true)));
                }
            }
        }
    }
    for (const game::FigureVariant* variant :
         {&game::kCloseUpFigure, &game::kFullBodyFigure, &game::kBouquetFrontFigure})
        for (const game::FigureRow& r : variant->rows)
            if (r.kind == game::RowKind::Picture) {
                EXPECT_TRUE(inPack(r.picture)) << r.picture;
            }
    // Head rows may have no picture of their own, and those are passed over.
    for (const game::FigureRow& r : game::headSetRows())
        if (r.picture) {
            EXPECT_TRUE(inPack(r.picture)) << r.picture;
        }
    // Frame 8 is the last one: lidPicture gives null from 9 on, and null cannot be turned into a
    // file name.
    for (int f = 0; f <= 8; ++f) EXPECT_TRUE(inPack(game::EyeBlink::lidPicture(f))) << f;
    EXPECT_TRUE(inPack("Girl_Lips_2.png"));
}

}  // namespace
