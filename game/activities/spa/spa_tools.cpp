// What each spa tool does when picked up and while it is carried over the face, and the
// shower's drops.
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "game/activities/spa/spa_view.h"
#include "game/kit/node_state.h"
#include "game/kit/scene_helpers.h"

namespace game {
namespace {

using spa::Part;

// Passed to makeBusy whenever a tool finishes its work or a single patch or slice goes on.
constexpr float kToolBusy = 0.5f;
// Outlasts the pair's slide, which is 1 s of rest and 1 s of falling, and the 0.4 s in which the
// panel pieces fade back: 2.4 s in all.
constexpr float kPairBusy = 2.5f;
constexpr float kRubNear = 50;
constexpr float kTipNear = 20;
// Dust and dots start at 255 and lose 20 for each point wiped. Ten points leave 55; the eleventh
// would leave 35, which is under kSoilGone, so the soil goes to 0 with seven of the 18 points
// still to wipe.
constexpr int kSoilPerPoint = 20;
constexpr int kSoilGone = 50;
constexpr int kDropsPerFrame = 3;
// Slack for comparing summed frame times, so that rounding does not hold a drop in its stage for
// one more frame.
constexpr float kEps = 1e-4f;
constexpr float kLongestFlight = 0.6f;
constexpr float kSplashSeconds = 0.3f;
const vel::Vec2 kMaskBrush{2, 2};
const vel::Vec2 kGlowBrush{1.5f, 1.0f};
// Both tips are in the tool picture's own coordinates and go through carriedPoint before they are
// compared with anything on the face.
const vel::Vec2 kPimpleTip{5, 194};
const vel::Vec2 kPluckerTip{7, 60};

// One mask step: the mask, its shower and towel, the icon showing the mask, the face layer
// they work on and the soil the towel wipes away.
struct MaskStep {
    // The first three index the panel tools, the last the panel icons.
    int mask, shower, towel, icon;
    Part layer;
    // Null when the towel has no soil to wipe, as in the facewash step.
    const Part* soil;
    uint8_t towelDone;  // the towel's opacity once the step is finished
};
// Named constants give the table below addresses to point at, which lets a null pointer stand for
// no soil.
constexpr Part kDust = Part::Dust, kDots = Part::Dots;
// Indexed by ToolRule::maskStep, so the rows must keep the order of the mask steps.
const MaskStep kMaskSteps[] = {
    {0, 1, 2, 0, Part::Charcoal, &kDust, kDimmed},
    {3, 4, 5, 1, Part::Pink, &kDots, 105},
    {13, 14, 15, 4, Part::Facewash, nullptr, kDimmed},
};

float between(float lo, float hi) { return lo + (hi - lo) * float(vel::randomFraction()); }

// A parabola that is 0 at both ends of each whole unit of t and reaches height half-way. With a
// height of 20, t = 0.25 gives 20 * 4 * 0.25 * 0.75 = 15.
float hop(float t, float height) {
    float frac = std::fmod(t, 1.f);
    return height * 4.f * frac * (1.f - frac);
}

// Rests 1 s, then falls and fades for 1 s. The move home comes last, when the picture is already
// invisible, so the jump is not seen and the piece is back where dragPair measures its distance.
vel::RefPtr<vel::FiniteTimeAction> slideOff(vel::Vec2 home, float drop, std::function<void()> then) {
    return vel::Sequence::create({
        vel::DelayTime::create(1.0f),
        vel::Spawn::create({vel::MoveBy::create(1.0f, {0, -drop}), vel::FadeTo::create(1.0f, 0)}),
        vel::CallFunc::create(std::move(then)),
        vel::Place::create(home),
    });
}

}  // namespace

// The fixed part of a tool's behaviour; tools of one kind share their code and differ in these
// values.
struct SpaView::ToolRule {
    Kind kind;
    const char* held;  // null: the cucumber picture of the tool's tag
    // Row of kMaskSteps, or -1 for a tool that belongs to no mask step; such a tool must not reach
    // code that indexes the table.
    int maskStep = -1;
    // Set for masks, towels and the glow, the kinds whose drag calls rubSound.
    const char* rub = nullptr;
    float rubPause = 0;
};

// The rows follow kPanelTools one for one, and the index is not checked, so kNoTool must not be
// passed in.
const SpaView::ToolRule& SpaView::rule(int tool) {
    static const ToolRule kRules[spa::kTools] = {
        {Kind::Mask, "Spa_Hand_Use.png", 0, "rubSound_1.mp3", 0.7f},
        {Kind::Shower, "Spa_Shower_Use.png", 0},
        {Kind::Towel, "Spa_Towel_Use.png", 0, "towel RUB.mp3", 0.75f},
        {Kind::Mask, "Spa_Hand_Use.png", 1, "rubSound_2.mp3", 0.8f},
        {Kind::Shower, "Spa_Shower_Use.png", 1},
        {Kind::Towel, "Spa_Towel_Use.png", 1, "towel RUB.mp3", 0.75f},
        {Kind::PimpleRemover, "Spa_PimpleRemover_Use.png"},
        {Kind::Plucker, "Spa_Pluker_Use_1.png"},
        {Kind::Patch, "Girl_Eye_Dark_Part_Remover.png"},
        {Kind::Patch, "Girl_Eye_Dark_Part_Remover.png"},
        {Kind::Cucumber, nullptr},
        {Kind::Cucumber, nullptr},
        {Kind::Steamer, "Spa_Steamer_Use.png"},
        {Kind::Mask, "Spa_Hand_Use.png", 2, "rubSound_3.mp3", 0.5f},
        {Kind::Shower, "Spa_Shower_Use.png", 2},
        {Kind::Towel, "Spa_Towel_Use.png", 2, "towel RUB.mp3", 0.75f},
        {Kind::Glow, "Spa_FaceGlow_Use.png", -1, "rubSound_1.mp3", 0.7f},
    };
    return kRules[tool];
}

// --- Pick-up ---------------------------------------------------------------------------

void SpaView::toolPickedUp(int tool) {
    // Prepares the face for the tool before the first drag. Opacity tells a fresh start from a
    // second pick-up, so work left half-way is carried on instead of being covered by a new
    // snapshot.
    const ToolRule& r = rule(tool);
    if (r.held) {
        heldTool_->setTexture(r.held);
    } else {
        // The panel slice's tag picks the picture: tag 3 gives Spa_Vegetable_3.png.
        heldTool_->setTexture("Spa_Vegetable_" + std::to_string(panelTools_[std::size_t(tool)]->getTag()) +
                              ".png");
    }
    const MaskStep* step = r.maskStep >= 0 ? &kMaskSteps[r.maskStep] : nullptr;
    switch (r.kind) {
        case Kind::Mask:
            // One above the paint surface, so this layer is drawn over the snapshot and the brush
            // does not touch it.
            reorderChild(part(Part::Makeup5), spa::kRaisedMakeupZ);
            // A mask already on (lifted half-way) goes on where it was left.
            if (part(step->layer)->getOpacity() == 0) {
                // The surface has to be reset while the mask is still hidden. The mask then shows
                // beneath a picture of the bare face and appears where the brush erases it.
                reSetDraw();
                part(step->layer)->setOpacity(255);
            }
            break;
        case Kind::Shower:
            // The reverse of putting the mask on: the surface is reset with the mask showing, then
            // the real mask is hidden, so erasing uncovers washed skin. On a second pick-up the
            // mask is already at 0 and the half-washed surface is kept.
            if (part(step->layer)->getOpacity() == 255) {
                reSetDraw();
                part(step->layer)->setOpacity(0);
            }
            fillDropPool();
            showering_ = true;
            stopEyeBlink(true);
            startLoop("shower.mp3");
            break;
        case Kind::Plucker:
            stopEyeBlink(true);
            break;
        case Kind::Cucumber:
            // Eyes may already be shut by the other slice or by the steamer, in which case they
            // are left alone.
            if (!eyesClosed()) stopEyeBlink(true);
            break;
        case Kind::Steamer:
            if (!eyesClosed()) stopEyeBlink(true);
            steamParticle_->resetSystem();
            startLoop("steam machine.mp3");
            break;
        case Kind::Glow: {
            reorderChild(part(Part::Makeup5), spa::kRaisedMakeupZ);
            vel::Sprite* glow = part(Part::FaceGlow);
            // Still fading from an early lift: finish that first, or the glow would stay
            // half-shown under a snapshot that the fade's end then clears.
            if (!isIdle(glow)) {
                glow->stopAllActions();
                glow->setOpacity(0);
                paintSurface_.clear();
            }
            if (glow->getOpacity() == 0) {
                reSetDraw();
                glow->setOpacity(255);
            }
            // Coverage for the glow starts over at each pick-up, unlike a mask's, which carries on
            // from the points already covered.
            checkState_.fill(kDry);
            break;
        }
        case Kind::Towel:
        case Kind::PimpleRemover:
        case Kind::Patch:
            break;
    }
}

// --- Drag -------------------------------------------------------------------------------

void SpaView::toolDragged(int tool, vel::Touch* touch) {
    // Runs for each move of the carrying finger. A tool's work is therefore found finished during
    // a drag, and the finishing code takes the tool out of the hand while the finger is still
    // down.
    const ToolRule& r = rule(tool);
    switch (r.kind) {
        case Kind::Mask:
            drawTexture(touch, spa::kLift, kMaskBrush);
            rubSound(r);
            if (cover(50)) finishMask(r.maskStep);
            break;
        case Kind::Shower:
            dragShower(r.maskStep);
            break;
        case Kind::Towel:
            rubSound(r);
            dragTowel(r.maskStep);
            break;
        case Kind::PimpleRemover:
            dragPimpleRemover();
            break;
        case Kind::Plucker:
            dragPlucker();
            break;
        case Kind::Patch:
            dragPair(tool, Part::Patch, 40, "EyeBlackRemover.mp3");
            break;
        case Kind::Cucumber:
            dragPair(tool, Part::Cucumber, 50, "CucumberPut.mp3");
            break;
        case Kind::Steamer:
            dragSteamer();
            break;
        case Kind::Glow:
            dragGlow(touch);
            break;
    }
}

// Plays the rub sound near a check point, at most once a pause. The pause is a delay action run on
// the held tool itself, so the idle test at the top fails until it ends.
void SpaView::rubSound(const ToolRule& r) {
    if (!isIdle(heldTool_)) return;
    for (vel::Vec2 at : spa::kCheckPointsAt) {
        if (at.distance(heldTool_->getPosition()) < kRubNear) {
            playSFX(r.rub);
            heldTool_->runAction(vel::DelayTime::create(r.rubPause));
            return;
        }
    }
}

// Marks the points within radius of the held tool and tells whether the whole face is now covered.
// Marks stay between calls, so the points can be reached in any order and over several strokes.
bool SpaView::cover(float radius) {
    for (std::size_t i = 0; i < checkState_.size(); ++i) {
        if (spa::kCheckPointsAt[i].distance(heldTool_->getPosition()) < radius) checkState_[i] = kCovered;
    }
    return allCheckPoints(kCovered);
}

bool SpaView::allCheckPoints(int state) const {
    for (int s : checkState_)
        if (s != state) return false;
    return true;
}

// Goes through world space, so the held picture's anchor, scale and rotation are taken into
// account.
vel::Vec2 SpaView::carriedPoint(vel::Vec2 own) const {
    return convertToNodeSpace(heldTool_->convertToWorldSpace(own));
}

void SpaView::finishMask(int s) {
    const MaskStep& step = kMaskSteps[s];
    playSFX("");
    setParticle(this, spa::kBurstAt, false);
    // The mask below is at full opacity, so dropping what is left of the snapshot fills the gaps
    // between strokes at once.
    paintSurface_.clear();
    makeBusy(kToolBusy);
    // The callback keeps its own copy of the step. Dimming the mask and making the shower usable
    // is what leads the player on to the next tool.
    returnTool([this, step] {
        panelIcons_[std::size_t(step.icon)]->setOpacity(kDimmed);
        panelTools_[std::size_t(step.mask)]->setOpacity(kDimmed);
        panelTools_[std::size_t(step.shower)]->setOpacity(kUsable);
    });
}

void SpaView::dragShower(int s) {
    // The drag itself wets nothing; points turn wet as drops land. Finishing waits for the first
    // finger move after the last point is wet.
    if (!allCheckPoints(kWet)) return;
    const MaskStep& step = kMaskSteps[s];
    playSFX("");
    loop_ = 0;
    // Stops new drops only; those in the air go on falling in update.
    showering_ = false;
    startEyeBlinkFromStop();
    setParticle(this, spa::kBurstAt, false);
    paintSurface_.clear();
    makeBusy(kToolBusy);
    returnTool([this, step] {
        panelTools_[std::size_t(step.shower)]->setOpacity(kDimmed);
        panelTools_[std::size_t(step.towel)]->setOpacity(kUsable);
    });
}

void SpaView::dragTowel(int s) {
    const MaskStep& step = kMaskSteps[s];
    vel::Sprite* soil = step.soil ? part(*step.soil) : nullptr;
    for (std::size_t i = 0; i < checkState_.size(); ++i) {
        // Covered and wet points are both wiped, and a dry one is skipped so that it takes soil
        // away just once.
        if (checkState_[i] == kDry || spa::kCheckPointsAt[i].distance(heldTool_->getPosition()) >= kRubNear)
            continue;
        checkPoints_[i]->setTag(1);
        checkPoints_[i]->setVisible(false);
        checkState_[i] = kDry;
        if (soil && soil->getOpacity() != 0) {
            int left = soil->getOpacity() - kSoilPerPoint;
            soil->setOpacity(uint8_t(left < kSoilGone ? 0 : left));
        }
    }
    if (!allCheckPoints(kDry)) return;
    playSFX("");
    setParticle(this, spa::kBurstAt, false);
    makeBusy(kToolBusy);
    returnTool([this, step] {
        panelIcons_[std::size_t(step.icon)]->setOpacity(kUsable);
        panelTools_[std::size_t(step.mask)]->setOpacity(kUsable);
        panelTools_[std::size_t(step.towel)]->setOpacity(step.towelDone);
        dropDone({step.mask, step.shower, step.towel});
    });
}

void SpaView::dropDone(std::initializer_list<int> flags) {
    for (int f : flags) setDone(f);
}

void SpaView::dragPimpleRemover() {
    // The shake after a pop keeps the held tool from being idle for 0.6 s, during which nothing
    // more is popped. The done flag stops a finished remover from finishing again.
    if (!isIdle(heldTool_) || doneFlags()[6]) return;
    const vel::Vec2 tip = carriedPoint(kPimpleTip);
    bool left = false;
    for (const auto& pimple : pimples_) {
        if (!isUsable(pimple)) continue;
        // A pimple out of reach only notes that work is left. The loop goes on, so one pass can
        // pop several, and the pass that pops the last one also finishes the tool.
        if (pimple->getPosition().distance(tip) >= kTipNear) {
            left = true;
            continue;
        }
        vel::Sprite* dirt =
            createSprite(this, "Spa_PimplePopDirt.png", pimple->getPosition(), spa::kPopDirtZ, 0, 0);
        dirt->setAnchorPoint({0, 0.8f});
        dirt->runAction(vel::Sequence::create({
            vel::Spawn::create({vel::ScaleTo::create(1.0f, 1.0f), vel::FadeOut::create(1.0f)}),
            vel::RemoveSelf::create(),
        }));
        playSound("PimpleRemove.mp3");
        // Opacity doubles as the pimple's state: this value takes it out of the isUsable test
        // while its own animation is still running.
        pimple->setOpacity(kUsedUp);
        pimple->runAction(vel::Sequence::create({
            vel::ScaleTo::create(0.3f, 0.5f),
            vel::Spawn::create({vel::ScaleTo::create(0.3f, 1.5f), vel::FadeTo::create(0.3f, 0)}),
        }));
        // The three moves add up to nothing, so the shake leaves the tool where it was.
        heldTool_->runAction(vel::Sequence::create({
            vel::MoveBy::create(0.15f, {-10, 10}),
            vel::MoveBy::create(0.3f, {20, -20}),
            vel::MoveBy::create(0.15f, {-10, 10}),
        }));
    }
    if (left) return;
    setDone(6);
    setParticle(this, spa::kBurstAt, false);
    makeBusy(kToolBusy);
    returnTool([this] { panelTools_[6]->setOpacity(kUsable); });
}

// Works like the pimple remover, with a shorter hold: two pictures of 0.1 s each keep the tweezers
// from being idle for 0.2 s.
void SpaView::dragPlucker() {
    if (!isIdle(heldTool_) || doneFlags()[7]) return;
    const vel::Vec2 tip = carriedPoint(kPluckerTip);
    bool left = false;
    for (const auto& hair : hairs_) {
        if (!isUsable(hair)) continue;
        if (hair->getPosition().distance(tip) >= kTipNear) {
            left = true;
            continue;
        }
        playSound("plucker hair pick.mp3");
        hair->setOpacity(kUsedUp);
        reorderChild(hair.get(), spa::kPluckedHairZ);
        // The lowest random bit chooses which way the hair spins as it falls 200 to 300 units.
        const float turn = (vel::random32() & 1u) ? 360.f : -360.f;
        hair->runAction(vel::Sequence::create({
            vel::ScaleTo::create(0.1f, 1.1f),
            vel::Spawn::create({
                vel::ScaleTo::create(1.0f, 0.8f),
                vel::FadeTo::create(1.0f, 0),
                vel::RotateBy::create(1.0f, turn),
                vel::MoveBy::create(1.0f, {0, -between(200, 300)}),
            }),
        }));
        heldTool_->runAction(vel::Animate::create({"Spa_Pluker_Use_2.png", "Spa_Pluker_Use_1.png"}, 0.1f));
    }
    if (left) return;
    setDone(7);
    setParticle(this, spa::kBurstAt, false);
    startEyeBlinkFromStop();
    makeBusy(kToolBusy);
    returnTool([this] { panelTools_[7]->setOpacity(kUsable); });
}

// Either piece of the pair fits either place, since only the distance to a place still empty
// counts. The tool's number serves just to tell patches from cucumbers once both are on.
void SpaView::dragPair(int tool, Part layer, float radius, const char* sound) {
    for (int i : {0, 1}) {
        vel::Sprite* on = part(layer, i);
        if (on->getOpacity() != 0 || on->getPosition().distance(heldTool_->getPosition()) >= radius) continue;
        playSound(sound);
        on->setScale(1.1f);
        on->setOpacity(255);
        on->runAction(vel::ScaleTo::create(0.2f, 1.0f));
        makeBusy(kToolBusy);
        // Used up: the panel piece stays hidden until the pair has done its work.
        selectedTool_ = kNoTool;
        // Lets go of the finger, so the piece now on the face is no longer carried by it.
        carryingTouch_ = -1;
        heldTool_->stopAllActions();
        heldTool_->setPosition(spa::kParked);
        break;
    }
    if (part(layer, 0)->getOpacity() == 255 && part(layer, 1)->getOpacity() == 255) pairOn(tool);
}

void SpaView::pairOn(int tool) {
    const bool patches = rule(tool).kind == Kind::Patch;
    const Part layer = patches ? Part::Patch : Part::Cucumber;
    const int first = patches ? 8 : 10;
    if (patches) {
        // Hidden while the patches still cover them, so the skin is already clear when the patches
        // slide away.
        part(Part::DarkCircle, 0)->setOpacity(0);
        part(Part::DarkCircle, 1)->setOpacity(0);
    }
    makeBusy(kPairBusy);
    dropDone({first, first + 1});
    setParticle(this, spa::kBurstAt, false);
    for (int i : {0, 1}) {
        vel::Sprite* on = part(layer, i);
        // The piece's position is read before it starts to move and serves as the home it is put
        // back to. Slices fall 800 units and patches 200.
        on->runAction(slideOff(on->getPosition(), patches ? 200.f : 800.f, [this, patches, first] {
            if (!patches) startEyeBlinkFromStop();
            for (int t : {first, first + 1})
                panelTools_[std::size_t(t)]->runAction(vel::FadeIn::create(0.4f));
        }));
    }
}

void SpaView::dragSteamer() {
    steamParticle_->setPosition(heldTool_->getPosition());
    // A wider reach than the 50 of masks and glow, so fewer passes steam the whole face.
    if (!cover(70)) return;
    playSFX("");
    loop_ = 0;
    setDone(12);
    // With a cucumber on, the eyes stay shut, and they open when the pair has slid off.
    if (!cucumberOn()) startEyeBlinkFromStop();
    steamParticle_->stopSystem();
    // The facewash comes next and uses the same states; left covered, they would finish that mask
    // at its first touch.
    checkState_.fill(kDry);
    setParticle(this, spa::kBurstAt, false);
    makeBusy(kToolBusy);
    returnTool([this] { panelTools_[12]->setOpacity(kUsable); });
}

void SpaView::dragGlow(vel::Touch* touch) {
    drawTexture(touch, spa::kLift, kGlowBrush);
    rubSound(rule(16));
    if (!cover(50)) return;
    playSFX("");
    setDone(16);
    paintSurface_.clear();
    setParticle(this, spa::kBurstAt, false);
    // The glow is fully uncovered by now and fades within the busy time, ending at 0, which the
    // next pick-up takes as a fresh start.
    part(Part::FaceGlow)->runAction(vel::FadeTo::create(0.45f, 0));
    makeBusy(kToolBusy);
    returnTool([this] { panelTools_[16]->setOpacity(kUsable); });
}

// --- Shower drops: pooled, moved here frame by frame so that showering allocates nothing --

void SpaView::update(float dt) {
    // Drops in flight move before new ones are made, so a new drop is first drawn at its nozzle.
    // This runs on after the shower stops, until the last drop has been released.
    for (Drop& d : drops_)
        if (d.live) stepDrop(d, dt);
    if (!showering_) return;
    for (int i = 0; i < kDropsPerFrame; ++i) emitDrop();
}

void SpaView::fillDropPool() {
    // As many as can be in the air at once: three a frame over the longest fall and splash.
    const std::size_t most =
        std::size_t(kDropsPerFrame * std::ceil((kLongestFlight + kSplashSeconds) * 60.0f + 1));
    // A drop lives at most 0.9 s, about 54 frames at 60 a second; with one frame to spare and
    // three drops a frame that is some 165 sprites. Later pick-ups find the pool full and add
    // nothing.
    drops_.reserve(most);
    while (drops_.size() < most) {
        vel::RefPtr<vel::Sprite> s = vel::Sprite::createWithTexture(dropBatch_->getTexture());
        s->setAnchorPoint({0.5f, 1.0f});
        s->setVisible(false);
        addChild(s.get(), spa::kHeldToolZ + 1);
        drops_.push_back({});
        // A plain pointer: the view owns the sprite as its child, so it must stay a child as long
        // as the pool refers to it.
        drops_.back().sprite = s.get();
    }
}

void SpaView::emitDrop() {
    Drop* drop = nullptr;
    for (Drop& d : drops_) {
        if (!d.live) {
            drop = &d;
            break;
        }
    }
    // With no free drop this one is left out, so the pool does not grow during a shower.
    if (!drop) return;
    const vel::Vec2 nozzle = spa::kShowerNozzles[vel::random32() % spa::kNozzles];
    Drop& d = *drop;
    d.start = carriedPoint(nozzle);
    d.flight = between(0.3f, kLongestFlight);
    // Both parts are negative: the drop travels 80 to 150 units left and 130 to 200 down from its
    // nozzle.
    d.jump = {-between(80, 150), -between(130, 200)};
    d.height = between(10, 30);
    d.scaleAtLanding = between(0.5f, 0.75f);
    d.splashScale = between(1.5f, 2.0f);
    d.t = 0;
    d.live = true;
    d.splashed = false;
    ++liveDrops_;
    d.sprite->setVisible(true);
    d.sprite->setPosition(d.start);
    d.sprite->setScale(0.1f);
    d.sprite->setRotation(50);
    d.sprite->setOpacity(255);
}

// Position and look are worked out from the drop's age, not added up frame by frame. With a flight
// of 0.5 s, a jump of (-100, -160) and a height of 20, an age of 0.25 s puts it at (-50, -60) from
// its start, turned 25 degrees, at opacity 178.
void SpaView::stepDrop(Drop& d, float dt) {
    d.t += dt;
    vel::Sprite* s = d.sprite;
    // Flight: a hop down and away from the nozzle, turning upright and growing.
    const float u = std::min(d.t / d.flight, 1.0f);
    s->setPosition(d.start + vel::Vec2{d.jump.x * u, d.jump.y * u + (u < 1 ? hop(u, d.height) : 0)});
    if (d.t < d.flight - kEps) {
        s->setRotation(50 * (1 - u));
        s->setScale(0.1f + (d.scaleAtLanding - 0.1f) * u);
        s->setOpacity(uint8_t(std::lround(255 - 155 * u)));
        return;
    }
    s->setRotation(0);
    // Splash: swells and vanishes in 0.1 s, then erases where it landed.
    const float v = std::min((d.t - d.flight) / 0.1f, 1.0f);
    s->setScale(d.scaleAtLanding + (d.splashScale - d.scaleAtLanding) * v);
    // Starts at 100, the opacity at which the flight ends, so landing shows no flicker.
    s->setOpacity(uint8_t(std::lround(100 * (1 - v))));
    if (d.t < d.flight + 0.1f - kEps) return;
    // Erases once a drop. A long frame that skips past the whole splash still gets here before the
    // release below.
    if (!d.splashed) {
        d.splashed = true;
        WaterDraw(s->getPosition());
    }
    // The drop is invisible from 0.1 s after landing but is held until 0.3 s, the time the pool's
    // size allows for.
    if (d.t >= d.flight + kSplashSeconds - kEps) releaseDrop(d);
}

// Hides the sprite without removing it, ready for emitDrop. Call it for live drops only, or
// liveDrops_ no longer matches the pool.
void SpaView::releaseDrop(Drop& d) {
    d.live = false;
    d.sprite->setVisible(false);
    --liveDrops_;
}

// Takes drops out of the air at once; those that have not landed erase nothing.
void SpaView::clearDrops() {
    for (Drop& d : drops_)
        if (d.live) releaseDrop(d);
}

}  // namespace game
