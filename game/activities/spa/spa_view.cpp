/*
 * Builds the spa scene and runs its bottom panel: paging through the steps, picking a tool up,
 * carrying it with one finger and flying it back. buildContent has to run before startState,
 * because setPanel works on the sprites it creates. A press goes from onActivityTouch to pickUp,
 * drags pass through onTouchesMoved to toolDragged, and the lift ends in putBack. selectedTool_
 * and carryingTouch_ tie these together: returnTool clears both, and while a tool is held the
 * moves and lifts of other fingers are dropped. Tools, icons and check points are addressed by
 * index, so their lists must keep the order of the layout tables.
 */
#include "game/activities/spa/spa_view.h"

#include <utility>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/random.h"
#include "game/globals/globals.h"
#include "game/kit/item_panel.h"
#include "game/kit/node_state.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace game {
namespace {

using spa::Part;

const FrameParams kFrame{
    .activity = "SpaView",
    .backdrop = spa::kBackground,
    .stepCount = spa::kTools,
};

constexpr float kStepBusy = 1.0f;
// Slightly longer than kReturnSeconds, so the scene still counts as busy when the 0.45 s flight
// home ends.
constexpr float kReturnBusy = 0.5f;
constexpr float kHintBusy = 1.0f;
constexpr float kReturnSeconds = 0.45f;
constexpr float kPopSeconds = 0.5f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kGlowFade = 0.45f;
const vel::Vec2 kCucumberPanelScale{0.5f, 0.4f};

// The spa's figure in the bride's terms: its own pictures throughout, the eyes as the layers
// that follow the finger (always the spa's picture, whatever look is stored).
std::array<FigureRow, spa::kFigureRows> brideRows() {
    std::array<FigureRow, spa::kFigureRows> rows{};
    bool firstEye = true;
    // Rows keep their index from spa::kFigure; createCharacter and part() rely on that to find the
    // sprite of a table row.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const spa::FigureRow& r = spa::kFigure[i];
        FigureRow& b = rows[i];
        b.picture = r.picture;
        b.at = r.at;
        b.z = r.z;
        b.flippedX = r.flippedX;
        if (r.part == Part::Eye) {
            // The first eye row in the table becomes Layer and any later one SecondLayer, so
            // swapping the eye rows swaps their roles.
            b.kind = firstEye ? RowKind::Layer : RowKind::SecondLayer;
            b.look = Look::Makeup;
            b.k = 4;
            b.format = r.picture;
            firstEye = false;
        }
    }
    return rows;
}

// Has to stay above kSpaFigure, which is built from it: objects in one source file are initialised
// in the order they are declared.
const std::array<FigureRow, spa::kFigureRows> kBrideRows = brideRows();
const FigureVariant kSpaFigure{kBrideRows, true, kEyeFollowScene};

float between(float lo, float hi) { return lo + (hi - lo) * float(vel::randomFraction()); }

// The idle drip of a check point, its ranges drawn once.
vel::RefPtr<vel::Action> idleDrip(vel::Vec2 at) {
    // These are drawn outside the action, so one drop repeats the same rhythm for good while
    // different drops fall out of step with each other.
    const float grow = between(0.5f, 1.0f), fall = between(0.5f, 1.0f), fade = between(0.5f, 1.0f);
    return vel::RepeatForever::create(vel::Sequence::create({
        vel::Place::create(at),
        vel::DelayTime::create(between(1.0f, 2.0f)),
        vel::Spawn::create({vel::ScaleTo::create(grow, between(0.3f, 0.5f)), vel::FadeTo::create(grow, 255)}),
        vel::Spawn::create({vel::MoveBy::create(fall, {0, -between(10, 30)}), vel::FadeTo::create(fade, 0)}),
    }));
}

}  // namespace

// Reads the same figure description that createCharacter builds from, so the list of pictures
// cannot drift from what is shown.
void SpaView::choicePictures(std::vector<std::string>& into) { figurePictures(kSpaFigure, into); }

vel::RefPtr<vel::Scene> SpaView::createScene() { return activityScene<SpaView>(); }

SpaView::SpaView() : ActivityFrame(kFrame) {}

SpaView::~SpaView() = default;

void SpaView::buildContent() {
    createCharacter();
    paintSurface_.create(this, designArea(), spa::kPaintSurfaceZ);
    createCheckPoints();
    // Only a texture holder for the shower drops.
    vel::RefPtr<vel::SpriteBatchNode> batch =
        vel::SpriteBatchNode::create(spa::kCheckPointPicture, spa::kDropBatchCapacity);
    addChild(batch.get());
    dropBatch_ = batch.get();
    createPanel();
}

void SpaView::createCharacter() {
    figure_ = buildFigure(this, kSpaFigure);
    int hair = 0;
    for (std::size_t i = 0; i < spa::kFigure.size(); ++i) {
        const spa::FigureRow& row = spa::kFigure[i];
        vel::Sprite* s = static_cast<vel::Sprite*>(figure_.row(i));
        s->setOpacity(row.opacity);
        if (row.part == Part::Hair) {
            // Each further hair is turned by one more kHairTurn: the first stays at 0, the third
            // gets twice the turn.
            s->setRotation(spa::kHairTurn * float(hair++));
            hairs_.emplace_back(s);
        } else if (row.part == Part::Pimple) {
            pimples_.emplace_back(s);
        } else if (row.part == Part::EyeLid) {
            s->setTag(1);
        }
    }
    // The eyes' homes are where they were built; the lid blinks from the start.
    blink_.attach(part(Part::EyeLid), part(Part::Makeup5));
    startEyeBlink();
}

// Finds the index-th sprite of a kind, counted from 0 in table order. The index drops only on rows
// that match, because && skips the decrement otherwise: part(Part::Cucumber, 1) passes the first
// cucumber row and returns the second. With too few matches the result is null, and callers here
// use it unchecked, so the table must hold the parts they ask for.
vel::Sprite* SpaView::part(Part which, int index) const {
    for (std::size_t i = 0; i < spa::kFigure.size(); ++i) {
        if (spa::kFigure[i].part == which && index-- == 0) return static_cast<vel::Sprite*>(figure_.row(i));
    }
    return nullptr;
}

void SpaView::createCheckPoints() {
    for (vel::Vec2 at : spa::kCheckPointsAt) {
        vel::Sprite* drop = createSprite(this, spa::kCheckPointPicture, at, spa::kCheckPointZ, 0, 0);
        // Anchored at the top middle, so the drop hangs from its point and grows downwards.
        drop->setAnchorPoint({0.5f, 1.0f});
        drop->setOpacity(0);
        drop->setVisible(false);
        drop->runAction(idleDrip(at));
        checkPoints_.emplace_back(drop);
    }
    // Only the states are set here; the splash counts in the tags start at 1 through
    // resetCheckPoints, which setPanel calls.
    checkState_.fill(kDry);
}

void SpaView::createPanel() {
    const vel::Size area = designArea();
    bottomPanel_ = createSprite(this, spa::kBottomPanel, {area.width / 2, 0}, 0, 1, 1);
    bottomPanel_->setAnchorPoint({0.5f, 0.0f});
    // Arrows, tools and icons are placed relative to the panel's height, so raising the panel here
    // carries them along.
    const float yp = bottomPanel_->getPositionY();
    leftArrow_ = createSprite(this, spa::kArrowPicture, spa::kLeftArrowAt + vel::Vec2{0, yp}, 0, 1, 1);
    leftArrow_->setFlippedX(true);
    leftArrow_->setOpacity(kDimmed);
    rightArrow_ =
        createSprite(this, spa::kArrowPicture, spa::kRightArrowAt.here() + vel::Vec2{0, yp}, 0, 1, 1);
    for (const spa::ToolRow& row : spa::kPanelTools) {
        vel::Sprite* tool = createSprite(this, row.picture, row.at + vel::Vec2{0, yp}, 1, 1, 1);
        tool->setVisible(!row.hidden);
        // The position in this list is the tool number used by selectedTool_, the step table and
        // the literal numbers such as 10, 11, 12 and 16 below.
        panelTools_.emplace_back(tool);
    }
    for (const spa::IconRow& row : spa::kPanelIcons) {
        vel::Sprite* icon = createSprite(this, row.picture, row.at + vel::Vec2{0, yp}, 0, 1, 1);
        icon->setTag(row.tag);
        panelIcons_.emplace_back(icon);
    }
    vel::RefPtr<vel::Sprite> held = vel::Sprite::create();
    addChild(held.get(), spa::kHeldToolZ);
    held->setPosition(spa::kParked);
    heldTool_ = held.get();
    vel::RefPtr<vel::ParticleSystem> steam = vel::ParticleSystem::create(spa::kSteamDefinition);
    addChild(steam.get(), spa::kHeldToolZ);
    steam->setRotation(spa::kSteamRotation);
    steam->stopSystem();
    steamParticle_ = steam.get();
}

void SpaView::startState() {
    // Cleared before the first setPanel, since a leftover tool number would make onActivityTouch
    // ignore the panel.
    selectedTool_ = kNoTool;
    panelStep_ = 1;
    setPanel();
    scheduleUpdate();
}

void SpaView::popIn(vel::Node* item) { item->runAction(panelItemGrowIn()); }

// Wipes the face and panel back to a neutral state first, then shows only what the step table
// lists for panelStep_. Runs on arrow taps at either end as well, so tapping there restarts the
// same step.
void SpaView::setPanel() {
    reorderChild(part(Part::Makeup5), 0);
    makeBusy(kStepBusy);
    resetCheckPoints();
    if (eyesClosed()) startEyeBlinkFromStop();
    paintSurface_.clear();
    // Drops still falling belong to the step that is gone.
    clearDrops();
    for (Part p : {Part::Charcoal, Part::Pink, Part::Facewash, Part::FaceGlow}) part(p)->setOpacity(0);
    for (int i : {0, 1}) {
        part(Part::Patch, i)->setOpacity(0);
        part(Part::Cucumber, i)->setOpacity(0);
    }
    // Hides the whole panel by scale and leaves opacity alone, so a tool's opacity can carry over
    // from one step to the next.
    for (auto& tool : panelTools_) tool->setScale(0);
    for (auto& icon : panelIcons_) icon->setScale(0);

    // panelStep_ counts from 1 and the table from 0, so step 1 reads row 0.
    const spa::StepRow& step = spa::kStepTable[std::size_t(panelStep_ - 1)];
    for (int i = 0; i < step.count; ++i) {
        const spa::StepTool& t = step.tools[std::size_t(i)];
        vel::Sprite* tool = panelTools_[std::size_t(t.tool)].get();
        // kKept means the tool shows with whatever opacity it already had.
        if (t.opacity != spa::kKept) tool->setOpacity(uint8_t(t.opacity));
        // The two cucumber tools grow to their own uneven scale, 0.5 by 0.4, so they cannot share
        // the common pop-in.
        if (step.cucumbers && (t.tool == 10 || t.tool == 11)) {
            tool->runAction(vel::EaseElasticInOut::create(
                vel::ScaleTo::create(kPopSeconds, kCucumberPanelScale.x, kCucumberPanelScale.y),
                kElasticPeriod));
        } else {
            popIn(tool);
        }
    }
    vel::Sprite* icon = panelIcons_[std::size_t(step.icon)].get();
    if (step.iconOpacity != spa::kKept) icon->setOpacity(uint8_t(step.iconOpacity));
    popIn(icon);
    if (step.cucumbers) {
        // One slice picture for the panel and the face, drawn anew each time.
        const int n = int(vel::random32() % 3u) + 1;
        // n runs from 1 to 3: a random value of 5 leaves 2, giving Spa_Vegetable_3.png. The tag
        // set below keeps the chosen number on both tools.
        const std::string picture = "Spa_Vegetable_" + std::to_string(n) + ".png";
        for (int tool : {10, 11}) {
            panelTools_[std::size_t(tool)]->setTexture(picture);
            panelTools_[std::size_t(tool)]->setTag(n);
        }
        for (int i : {0, 1}) part(Part::Cucumber, i)->setTexture(picture);
    }
}

void SpaView::resetCheckPoints() {
    for (std::size_t i = 0; i < checkPoints_.size(); ++i) {
        checkState_[i] = kDry;
        // The idle drip keeps running while hidden; becoming wet only makes the drop visible.
        checkPoints_[i]->setVisible(false);
        checkPoints_[i]->setTag(1);
    }
}

// Uses a plain delay on the backdrop as a timer, which isBusy reads back. The delays run side by
// side, so a short one started during a longer one does not cut it short.
void SpaView::makeBusy(float seconds) { backdrop()->runAction(vel::DelayTime::create(seconds)); }

bool SpaView::isBusy() const { return !isIdle(backdrop()); }

bool SpaView::onTouchesBegan(vel::Touch* touch, vel::Event* event) {
    // Noted before the base class handles the touch, because pickUp copies it into carryingTouch_.
    beganTouch_ = touch->getId();
    return ActivityFrame::onTouchesBegan(touch, event);
}

void SpaView::onActivityTouch() {
    // While a tool is carried, another finger reaches the top bar only.
    if (selectedTool_ != kNoTool) return;
    const vel::Vec2 p = touchLocation();
    // The first match wins: arrows, then tools in list order, then icons. A tool lying over an
    // icon therefore gets the tap.
    if (takesTap(leftArrow_, p)) {
        tapArrow(leftArrow_, -1);
        return;
    }
    if (takesTap(rightArrow_, p)) {
        tapArrow(rightArrow_, +1);
        return;
    }
    for (std::size_t i = 0; i < panelTools_.size(); ++i) {
        if (takesTap(panelTools_[i], p)) {
            pickUp(int(i));
            return;
        }
    }
    for (std::size_t i = 0; i < panelIcons_.size(); ++i) {
        if (hits(panelIcons_[i], p)) {
            iconHint(int(i));
            return;
        }
    }
}

void SpaView::tapArrow(vel::Sprite* arrow, int direction) {
    TapButton();
    arrow->runAction(panelArrowPress());
    vel::Sprite* other = direction < 0 ? rightArrow_ : leftArrow_;
    // A step away from one end makes the opposite arrow usable again; the tapped arrow is dimmed
    // below if it has reached its own end.
    other->setOpacity(kUsable);
    const int was = panelStep_;
    panelStep_ += direction;
    // Clamps the step and dims the arrow on arrival, not one tap later. Going left from step 2 or
    // 1 gives 1; with six steps, going right from 5 or 6 gives 6.
    if (direction < 0 && was <= 2) {
        panelStep_ = 1;
        arrow->setOpacity(kDimmed);
    } else if (direction > 0 && was >= spa::kSteps - 1) {
        panelStep_ = spa::kSteps;
        arrow->setOpacity(kDimmed);
    }
    setPanel();
}

void SpaView::pickUp(int tool) {
    TapItem();
    selectedTool_ = tool;
    carryingTouch_ = beganTouch_;
    toolPickedUp(tool);
    // Ends any flight still running from the last return; its move would pull the tool off the
    // finger and its last action would park it.
    heldTool_->stopAllActions();
    heldTool_->setPosition(touchLocation() + spa::kLift);
    // Only the opacity changes, so the panel sprite keeps its position and returnTool can read it
    // as the way home. putBack makes it visible again on landing.
    panelTools_[std::size_t(tool)]->setOpacity(0);
    // The steam starts where the steamer is, not where it last stood.
    if (tool == 12) steamParticle_->setPosition(heldTool_->getPosition());
}

void SpaView::iconHint(int icon) {
    makeBusy(kHintBusy);
    playSound("Sparkle_" + std::to_string(vel::random32() % 5u + 1u) + ".mp3");
    const int tag = panelIcons_[std::size_t(icon)]->getTag();
    // Builds a new action on each call, because a pair of tools needs one of its own for each
    // sprite.
    auto hint = [] {
        return vel::Spawn::create({
            vel::JumpBy::create(1.0f, {0, 0}, 30, 2),
            vel::Sequence::create(
                {vel::TintTo::create(0.5f, 0, 255, 0), vel::TintTo::create(0.5f, 255, 255, 255)}),
        });
    };
    panelTools_[std::size_t(tag)]->runAction(hint());
    // Tags 8 and 10 name the first tool of a pair, so 9 or 11 jumps along with it.
    if (tag == 8 || tag == 10) panelTools_[std::size_t(tag + 1)]->runAction(hint());
}

void SpaView::onTouchesMoved(vel::Touch* touch, vel::Event* event) {
    if (selectedTool_ != kNoTool && touch->getId() != carryingTouch_) return;
    ActivityFrame::onTouchesMoved(touch, event);
    figure_.followEyes(touch->getLocation());
    if (selectedTool_ == kNoTool) return;
    // Moved before toolDragged runs, so the tool's work is judged at the new place and not the
    // last one.
    heldTool_->setPosition(touchLocation() + spa::kLift);
    toolDragged(selectedTool_, touch);
}

void SpaView::onTouchesEnded(vel::Touch* touch, vel::Event* event) {
    if (selectedTool_ != kNoTool && touch->getId() != carryingTouch_) return;
    ActivityFrame::onTouchesEnded(touch, event);
    playSFX("");
    loop_ = 0;
    figure_.homeEyes();
    // Skipped when the tool has already been sent home, since returnTool sets selectedTool_ to
    // kNoTool.
    if (selectedTool_ != kNoTool) putBack();
}

void SpaView::putBack() {
    // Copied because returnTool clears selectedTool_ long before the landing callback needs the
    // number.
    const int tool = selectedTool_;
    showering_ = false;
    steamParticle_->stopSystem();
    // The eyes stay shut while a cucumber slice lies on either of them.
    if (eyesClosed() && !cucumberOn()) startEyeBlinkFromStop();
    makeBusy(kReturnBusy);
    returnTool([this, tool] { panelTools_[std::size_t(tool)]->setOpacity(kUsable); });
    if (tool == 16) {
        part(Part::FaceGlow)
            ->runAction(vel::Sequence::create({
                // The surface is cleared after the fade, so it lasts as long as the glow does.
                vel::FadeTo::create(kGlowFade, 0),
                vel::CallFunc::create([this] { paintSurface_.clear(); }),
            }));
    }
}

// Needs a tool in hand: the home position is read through selectedTool_ before it is cleared, and
// kNoTool is no valid index. The hand is free at once, while done waits for the landing and runs
// before the carried sprite is parked.
void SpaView::returnTool(std::function<void()> done) {
    const vel::Vec2 home = panelTools_[std::size_t(selectedTool_)]->getPosition();
    selectedTool_ = kNoTool;
    carryingTouch_ = -1;
    heldTool_->runAction(vel::Sequence::create({
        vel::MoveTo::create(kReturnSeconds, home),
        vel::CallFunc::create(std::move(done)),
        vel::Place::create(spa::kParked),
    }));
}

bool SpaView::cucumberOn() const {
    // Only full opacity counts, so a slice that is still fading is not on the face.
    return part(Part::Cucumber, 0)->getOpacity() == 255 || part(Part::Cucumber, 1)->getOpacity() == 255;
}

void SpaView::startLoop(const char* sound) {
    vel::AudioEngine::getInstance()->stopEffect(SFX);
    SFX = vel::AudioEngine::getInstance()->playEffect(sound, true, 1.0f, 0.0f, 1.0f);
    // SFX is shared and may later hold another sound; loop_ remembers which one is the loop.
    loop_ = SFX;
}

void SpaView::stopLoop() {
    if (loop_ == 0) return;
    vel::AudioEngine::getInstance()->stopEffect(loop_);
    // Cleared only if it still names the loop, so the handle of a newer sound is kept.
    if (SFX == loop_) SFX = 0;
    loop_ = 0;
}

void SpaView::onLeave() {
    // Leaving drops the touch without ending it: the loop must not follow the player.
    stopLoop();
    showering_ = false;
}

// --- Paint surface -------------------------------------------------------------------

void SpaView::reSetDraw() {
    std::vector<vel::Node*> nodes = {part(Part::Face), part(Part::Makeup3), part(Part::Lips)};
    // Dust and dots at their current opacity: a towel lifted half-way has left them faded.
    nodes.push_back(part(Part::Dust));
    nodes.push_back(part(Part::Dots));
    // The first dark circle decides for both, and a pair that has begun to fade is left out
    // entirely.
    if (part(Part::DarkCircle, 0)->getOpacity() == 255) {
        nodes.push_back(part(Part::DarkCircle, 0));
        nodes.push_back(part(Part::DarkCircle, 1));
    }
    for (const auto& hair : hairs_)
        if (isUsable(hair)) nodes.push_back(hair.get());
    for (const auto& pimple : pimples_)
        if (isUsable(pimple)) nodes.push_back(pimple.get());
    for (Part mask : {Part::Charcoal, Part::Pink, Part::Facewash}) nodes.push_back(part(mask));
    paintSurface_.snapshot(nodes);
}

void SpaView::drawTexture(vel::Touch* touch, vel::Vec2 offset, vel::Vec2 scale) {
    const vel::Vec2 current = convertToNodeSpace(touch->getLocation());
    const vel::Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    // Erases along the line between the last two touch points, so a fast finger leaves no gaps.
    paintSurface_.eraseStroke(current, previous, offset, scale);
}

void SpaView::WaterDraw(vel::Vec2 point) {
    // The last value varies from 50 to 100: a random 120 leaves 18 and gives 68.
    paintSurface_.eraseStamp(point, {1.0f, 0.5f}, -80, uint8_t(50 + vel::random32() % 51u));
    // One splash can count for several points; a point exactly 20 away is already out of reach.
    for (std::size_t i = 0; i < checkPoints_.size(); ++i) {
        // The table's place: the drop picture drips away from it.
        if (spa::kCheckPointsAt[i].distance(point) >= 20) continue;
        vel::Sprite* drop = checkPoints_[i].get();
        if (drop->getTag() >= kWetTag) continue;
        // Counts 1, 2, 3, 4, so the third splash makes the point wet and later ones are skipped
        // above.
        drop->setTag(drop->getTag() + 1);
        if (drop->getTag() == kWetTag) {
            drop->setVisible(true);
            checkState_[i] = kWet;
        }
    }
}

}  // namespace game
