/*
 * Builds the priest, the groom and the bride as a body sprite carrying the other parts, then
 * starts an endless glance on their eyes. Priest and groom come from small fixed tables of parts.
 * The bride comes from a longer row table handed to the shared figure code, which also applies the
 * player's look; the sprites the scene needs are then fetched back from the built figure. The part
 * offsets are relative to the body, so moving the body moves the whole figure.
 */
#include "game/activities/wedding/wedding_figures.h"

#include <span>

#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "game/bride/bride.h"
#include "game/kit/scene_helpers.h"

namespace game {
namespace {

// The position is in the parent's space: the layer's for a body, the body's for the other parts.
struct Part {
    const char* picture;
    vel::Vec2 at;
    int z;
};

// A speaker's parts, each on the body; a hand without a picture is not built.
struct SpeakerParts {
    Part body;
    Part hand;
    Part lips;
    Part eyeWhite;
    Part eyeBall;
};

// With no hand picture here, the finished priest has a null hand, and code handling both speakers
// must test for it.
const SpeakerParts kPriest{
    .body = {"WV_Priest_Body.png", {-636, 568}, 0},
    .hand = {nullptr, {}, 0},
    .lips = {kPriestLipsClosed, {170, 770.5f}, 0},
    .eyeWhite = {"WV_Priest_EyeWhite.png", {168, 807.5f}, -1},
    .eyeBall = {"WV_Priest_EyeBall.png", {168, 802.5f}, -1},
};

// Starts with the closed lips and the free hand, named through the header's constants so that the
// table and the code that swaps pictures agree on the file names.
const SpeakerParts kGroom{
    .body = {"WV_Boy_Body.png", {-872, 513}, 0},
    .hand = {kGroomHandFree, {118.5f, 617}, 0},
    .lips = {kGroomLipsClosed, {195.5f, 840}, 0},
    .eyeWhite = {"WV_Boy_EyewhitePart.png", {192.5f, 884}, -1},
    .eyeBall = {"WV_Boy_EyeBall.png", {193.5f, 885}, -1},
};

// The bride in the church: her own pictures, laid out in her body, taking the look by the
// same value rules as every figure of her (dress-up 3, the bouquet, is not worn here).
constexpr Look M = Look::Makeup;
constexpr Look D = Look::Dressup;
// Positions of the first three entries in kCeremonyBrideRows. createGirl() fetches sprites by them
// and the other rows name their parent by kBrideBody, so a row inserted among these three must be
// matched here.
constexpr int kBrideBody = 0, kBrideHand = 1, kBrideMouth = 2;
// Shared by the open mouth, the plain lips and makeup layers 7 and 8, so that they cover one
// another exactly.
const vel::Vec2 kBrideLips{164.5f, 318};
// Dress-up 2 is drawn in two pictures, one at z -10 and one at z 2. Both take this position, or
// the halves would come apart.
const vel::Vec2 kVeilAt{221.5f, 29};
using enum RowKind;
// The body has to stay first, since the rest hang on it by row index. New rows are best added
// after the first three, whose positions are fixed by the constants above.
const FigureRow kCeremonyBrideRows[] = {
    {.picture = "WV_Girl_Body.png", .at = {1514, 701}},
    {.picture = kBrideHandFree, .at = {155.5f, 211}, .parent = kBrideBody, .z = -1},
    {.picture = "WV_Girl_Lips1.png", .at = kBrideLips, .parent = kBrideBody, .z = 2},
    {.picture = "WV_Girl_BodyUp.png", .parent = kBrideBody, .z = 2, .place = Place::ParentCentre},
    {.kind = Layer,
     .picture = "WV_Girl_DV_2_1.png",
     .at = kVeilAt,
     .look = D,
     .k = 2,
     .parent = kBrideBody,
     .z = -10,
     .format = "WV_Girl_DV_2_%d.png"},
    {.kind = Layer,
     .picture = "WV_Girl_DV_1_1.png",
     .at = {179.5f, -87},
     .look = D,
     .k = 1,
     .parent = kBrideBody,
     .format = "WV_Girl_DV_1_%d.png"},
    {.kind = Layer,
     .picture = "WV_Girl_DV_4_1.png",
     .at = {246.5f, 133},
     .look = D,
     .k = 4,
     .parent = kBrideBody,
     .z = 2,
     .format = "WV_Girl_DV_4_%d.png"},
    {.kind = SecondLayer,
     .picture = "WV_Girl_DVUp_2_1.png",
     .at = kVeilAt,
     .look = D,
     .k = 2,
     .parent = kBrideBody,
     .z = 2,
     .format = "WV_Girl_DVUp_2_%d.png"},
    {.picture = "WV_Girl_EyeWhitePart.png", .at = {170.5f, 354}, .parent = kBrideBody, .z = -1},
    {.kind = Layer,
     .picture = "WV_Girl_MV_4_0.png",
     .at = {166.5f, 357},
     .look = M,
     .k = 4,
     .parent = kBrideBody,
     .z = -1,
     .format = "WV_Girl_MV_4_%d.png"},
    {.kind = Layer,
     .picture = "WV_Girl_MV_6_1.png",
     .at = {172.5f, 360},
     .look = M,
     .k = 6,
     .parent = kBrideBody,
     .format = "WV_Girl_MV_6_%d.png"},
    {.kind = Layer,
     .picture = "WV_Girl_MV_5_0.png",
     .at = {167.5f, 362},
     .look = M,
     .k = 5,
     .parent = kBrideBody,
     .format = "WV_Girl_MV_5_%d.png"},
    {.kind = Layer,
     .picture = "WV_Girl_MV_3_0.png",
     .at = {170.5f, 377},
     .look = M,
     .k = 3,
     .parent = kBrideBody,
     .format = "WV_Girl_MV_3_%d.png"},
    {.picture = "WV_Girl_Lips.png", .at = kBrideLips, .parent = kBrideBody},
    {.kind = Layer,
     .picture = "WV_Girl_MV_7_1.png",
     .at = kBrideLips,
     .look = M,
     .k = 7,
     .parent = kBrideBody},
    {.kind = Layer,
     .picture = "WV_Girl_MV_8_1.png",
     .at = kBrideLips,
     .look = M,
     .k = 8,
     .parent = kBrideBody,
     .format = "WV_Girl_MV_8_%d.png"},
    {.kind = Layer,
     .picture = "WV_Girl_MV_2_1.png",
     .at = {172.5f, 329},
     .look = M,
     .k = 2,
     .parent = kBrideBody,
     .format = "WV_Girl_MV_2_%d.png"},
    {.kind = Layer,
     .picture = "WV_Girl_MV_10_1.png",
     .at = {175.5f, 266},
     .look = M,
     .k = 10,
     .parent = kBrideBody,
     .format = "WV_Girl_MV_10_%d.png"},
    {.kind = Layer,
     .picture = "WV_Girl_MV_1_0.png",
     .at = {191.5f, 387},
     .look = M,
     .k = 1,
     .parent = kBrideBody,
     .format = "WV_Girl_MV_1_%d.png"},
    {.kind = Layer,
     .picture = "WV_Girl_MV_9_1.png",
     .at = {179.5f, 319},
     .look = M,
     .k = 9,
     .parent = kBrideBody,
     .format = "WV_Girl_MV_9_%d.png"},
};
// The ceremony never advances a category, so only the stored values set the tags.
const FigureVariant kCeremonyBride{kCeremonyBrideRows, false, 0};

vel::Sprite* place(vel::Node* parent, const Part& part) {
    return createSprite(parent, part.picture, part.at, unsigned(part.z), 1, 1);
}

// The body is made first because it is the parent of the others.
SpeakerFigure placeSpeaker(vel::Node* layer, const SpeakerParts& parts) {
    SpeakerFigure f;
    f.body = place(layer, parts.body);
    // Without this test the priest's null picture name would be passed on to createSprite().
    if (parts.hand.picture) f.hand = place(f.body, parts.hand);
    f.lips = place(f.body, parts.lips);
    f.eyeWhite = place(f.body, parts.eyeWhite);
    f.eyeBall = place(f.body, parts.eyeBall);
    return f;
}

// 2 to 4 s, drawn once per wait when the figure is built.
float glanceWait() { return float(2.0 + 2.0 * vel::randomFraction()); }

vel::RefPtr<vel::FiniteTimeAction> by(float seconds, vel::Vec2 delta) {
    return vel::MoveBy::create(seconds, delta);
}

// The priest looks down twice, the second time round the congregation too.
void glancePriest(vel::Sprite* eyes) {
    // The place the eyes return to, read before they start to move. It is relative to the body, so
    // the figure can walk in while the eyes glance.
    vel::Vec2 home = eyes->getPosition();
    // Measured from home, the eyes go to y +2 and back, then to y +2 again, where x runs to -2, +2
    // and 0 before the return. The moves take 3.6 s and the three waits 6 to 12 s, so a round
    // lasts 9.6 to 15.6 s. The last wait runs straight into the first of the next round, which
    // makes a pause of 4 to 8 s.
    eyes->runAction(vel::RepeatForever::create(vel::Sequence::create({
        vel::DelayTime::create(glanceWait()),
        by(0.5f, {0, 2}),
        vel::MoveTo::create(0.3f, home),
        vel::DelayTime::create(glanceWait()),
        by(0.5f, {0, 2}),
        by(0.5f, {-2, 0}),
        by(1.0f, {4, 0}),
        by(0.5f, {-2, 0}),
        vel::MoveTo::create(0.3f, home),
        vel::DelayTime::create(glanceWait()),
    })));
}

// The couple glance left, then right.
void glanceSideways(vel::Sprite* eyes) {
    vel::Vec2 home = eyes->getPosition();
    // Each glance ends in a MoveTo to the stored home rather than an opposite MoveBy, so small
    // errors cannot add up over endless rounds. The moves take 1.6 s and the waits 4 to 8 s, so a
    // round lasts 5.6 to 9.6 s.
    eyes->runAction(vel::RepeatForever::create(vel::Sequence::create({
        vel::DelayTime::create(glanceWait()),
        by(0.5f, {-2, 0}),
        vel::MoveTo::create(0.3f, home),
        vel::DelayTime::create(glanceWait()),
        by(0.5f, {2, 0}),
        vel::MoveTo::create(0.3f, home),
    })));
}

}  // namespace

SpeakerFigure createPriest(vel::Node* layer) {
    SpeakerFigure f = placeSpeaker(layer, kPriest);
    // Runs after the parts are placed, because the glance takes the eyeball's current position as
    // its home.
    glancePriest(f.eyeBall);
    return f;
}

SpeakerFigure createBoy(vel::Node* layer) {
    SpeakerFigure f = placeSpeaker(layer, kGroom);
    glanceSideways(f.eyeBall);
    return f;
}

// Reads the same variant as createGirl(), so a row added to the table reaches both the picture
// list and the figure.
void girlPictures(std::vector<std::string>& into) { figurePictures(kCeremonyBride, into); }

BrideFigure createGirl(vel::Node* layer) {
    Figure figure = buildFigure(layer, kCeremonyBride);
    BrideFigure f;
    // The casts give null for a row that is not a sprite. The mouth is used without a test just
    // below, so its row must remain one.
    f.body = dynamic_cast<vel::Sprite*>(figure.row(kBrideBody));
    f.hand = dynamic_cast<vel::Sprite*>(figure.row(kBrideHand));
    f.mouth = dynamic_cast<vel::Sprite*>(figure.row(kBrideMouth));
    // The open mouth lies over the lips at z 2; at opacity 0 it leaves them visible.
    f.mouth->setOpacity(0);
    // Found by its category, not by row index, so this row may move within the table. The glance
    // reads its position at once, so the layer has to exist.
    f.eyes = figure.layer(Look::Makeup, 4);
    glanceSideways(f.eyes);
    return f;
}

}  // namespace game
