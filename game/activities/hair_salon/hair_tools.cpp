// The salon's frame update: the tool being applied works on the strands under the finger.
// Every effect advances once per frame, so its speed follows the frame rate.
#include <cmath>
#include <numbers>

#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "game/activities/hair_salon/hair_salon.h"
#include "game/kit/node_state.h"
#include "game/kit/screen.h"

namespace game {
namespace {

// Short strands are easier to hit from the side.
constexpr float kShort = 0.2f;
constexpr float kStub = 0.05f;
// Just above kStub, so a strand set to the stub length passes the <= test in growerUpdate.
constexpr float kRegrowStub = 0.051f;
constexpr float kRegrowStep = 0.2f;
constexpr float kAnchorStep = 50;
constexpr float kAnchorReach = 20;
constexpr float kShampooDropReach = 70;
constexpr float kSameSpot = 20;
constexpr float kDropStep = 150;
constexpr float kCombWindow = 60;
constexpr float kCombCentreLine = 40;
constexpr float kCombReach = 50;
constexpr float kCutSquare = 60;
constexpr float kCutReach = 50;
constexpr float kTextureSquare = 50;
constexpr float kTextureCentreLine = 20;
constexpr float kTowelReach = 50;
constexpr float kRinseReach = 20;
constexpr float kFlutterFrame = 0.1f;
constexpr float kPieceFallSeconds = 3;
constexpr float kPieceTurnSeconds = 1;
constexpr OrientedPoint kPieceFall{{0, -2268}, {0, -2524}};

// How close the finger must be: probe is in layer units, square is the full side of a box around
// the root, and near and far are limits on the sideways distance from the strand's centre line.
// Those two are in picture units, so they shrink with the strand's scale X: at 0.05, a far of 150
// spans 7.5 layer units.
struct Reach {
    vel::Rect probe;
    float square;
    float near;
    float far;
};

vel::Rect smallProbe(vel::Vec2 t) { return {t.x - 5, t.y - 5, 10, 10}; }

bool circleMeetsRect(vel::Vec2 centre, float radius, const vel::Rect& r) {
    // Clamping gives the rectangle's point nearest the centre, or the centre itself when it is
    // inside. For a box from 0 to 10 on both axes and a centre at (13, 14), the offsets are 3 and
    // 4, so a radius of 5 just touches and counts.
    float dx = centre.x - std::clamp(centre.x, r.getMinX(), r.getMaxX());
    float dy = centre.y - std::clamp(centre.y, r.getMinY(), r.getMaxY());
    return dx * dx + dy * dy <= radius * radius;
}

// The finger in the strand's own picture units, y up from its bottom edge.
vel::Vec2 localTouch(const vel::Sprite& strand, vel::Vec2 t) {
    return strand.getParentToNodeTransform().apply(t);
}

float centreOffset(const vel::Sprite& strand, vel::Vec2 local) {
    return std::abs(local.x - strand.getContentSize().width / 2);
}

bool reached(const vel::Sprite& strand, vel::Vec2 t, vel::Vec2 local, const Reach& reach) {
    vel::Vec2 root = strand.getPosition();
    // The box around the root keeps a strand reachable when its own bounds are too small to meet
    // the probe. A square of 150 allows 75 to each side.
    bool near = strand.getBoundingBox().intersectsRect(reach.probe) ||
                (std::abs(t.x - root.x) <= reach.square / 2 && std::abs(t.y - root.y) <= reach.square / 2);
    if (!near) return false;
    float d = centreOffset(strand, local);
    // With near 20 and far 150, a finger 60 off the centre line takes a strand at scale Y 0.1 but
    // not one at 0.5. The test is strict, so a strand the scissors left at exactly 0.2 does not
    // count as short.
    return d < reach.near || (d < reach.far && strand.getScaleY() < kShort);
}

// The rotation that points a strand from its root along (dx, dy) is 90 - atan2; the blower
// points it the other way. Exactly 180 would read as the shower's wet mark, so a comb or a
// blower that lands there leaves the strand dry.
float dryRotation(float degrees) { return degrees == kWetRotation ? kDryHangingRotation : degrees; }

float atan2Degrees(vel::Vec2 v) {
    return float(std::atan2(double(v.y), double(v.x)) * (180.0 / std::numbers::pi));
}

// The shortest way round between two rotations, whatever turns they carry.
float angleBetween(float a, float b) {
    // The remainder drops whole turns, which the blower's unwrapped angles can add: 450 against 80
    // gives 10. The smaller arc is then taken, so 350 against 10 gives 20, not 340.
    float diff = std::fmod(std::abs(a - b), 360.0f);
    return std::min(diff, 360.0f - diff);
}

// Names without formatting each frame.
const std::string& picture(int tag, int frame) {
    // Built once on the first call, so the returned references stay valid. Row 0 serves unknown
    // tags; the frame is not checked and must be 1 or 2.
    static const std::string kNames[4][2] = {
        {"", ""},
        {hairPicture(kStraightHair, 1), hairPicture(kStraightHair, 2)},
        {hairPicture(kCurlHair, 1), hairPicture(kCurlHair, 2)},
        {hairPicture(kSoftCurlHair, 1), hairPicture(kSoftCurlHair, 2)},
    };
    if (tag < 1 || tag > 3) return kNames[0][0];
    return kNames[tag][frame - 1];
}

// Picks a point on the strand's centre line from a ladder of steps 50 apart, in picture units, and
// returns it in layer coordinates. Even and odd strands start at 10 and 30, which staggers
// neighbours. For strand 0 with height 200 and the finger at 75, the step from 60 to 110 holds it
// and 60 is nearer, so 60 is picked. A finger below the start or beyond the top leaves the start
// as the pick.
vel::Vec2 anchorPointSearch(const vel::Sprite& strand, int index, vel::Vec2 local) {
    float height = strand.getContentSize().height;
    float rotation = strand.getRotation();
    float start = index % 2 == 0 ? 10.0f : 30.0f;
    // A strand that hangs down starts at its root.
    if (rotation > 90 && rotation < 270) start = 0;
    float pick = start;
    float ly = local.y;
    if (ly < height) {
        for (float a = start;; a += kAnchorStep) {
            float b = std::min(a + kAnchorStep, height);
            // The last step is cut off at the picture's top, and the search ends once a has passed
            // it: at height 200 the steps from 10 end with 160 to 200, then a = 210 stops the
            // loop.
            if (b < a) break;
            if (a < ly && ly < b) {
                pick = std::abs(ly - b) <= std::abs(ly - a) ? b : a;
                break;
            }
        }
    }
    return strand.getNodeToParentTransform().apply({strand.getContentSize().width / 2, pick});
}

// Each strand that the reach takes, dried, with its anchor point nearest the finger.
template <class Visit>
void forReachedAnchors(const NodeList& strands, vel::Vec2 t, const Reach& reach, Visit visit) {
    for (int i = 0; i < int(strands.size()); ++i) {
        vel::Sprite& strand = *strands[std::size_t(i)];
        vel::Vec2 local = localTouch(strand, t);
        if (!reached(strand, t, local, reach)) continue;
        // Drying happens for each reached strand, even if the visitor then rejects its anchor as
        // too far away. It comes before the anchor search so that the anchor is worked out from
        // the rotation the strand keeps.
        clearWetMark(&strand);
        visit(i, anchorPointSearch(strand, i, local));
    }
}

}  // namespace

void hairSalon::update(float) {
    // Front and back get the same finger position in the same frame, so front hair does not shield
    // the hair behind it. A Side holds references, so the effects change the salon's own lists and
    // pools.
    for (const Side& side : {front(), back()}) applyTo(side);
}

void hairSalon::applyTo(const Side& side) {
    switch (applying_) {
        case ToolKind::Towel:
            // The towel dries a strand only through what hangs on it: the sweep clears the wet
            // mark of the strand whose bubble or drop it takes.
            sweepAttachments(side.bubbles, side.strands, kTowelReach);
            sweepAttachments(side.drops, side.strands, kTowelReach);
            break;
        case ToolKind::Shampoo:
            shampooUpdate(side);
            break;
        case ToolKind::Shower:
            // Rinsing goes first because the sweep clears wet marks too, and showerUpdate skips
            // marked strands. A rinsed strand can thus be hung and given new drops in the same
            // frame.
            sweepAttachments(side.bubbles, side.strands, kRinseReach);
            showerUpdate(side);
            break;
        case ToolKind::Comb:
            combUpdate(side.grabs, side.strands);
            break;
        case ToolKind::Blower:
            blowerUpdate(side.strands, side.flutter);
            break;
        case ToolKind::Grower:
            growerUpdate(side.strands);
            break;
        case ToolKind::Scissors:
        case ToolKind::Trimmer:
        case ToolKind::Razor:
            cutUpdate(side.strands, applying_);
            break;
        case ToolKind::Straightener:
        case ToolKind::Curler:
        case ToolKind::SoftCurler:
            textureUpdate(side.strands, applying_);
            break;
        case ToolKind::Colour:
            colourUpdate(side.strands);
            break;
        case ToolKind::Steamer:
            steamerUpdate(side);
            break;
        case ToolKind::None:
            break;
    }
}

void hairSalon::sweepAttachments(AttachmentPool& pool, const NodeList& strands, float radius) {
    // Counting down keeps the walk correct while remove closes the gaps.
    for (int k = pool.count() - 1; k >= 0; --k) {
        if (!circleMeetsRect(touchPoint_, radius, pool.node(k)->getBoundingBox())) continue;
        // The strand has to be read before the removal, since afterwards node k may carry another
        // attachment's tag. Taking one drop is enough to clear the mark; the strand's other drops
        // stay until they are swept themselves.
        int strand = pool.strandOf(k);
        if (strand >= 0 && strand < int(strands.size())) clearWetMark(strands[std::size_t(strand)].get());
        pool.remove(k);
    }
}

void hairSalon::shampooUpdate(Side side) {
    const Reach reach{smallProbe(touchPoint_), 150, 20, 150};
    forReachedAnchors(side.strands, touchPoint_, reach, [&](int i, vel::Vec2 anchor) {
        if (anchor.distance(touchPoint_) >= kAnchorReach) return;
        // Lather drives out drops within 70 of the anchor, whichever strand of this side they
        // belong to.
        for (int k = side.drops.count() - 1; k >= 0; --k) {
            if (side.drops.node(k)->getPosition().distance(anchor) < kShampooDropReach) side.drops.remove(k);
        }
        // Without this spacing, a resting finger would add a bubble at the same anchor each frame
        // until the pool was full.
        if (!side.bubbles.anyWithin(anchor, kSameSpot)) side.bubbles.add(anchor, i);
    });
}

void hairSalon::showerUpdate(Side side) {
    const Reach reach{smallProbe(touchPoint_), 150, 20, 150};
    for (int i = 0; i < int(side.strands.size()); ++i) {
        vel::Sprite& strand = *side.strands[std::size_t(i)];
        // A wet strand waits until something dries it.
        if (isWet(strand)) continue;
        if (!reached(strand, touchPoint_, localTouch(strand, touchPoint_), reach)) continue;
        // The rotation must be set before the transform is read below, or the drops would be laid
        // along the strand's old direction.
        strand.setRotation(kWetRotation);
        // Attachments sit at fixed layer positions and do not turn with the strand, so those from
        // the old pose are cleared before new drops are placed.
        side.bubbles.removeStrand(i);
        side.drops.removeStrand(i);
        float width = strand.getContentSize().width;
        float length = strand.getContentSize().height * strand.getScaleY();
        const vel::AffineTransform& toLayer = strand.getNodeToParentTransform();
        // The exit test comes after the add, so even a stub gets one drop. An even strand with
        // height 400 at full length gets drops at 10, 160 and 310; at scale Y 0.5 the length is
        // 200 and it gets two, at 10 and 160.
        for (float h = i % 2 == 0 ? 10.0f : 30.0f;; h += kDropStep) {
            side.drops.add(toLayer.apply({width / 2, h}), i, DropPulse::Shower);
            if (h + kDropStep >= length) break;
        }
    }
}

// Only strands grabbed when the touch began can move, and the window is measured from their
// rotation at that moment, not the current one. A stroke can therefore turn a strand by less than
// 60 degrees either way, however long it lasts.
void hairSalon::combUpdate(const std::vector<Grab>& grabs, const NodeList& strands) {
    for (const Grab& grab : grabs) {
        vel::Sprite& strand = *strands[std::size_t(grab.strand)];
        if (!circleMeetsRect(touchPoint_, kCombReach, strand.getBoundingBox())) continue;
        if (centreOffset(strand, localTouch(strand, touchPoint_)) >= kCombCentreLine) continue;
        float a = 90 - atan2Degrees(touchPoint_ - strand.getPosition());
        // Brings the angle into 0 to 360: a finger up and to the left has an atan2 of 135, so 90 -
        // 135 = -45 becomes 315. Straight below the root gives 180, which dryRotation moves to
        // 180.1.
        if (a < 0) a += 360;
        if (angleBetween(a, grab.rotation) < kCombWindow) strand.setRotation(dryRotation(a));
    }
}

void hairSalon::blowerUpdate(const NodeList& strands, std::vector<vel::RefPtr<vel::Action>>& flutter) {
    // Gives each strand a slot at its own index; actions made in earlier frames are kept.
    flutter.resize(strands.size());
    for (std::size_t i = 0; i < strands.size(); ++i) {
        vel::Sprite* strand = strands[i].get();
        if (strand->getScaleY() < kShort) continue;
        // Pointing from the root straight away from the nozzle; not wrapped (90 to 450).
        strand->setRotation(dryRotation(270 - atan2Degrees(touchPoint_ - strand->getPosition())));
        if (isIdle(strand)) strand->runAction(flutterFor(strand, flutter[i]));
    }
}

// The strand's flutter, made once per texture family and run again each time it ends.
vel::Action* hairSalon::flutterFor(vel::Sprite* strand, vel::RefPtr<vel::Action>& slot) {
    int tag = strand->getTag();
    // An action holds the pictures of the family it was made for, so a strand that has since been
    // straightened or curled needs a new one. The slot's reference keeps the action alive between
    // runs.
    if (!slot || slot->getTag() != tag) {
        slot = vel::Animate::create({picture(tag, 2), picture(tag, 1)}, kFlutterFrame);
        slot->setTag(tag);
    }
    return slot.get();
}

void hairSalon::growerUpdate(const NodeList& strands) {
    const Reach reach{smallProbe(touchPoint_), 150, 50, 150};
    for (const auto& s : strands) {
        vel::Sprite& strand = *s;
        if (strand.getScaleY() >= 1) continue;
        if (!reached(strand, touchPoint_, localTouch(strand, touchPoint_), reach)) continue;
        // A strand cut or shaved to its stub grows back dark.
        if (strand.getScaleY() <= kRegrowStub) {
            // getHairColor reads the shared index, so it is set to the regrowth colour for this
            // one call. It is left at 0, not at its earlier value, and 0 maps to white.
            hairColorIndex = kRegrowthColour;
            strand.setColor(getHairColor());
            hairColorIndex = 0;
        }
        // Undoes the razor, which hides a strand through its opacity.
        strand.setOpacity(255);
        // Scale X goes back to 1 because a stub was narrowed as well as shortened. Length gains
        // 0.2 per frame, so a stub goes 0.05, 0.25, 0.45, 0.65, 0.85 and then stops at 1.
        strand.setScale(1, std::min(strand.getScaleY() + kRegrowStep, 1.0f));
    }
}

void hairSalon::cutUpdate(const NodeList& strands, ToolKind kind) {
    for (const auto& s : strands) {
        vel::Sprite& strand = *s;
        // Each tool skips strands already at its own limit: the scissors stop at 0.2, the trimmer
        // at 0.05, and the razor goes on until the strand is invisible, so it still works on stubs
        // the trimmer left.
        bool takesPart = kind == ToolKind::Scissors  ? strand.getScaleY() > kShort
                         : kind == ToolKind::Trimmer ? strand.getScaleY() > kStub
                                                     : strand.getOpacity() > 0;
        if (!takesPart) continue;
        const vel::Rect square{touchPoint_.x - kCutSquare / 2, touchPoint_.y - kCutSquare / 2, kCutSquare,
                               kCutSquare};
        if (!strand.getBoundingBox().intersectsRect(square)) continue;
        vel::Vec2 local = localTouch(strand, touchPoint_);
        vel::Size size = strand.getContentSize();
        // The point on the centre line level with the finger. Its distance is measured in layer
        // units, so the 50 limit does not depend on the strand's scale.
        vel::Vec2 cutPoint = strand.getNodeToParentTransform().apply({size.width / 2, local.y});
        if (cutPoint.distance(touchPoint_) >= kCutReach) continue;
        float cut = local.y / size.height;
        float before = strand.getScaleY();
        if (cut >= before) continue;
        // Example for a full-length strand of height 400: a finger at 100 cuts to 0.25 with each
        // tool. At 60 the result is 0.15, which the scissors raise to 0.2 and the others keep. At
        // 12 it is 0.03: the scissors again leave 0.2, while trimmer and razor make a stub of 0.05
        // both ways, and the razor hides it too.
        strand.setScaleY(cut);
        if (kind == ToolKind::Scissors && cut < kShort) strand.setScaleY(kShort);
        if (kind != ToolKind::Scissors && cut < kStub) {
            strand.setScale(kStub, kStub);
            if (kind == ToolKind::Razor) strand.setOpacity(0);
        }
        // A strand already at its shortest loses nothing: no piece falls from it.
        if (strand.getScaleY() < before) dropCutPiece(strand, before, strand.getScaleY());
    }
}

void hairSalon::dropCutPiece(const vel::Sprite& strand, float from, float to) {
    vel::RefPtr<vel::Sprite> piece = vel::Sprite::create(picture(strand.getTag(), 1));
    // Taking the strand's own layer order makes pieces of back hair fall behind the figure and
    // pieces of front hair before it.
    addChild(piece, strand.getLocalZOrder());
    piece->setAnchorPoint(strand.getAnchorPoint());
    piece->setRotation(strand.getRotation());
    piece->setColor(strand.getColor());
    piece->setPosition(touchPoint_);
    // The piece is as long as what was lost, so a cut from 1 to 0.25 drops a piece at 0.75. The
    // lower limit keeps a tiny trim visible.
    piece->setScale(strand.getScaleX(), std::max(from - to, kStub));
    // Multiplying by 2 to the power -32 maps the 32-bit number onto 0 to 1, which gives a jump
    // height of 20 to 50 and a turn of -50 to 50 degrees.
    float q = float(double(vel::random32()) * 0x1p-32);
    float q2 = float(double(vel::random32()) * 0x1p-32);
    // The spawn lasts as long as its longer part, the 3 second fall; the turn ends after the first
    // second. Only then does the piece remove itself.
    piece->runAction(vel::Sequence::create({
        vel::Spawn::create({
            vel::JumpBy::create(kPieceFallSeconds, kPieceFall.here(), 20 + 30 * q, 1),
            vel::RotateBy::create(kPieceTurnSeconds, -50 + 100 * q2),
        }),
        vel::RemoveSelf::create(),
    }));
}

void hairSalon::textureUpdate(const NodeList& strands, ToolKind kind) {
    const int tag = kind == ToolKind::Straightener ? kStraightHair
                    : kind == ToolKind::Curler     ? kCurlHair
                                                   : kSoftCurlHair;
    const vel::Rect square{touchPoint_.x - kTextureSquare / 2, touchPoint_.y - kTextureSquare / 2,
                           kTextureSquare, kTextureSquare};
    for (const auto& s : strands) {
        vel::Sprite& strand = *s;
        if (strand.getScaleY() <= kShort || !strand.getBoundingBox().intersectsRect(square)) continue;
        if (centreOffset(strand, localTouch(strand, touchPoint_)) >= kTextureCentreLine) continue;
        // Tag and texture have to change together: flutterFor and dropCutPiece choose their
        // pictures by the tag, and would otherwise show the old family.
        strand.setTag(tag);
        strand.setTexture(picture(tag, 1));
    }
}

void hairSalon::colourUpdate(const NodeList& strands) {
    const Reach reach{smallProbe(touchPoint_), 100, 20, 100};
    vel::Color3B colour = getHairColor();
    for (const auto& s : strands) {
        vel::Sprite& strand = *s;
        // Shaved strands take no dye; they get the regrowth colour when the grower brings them
        // back.
        if (strand.getOpacity() == 0) continue;
        if (reached(strand, touchPoint_, localTouch(strand, touchPoint_), reach)) strand.setColor(colour);
    }
}

void hairSalon::steamerUpdate(Side side) {
    // The steam rises: the probe is the area above the finger.
    const Reach reach{{touchPoint_.x - 40, touchPoint_.y, 80, 80}, 150, 50, 150};
    forReachedAnchors(side.strands, touchPoint_, reach, [&](int i, vel::Vec2 anchor) {
        // A bead forms only where the anchor is within 20 of the finger and no drop of this side
        // is that close to it, so holding still does not pile them up. Existing bubbles and drops
        // stay, but a wet strand reached here has already lost its mark.
        if (anchor.distance(touchPoint_) < kAnchorReach && !side.drops.anyWithin(anchor, kSameSpot))
            side.drops.add(anchor, i, DropPulse::Steamer);
    });
}

}  // namespace game
