// The figure variants as tables: one row per node, in drawing order.
#include "game/bride/bride.h"

namespace game {
namespace {

using enum RowKind;
constexpr Look M = Look::Makeup;
constexpr Look D = Look::Dressup;

// Makeup 10's place is the HeadSet row's; the one here is overridden.
const FigureRow kHeadSet[] = {
    {.picture = "Girl_WhitePart.png", .at = {402, 577}},
    {.kind = Layer, .at = {298, 576}, .look = M, .k = 4},
    {.kind = SecondLayer, .at = {505, 576}, .look = M, .k = 4},
    {.picture = "Girl_WhitePartShadow.png", .at = {402, 604}},
    {.picture = "Girl_Face.png", .at = {400, 577}},
    {.kind = Layer, .at = {402, 598}, .look = M, .k = 6},
    {.kind = Layer, .at = {401, 598}, .look = M, .k = 5},
    {.kind = Layer, .at = {404, 666}, .look = M, .k = 3},
    {.picture = "Girl_Lips_1.png", .at = {401, 397}},
    {.kind = Layer, .at = {401, 397}, .look = M, .k = 7},
    {.kind = Layer, .at = {401, 397}, .look = M, .k = 8},
    {.kind = Layer, .at = {399, 448}, .look = M, .k = 2},
    {.kind = Layer, .at = kNecklaceCloseUpAt, .look = M, .k = 10},
    {.kind = Layer, .at = {374, 705}, .look = M, .k = 1},
    {.kind = Layer, .at = {401, 391}, .look = M, .k = 9},
};

// Without a Container row the figure gets no head_, and the head rows hang on the same parent as
// the HeadSet row itself. The necklace place repeats the one in kHeadSet.
const FigureRow kCloseUp[] = {
    {.picture = "Girl_Body.png", .at = {401, 106}},
    {.kind = HeadSet, .at = kNecklaceCloseUpAt},
};

// Parent numbers count rows from 0, so 6 is the Container; a row added or removed above it means
// changing that number. Dressup 2 is split in two, one layer listed before the body and one after
// the head's container.
const FigureRow kFullBody[] = {
    {.kind = Layer, .at = {391, 552}, .look = D, .k = 2},
    {.picture = "DV_Body_1.png", .at = {368, 463}},
    {.kind = Layer, .at = {383, 430}, .look = D, .k = 1},
    {.kind = Layer, .at = {480, 652}, .look = D, .k = 4},
    {.kind = Layer, .at = {169, 614}, .look = D, .k = 3},
    {.picture = "DV_Body_2.png", .at = {368, 463}},
    {.kind = Container, .at = kHeadAt, .scale = kHeadScale},
    {.kind = SecondLayer, .at = {391, 552}, .look = D, .k = 2},
    {.kind = HeadSet, .at = kNecklaceInHeadAt, .parent = 6},
};

// Here 6 is the raised hand and 9 the Container. The bouquet and the front hand are children of
// row 6 and so move with it, the hand listed after the bouquet to be drawn over it. Bouquet 2
// gives "DV_UseItem_3_2.png". Dressup 3 has no row, so advance() does nothing for it on this
// figure.
const FigureRow kBouquetFront[] = {
    {.picture = "BVF_Bg.png", .place = Place::ScreenCentre},
    {.kind = Layer, .at = {391, 552}, .look = D, .k = 2},
    {.picture = "BVF_Body.png", .at = {368, 463}},
    {.kind = Layer, .at = {383, 430}, .look = D, .k = 1},
    {.kind = Layer, .at = {480, 652}, .look = D, .k = 4},
    {.picture = "BVF_BodyUp.png", .at = {449, 657}},
    {.picture = "BVF_HandUp.png", .at = {326, 672}, .anchor = {0.11f, 0.79f}},
    {.kind = Bouquet,
     .at = {156.63f, 47.18f},
     .parent = 6,
     .flippedX = true,
     .format = "DV_UseItem_3_%d.png"},
    {.picture = "BVF_Hand.png", .parent = 6, .place = Place::ParentCentre},
    {.kind = Container, .at = kHeadAt, .scale = kHeadScale},
    {.kind = SecondLayer, .at = {391, 552}, .look = D, .k = 2},
    {.kind = HeadSet, .at = kNecklaceInHeadAt, .parent = 9},
};

}  // namespace

// The table is static, so the row addresses that a Figure keeps stay valid.
std::span<const FigureRow> headSetRows() { return kHeadSet; }

const FigureVariant kCloseUpFigure{kCloseUp, true, kEyeFollowScene};
const FigureVariant kFullBodyFigure{kFullBody, true, kEyeFollowHead};
// With false the tags stay as created until a stored value or a step sets them; advance() counts a
// negative one as 0.
const FigureVariant kBouquetFrontFigure{kBouquetFront, false, kEyeFollowHead};

}  // namespace game
