// The interludes of the ceremony: designing the two rings, putting them on, and the arras.
#include <cstdio>
#include <string>

#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "engine/scene/layer.h"
#include "game/activities/wedding/wedding_view.h"
#include "game/kit/node_state.h"
#include "game/kit/reparent.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"
#include "game/kit/transition_cover.h"

namespace game {
namespace {

// Builds and runs the two ring interludes and the handing over of the coins as parts of
// WeddingView. Both ring layers are built once, parked far outside the design area, and brought to
// the origin or parked again from the callbacks of a black cover. ringMode_ and ceremonyMode_ hold
// 1 or 2 while their interlude takes taps and drop to 0 when it is done, and each interlude ends
// by calling setAction(). The ring boxes outlive the design layer: closeRingView() moves a box
// onto the main view, and openRingCeremony() later hangs that same box in the giver's hand.
const vel::Vec2 kParked{100000, 100000};
constexpr int kInterludeZ = 5;
// 150 of 255 in black leaves about 41 per cent of the brightness behind it.
constexpr uint8_t kDim = 150;
constexpr float kDimScale = 5.0f;

const vel::Vec2 kBoxAt{425, 620};
// In the box's own space, since the parts are its children, and indexed by part number minus 1.
// The first entry is also the centre of the rays in closeRingView().
const vel::Vec2 kPartAt[3] = {{277, 242.5f}, {268, 276.5f}, {267, 283.5f}};
const vel::Vec2 kPanelAt[3] = {{129, 301}, {370, 285}, {605, 271}};
const vel::Vec2 kDoneAt{694, 881};
// Designs are numbered 1 to 5, and a picture is looked up for each of them, for all three parts of
// both rings.
constexpr int kDesigns = 5;
// Used for the trail and for the delay before chooseDesign(), so the part changes as the trail
// ends.
constexpr float kTrailSeconds = 0.45f;

// The ring ceremony's hands as built, in child order: the bride's hand 1, the groom's hand 1,
// the groom's hand 2, the bride's hand 2. They start 100 apart and meet on the ring tap.
struct HandRow {
    const char* picture;
    vel::Vec2 at;
    float rotation;
    float apart;  // x offset while waiting for the tap
};
// These are the joined poses; openRingCeremony() adds apart to x while waiting. The groom's hand 1
// waits at 120 - 100 = 20 and the bride's hand 1 at 464 + 100 = 564, and the tap moves each back
// by a fixed 100, so a change to apart needs the same change there.
const HandRow kHands[4] = {
    {"WV_HandGirl_1.png", {464, 478}, -9, 100},
    {"WV_HandBoy_1.png", {120, 509}, 0, -100},
    {"WV_HandBoy_2.png", {253, 612}, -5, -100},
    {"WV_HandGirl_2.png", {637, 433}, 0, 100},
};
// Per ceremony mode (1: the groom gives, 2: the bride gives): the groom's and the bride's hand,
// and the ring's pose in the giver's hand.
struct GivingRow {
    int groomHand, brideHand;  // indices into kHands
    int box;                   // ring mode of the box given (1 the groom's ring)
    bool inGroomHand;
    float scale, rotation;
    vel::Vec2 at;
};
// The giver holds the other partner's ring, so the groom's row names box 2. Scale, rotation and
// position are relative to the hand, because the box becomes its child.
const GivingRow kGiving[2] = {
    {1, 0, 2, true, 0.18f, 90, {559.5f, 300}},
    {2, 3, 1, false, 0.2f, -90, {9, 392}},
};

const char* who(int ringMode) { return ringMode == 1 ? "Boy" : "Girl"; }

// Ring 2, part 3, design 4 gives "WV_Ring_Girl_Use_3_4.png".
std::string ringPicture(int ringMode, int part, int design) {
    char name[64];
    std::snprintf(name, sizeof name, "WV_Ring_%s_Use_%d_%d.png", who(ringMode), part, design);
    return name;
}

std::string panelPicture(int ringMode, int panel) {
    char name[64];
    std::snprintf(name, sizeof name, "WV_Ring_%s_Panel_%d.png", who(ringMode), panel);
    return name;
}

// The parent keeps the layer alive after the local reference ends, so callers only borrow the
// returned pointer. The default tag leaves touches alone; openArrasView() passes kCoverTag to
// block them.
vel::LayerColor* addDim(vel::Node* parent, int z, int tag = -1) {
    vel::RefPtr<vel::LayerColor> dim = vel::LayerColor::create(vel::Color4B{0, 0, 0, 255});
    parent->addChild(dim.get(), z, tag);
    dim->setOpacity(kDim);
    dim->setScale(kDimScale);
    return dim.get();
}

vel::Vec2 centre() {
    vel::Size area = designArea();
    return {area.width / 2, area.height / 2};
}

float between(float lo, float hi) { return float(lo + (hi - lo) * vel::randomFraction()); }

// Dips the height to 90 per cent and back, then the width, ending at full scale so that repeats
// join without a jump.
vel::RefPtr<vel::ActionInterval> squash(float a, float b, float c, float d) {
    return vel::Sequence::create({
        vel::ScaleTo::create(a, 1, 0.9f),
        vel::ScaleTo::create(b, 1, 1),
        vel::ScaleTo::create(c, 0.9f, 1),
        vel::ScaleTo::create(d, 1, 1),
    });
}

// A slow squash, then 2 to 5 quick ones; all drawn once per panel.
void idleSquash(vel::Sprite* panel) {
    vel::RefPtr<vel::ActionInterval> slow =
        squash(between(0.8f, 1.2f), between(0.8f, 1.2f), between(0.8f, 1.2f), between(0.8f, 1.2f));
    vel::RefPtr<vel::ActionInterval> quick =
        squash(between(0.3f, 0.6f), between(0.3f, 0.6f), between(0.3f, 0.6f), between(0.3f, 0.6f));
    unsigned times = 2 + vel::random32() % 4;
    panel->runAction(
        vel::RepeatForever::create(vel::Sequence::create({slow, vel::Repeat::create(quick.get(), times)})));
}

// The done button asks to be pressed: it grows from nothing into a wobble, one axis then the other.
vel::RefPtr<vel::Action> doneWobble() {
    std::vector<vel::RefPtr<vel::FiniteTimeAction>> steps;
    for (bool across : {false, true}) {
        // Each dip is shallower than the last. Two axes, four dips and two steps of 0.3 s for each
        // make a cycle of 4.8 s.
        for (float s : {0.9f, 0.925f, 0.95f, 0.975f}) {
            steps.push_back(across ? vel::ScaleTo::create(0.3f, s, 1) : vel::ScaleTo::create(0.3f, 1, s));
            steps.push_back(vel::ScaleTo::create(0.3f, 1, 1));
        }
    }
    return vel::RepeatForever::create(vel::Sequence::create(std::move(steps)));
}

// A ray behind or over a ring or coin that turns once and goes.
void addRay(vel::Node* parent, vel::Vec2 at, int z, float seconds, float degrees) {
    vel::Sprite* ray = createSprite(parent, "WV_ringRay.png", at, unsigned(z), 1, 1);
    ray->runAction(
        vel::Sequence::create({vel::RotateBy::create(seconds, degrees), vel::RemoveSelf::create()}));
}

// In the node's own space, ready for placing a child on its centre.
vel::Vec2 middleOf(const vel::Node* n) {
    vel::Size s = n->getContentSize();
    return {s.width / 2, s.height / 2};
}

}  // namespace

// ---- Ring view ----------------------------------------------------------------------------

void WeddingView::createRingView() {
    vel::RefPtr<vel::Layer> view = vel::Layer::create();
    addChild(view.get(), kInterludeZ);
    ringView_ = view.get();
    ringView_->setPosition(kParked);
    // Everything placed directly in this layer has z 0, so the order of these calls is what stacks
    // the dim, the background, the boxes, the panels, the frame and the done button.
    addDim(ringView_, 0);
    createSprite(ringView_, "WV_PopupBG_1.png", centre(), 0, 1, 1);
    // Both boxes lie on the same spot and stay hidden until openRingView() shows the one for its
    // mode.
    for (int mode : {1, 2}) {
        vel::Sprite* box = createSprite(ringView_, "WV_RingBox.png", kBoxAt, 0, 1, 1);
        box->setVisible(false);
        box->setOpacity(0);
        for (int part = 1; part <= 3; ++part) {
            vel::Sprite* layer = createSprite(box, ringPicture(mode, part, 1), kPartAt[part - 1], 2, 1, 1);
            // Opacity 0 means that no design has been chosen for this part yet; chooseDesign()
            // tests it. The tag is how ringPart() finds the part, even after the box has changed
            // parents.
            layer->setOpacity(0);
            layer->setTag(part);
        }
        boxes_[std::size_t(mode - 1)] = box;
    }
    for (int p = 1; p <= 3; ++p) {
        vel::Sprite* panel = createSprite(ringView_, panelPicture(1, p), kPanelAt[p - 1], 0, 1, 1);
        panel->setOpacity(0);
        // A panel's tag holds the design last chosen on it, with 0 for none.
        panel->setTag(0);
        idleSquash(panel);
        panels_[std::size_t(p - 1)] = panel;
    }
    createSprite(ringView_, "WV_PopupFrame.png", centre(), 0, 1, 1);
    done_ = createSprite(ringView_, "setting_Right.png", kDoneAt, 0, 1, 1);
}

// Prepares the shared layer for the ring named by ringMode_, which must be set before the call; a
// value other than 1 or 2 returns without moving the chain on. Both rings use the same panels and
// done button, so pictures, tags and scale left by the first ring are reset here. Only panel 1
// fades in, and the other two wait for the first choice.
void WeddingView::openRingView() {
    int mode = ringMode_;
    if (mode != 1 && mode != 2) return;
    done_->stopAllActions();
    done_->setScale(0);
    ringBox(mode)->setVisible(true);
    for (int p = 1; p <= 3; ++p) {
        vel::Sprite* panel = ringPanel(p);
        panel->setTexture(panelPicture(mode, p));
        panel->setTag(0);
        panel->setOpacity(0);
    }
    ringPanel(1)->runAction(vel::FadeIn::create(1.0f));
    runBlackCover(this, kCoverFadeOutShort, [this, mode] {
        // onActivityTouch() sends taps to this layer only when it stands at exactly (0, 0), so
        // designing cannot begin before this callback.
        ringView_->setPosition(0, 0);
        // The partner who will hold the ring holds out a hand.
        if (mode == 1)
            figures_.bride.hand->setTexture(kBrideHandHolding);
        else
            figures_.groom.hand->setTexture(kGroomHandHolding);
    });
}

bool WeddingView::touchRingView(vel::Vec2 at) {
    // The tap comes in the view's space and goes through world space into that of the layer, where
    // the button and panels are placed.
    vel::Vec2 p = ringView_->convertToNodeSpace(convertToWorldSpace(at));
    if (hits(done_, p)) {
        TapButton();
        // Outlasts the 0.4 s bounce that ends in closeRingView(), so a second tap cannot close the
        // view twice.
        busyFor(1.0f);
        done_->stopAllActions();
        done_->runAction(vel::Sequence::create({
            vel::ScaleTo::create(0.2f, 1.1f),
            vel::ScaleTo::create(0.2f, 1.0f),
            vel::CallFunc::create([this] { closeRingView(); }),
        }));
        return true;
    }
    for (int panel = 1; panel <= 3; ++panel) {
        vel::Sprite* node = ringPanel(panel);
        if (!takesTap(node, p)) continue;
        TapItem();
        FollowParticle(this, at, kTrailEnd, kTrailSeconds);
        // Run on the backdrop, the sequence both delays the choice and marks the view busy for
        // 0.45 + 0.05 = 0.5 s.
        backdrop()->runAction(vel::Sequence::create({
            vel::DelayTime::create(kTrailSeconds),
            vel::CallFunc::create([this, panel] { chooseDesign(panel); }),
            vel::DelayTime::create(0.05f),
        }));
        return true;
    }
    return false;
}

// Moves one part of the ring on to its next design and, once all three parts have one, sets the
// done button going.
void WeddingView::chooseDesign(int panel) {
    int mode = ringMode_;
    if (mode != 1 && mode != 2) return;
    // Until panel 3 can be used, a choice also brings in panels 2 and 3; this makes panel 1 the
    // starting point.
    if (!isUsable(ringPanel(3))) {
        ringPanel(2)->runAction(vel::FadeIn::create(1.0f));
        ringPanel(3)->runAction(vel::FadeIn::create(1.0f));
    }
    vel::Sprite* node = ringPanel(panel);
    // Steps through the designs in a ring: tag 0 gives 1, 4 gives 5, and 5 goes back to 1.
    int design = node->getTag() < kDesigns ? node->getTag() + 1 : 1;
    node->setTag(design);
    vel::Sprite* part = ringPart(mode, panel);
    part->setOpacity(255);
    part->setTexture(ringPicture(mode, panel, design));
    bool allChosen = true;
    for (int p = 1; p <= 3; ++p) allChosen = allChosen && ringPart(mode, p)->getOpacity() != 0;
    // The idle check keeps later choices from stacking a second wobble on the button.
    if (allChosen && isIdle(done_)) done_->runAction(doneWobble());
}

void WeddingView::closeRingView() {
    int mode = ringMode_;
    if (mode != 1 && mode != 2) return;
    vel::Sprite* box = ringBox(mode);
    // The box must leave the ring layer before that is parked, or it would vanish with it. At z 10
    // it flies above the interlude layers at z 5, and the last callback drops it to 1.
    reparentInPlace(box, this, 10);
    // Half a second of fading in, then one second of shrinking and moving. The groom's ring (mode
    // 1) goes to the bride, who will give it, and the bride's ring to the groom.
    box->runAction(vel::Sequence::create({
        vel::FadeIn::create(0.5f),
        vel::Spawn::create({
            vel::ScaleTo::create(1.0f, 0.1f),
            vel::MoveTo::create(1.0f, mode == 1 ? kByTheBride : kByTheGroom),
        }),
        vel::CallFunc::create([box] { box->setLocalZOrder(1); }),
    }));
    // As children of the box the rays shrink and travel with it; z 1 puts them below the ring
    // parts at z 2.
    addRay(box, kPartAt[0], 1, 1.0f, 90);
    addRay(box, kPartAt[0], 1, 1.0f, -90);
    // Cleared at once so that taps no longer reach the design view. The next step, started by the
    // second cover callback, may set it again for the other ring.
    ringMode_ = 0;
    runBlackCover(
        this, kCoverFadeOutLong, [this] { ringView_->setPosition(kParked); }, [this] { setAction(); });
}

// ---- Ring ceremony ------------------------------------------------------------------------

void WeddingView::createRingCeremony() {
    vel::RefPtr<vel::Layer> layer = vel::Layer::create();
    addChild(layer.get(), kInterludeZ);
    ceremony_ = layer.get();
    ceremony_->setPosition(kParked);
    addDim(ceremony_, 0);
    createSprite(ceremony_, "WV_PopupBG_2.png", centre(), 0, 1, 1);
    for (std::size_t i = 0; i < 4; ++i) {
        vel::Sprite* hand = createSprite(ceremony_, kHands[i].picture, kHands[i].at, 0, 1, 1);
        hand->setRotation(kHands[i].rotation);
        hand->setVisible(false);
        hands_[i] = hand;
    }
    createSprite(ceremony_, "WV_PopupFrame.png", centre(), 0, 1, 1);
}

void WeddingView::openRingCeremony() {
    int mode = ceremonyMode_;
    if (mode != 1 && mode != 2) return;
    const GivingRow& giving = kGiving[mode - 1];
    // Hides all four hands and puts them in their waiting places; the two that belong to this mode
    // are shown below.
    for (std::size_t i = 0; i < 4; ++i) {
        hands_[i]->setPosition(kHands[i].at + vel::Vec2{kHands[i].apart, 0});
        hands_[i]->setVisible(false);
    }
    hands_[std::size_t(giving.groomHand)]->setVisible(true);
    hands_[std::size_t(giving.brideHand)]->setVisible(true);
    // The callback runs later, but the captured reference stays valid because it refers to the
    // static kGiving table.
    runBlackCover(this, kCoverFadeOutShort, [this, &giving] {
        vel::Sprite* box = ringBox(giving.box);
        vel::Sprite* hand = hands_[std::size_t(giving.inGroomHand ? giving.groomHand : giving.brideHand)];
        reparent(box, hand, 0);
        // Actions left over from the church view are stopped before the new pose is set, so that
        // none of them can overwrite it.
        box->stopAllActions();
        box->setOpacity(0);
        box->setScale(giving.scale);
        box->setRotation(giving.rotation);
        box->setPosition(giving.at);
        // The hand that held the ring in the church is free again.
        if (giving.inGroomHand)
            figures_.groom.hand->setTexture(kGroomHandFree);
        else
            figures_.bride.hand->setTexture(kBrideHandFree);
        ceremony_->setPosition(0, 0);
    });
}

void WeddingView::touchRingCeremony(vel::Vec2 at) {
    // Must be 1 or 2 here, since it indexes kGiving; onActivityTouch() calls in only when it is
    // not 0.
    int mode = ceremonyMode_;
    const GivingRow& giving = kGiving[mode - 1];
    vel::Sprite* box = ringBox(giving.box);
    // The box is placed relative to the hand that holds it, so the tap is converted into that
    // hand's space.
    vel::Node* hand = box->getParent();
    if (!hand || !hits(box, hand->convertToNodeSpace(convertToWorldSpace(at)))) return;
    TapButton();
    hands_[std::size_t(giving.groomHand)]->runAction(vel::MoveBy::create(1.0f, {100, 0}));
    hands_[std::size_t(giving.brideHand)]->runAction(vel::MoveBy::create(1.0f, {-100, 0}));
    // From here on taps are no longer routed to the ceremony, so the hands cannot be moved a
    // second time.
    ceremonyMode_ = 0;
    // The hands meet after 1 s, the burst follows at once, and the ceremony closes after 2 s. The
    // backdrop counts as busy throughout.
    backdrop()->runAction(vel::Sequence::create({
        vel::DelayTime::create(1.0f),
        vel::CallFunc::create([this] { setParticle(this, centre(), false); }),
        vel::DelayTime::create(1.0f),
        vel::CallFunc::create([this] { closeRingCeremony(); }),
    }));
}

// The ring box is still a child of the hand, so it goes out of sight with the parked layer. The
// chain moves on from the second cover callback.
void WeddingView::closeRingCeremony() {
    ceremonyMode_ = 0;
    runBlackCover(
        this, kCoverFadeOutLong, [this] { ceremony_->setPosition(kParked); }, [this] { setAction(); });
}

// ---- Arras --------------------------------------------------------------------------------

void WeddingView::openArrasView() {
    runBlackCover(this, kCoverFadeOutShort, [this] {
        figures_.groom.hand->setTexture(kGroomHandHolding);
        figures_.bride.hand->setTexture(kBrideHandHolding);
        // The cover tag makes this dim layer block touches for its whole life.
        vel::LayerColor* dim = addDim(this, kInterludeZ, kCoverTag);
        // The next step starts after 2 + 0.5 + 1 = 3.5 s, half a second after the coins have come
        // to rest at 3 s.
        dim->runAction(vel::Sequence::create({
            vel::DelayTime::create(2.0f),
            vel::FadeOut::create(0.5f),
            vel::DelayTime::create(1.0f),
            vel::CallFunc::create([this] { setAction(); }),
            vel::RemoveSelf::create(),
        }));
        float midY = designArea().height / 2;
        coinBoy_ = createSprite(this, "WV_CoinBoy.png", {256, midY}, kInterludeZ, 0, 0);
        coinGirl_ = createSprite(this, "WV_CoinGirl.png", {512, midY}, kInterludeZ, 0, 0);
        // Each coin grows to full size, waits and moves to its owner, one second apiece, then
        // drops to z 1 beside the figures.
        for (auto [coin, to] : {std::pair{coinBoy_, kByTheGroom}, std::pair{coinGirl_, kByTheBride}}) {
            vel::Sprite* c = coin;
            c->runAction(vel::Sequence::create({
                vel::ScaleTo::create(1.0f, 1.0f),
                vel::DelayTime::create(1.0f),
                vel::MoveTo::create(1.0f, to),
                vel::CallFunc::create([c] { c->setLocalZOrder(1); }),
            }));
        }
        // Two rays per coin, clockwise on one coin and the other way on the other, gone after 2 s,
        // just as the coins set off.
        for (int twice = 0; twice < 2; ++twice) {
            addRay(coinBoy_, middleOf(coinBoy_), -1, 2.0f, 90);
            addRay(coinGirl_, middleOf(coinGirl_), -1, 2.0f, -90);
        }
    });
}

}  // namespace game
