/*
 * Plays out the bouquet throw as a chain of actions in which each stage starts the next. After the
 * countdown the bride's arm lets go of a flying copy, and setGirl then opens turns until the
 * bouquet is caught or five girls have missed. Node tags carry the state of play: whether the
 * thrown bouquet can be caught, whether the panel is being dragged and whether the next button
 * replays. A catch breaks the chain by stopping the bouquet's actions, since the next turn hangs
 * on their end.
 */
#include "game/activities/bouquet/bukey_view.h"

#include <algorithm>
#include <iterator>

#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "engine/scene/layer.h"
#include "game/activities/bouquet/bukey_layout.h"
#include "game/bride/bride.h"
#include "game/kit/node_state.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/transition_cover.h"

namespace game {

using namespace bukey;

namespace {

const FrameParams kFrame{
    .activity = "BukeyView",
    .backdrop = "BVB_Bg.png",
};

vel::Sprite* place(vel::Node* parent, const PicturePlace& row, const std::string& picture) {
    vel::Sprite* sprite = createSprite(parent, picture, row.at.here(), unsigned(row.z), row.scale, row.scale);
    sprite->setAnchorPoint(row.anchor);
    sprite->setRotation(row.rotation);
    return sprite;
}

vel::Sprite* place(vel::Node* parent, const PicturePlace& row) { return place(parent, row, row.picture); }

// A fraction in [0, 1): a fresh 32-bit draw over 2^32.
float fraction() { return float(double(vel::random32()) / 4294967296.0); }

vel::Vec2 centreOfSize(const vel::Node* n) {
    vel::Size s = n->getContentSize();
    return {s.width / 2, s.height / 2};
}

bool boxHolds(const vel::Node* n, vel::Vec2 world) {
    return hits(n, n->getParent()->convertToNodeSpace(world));
}

// The bouquet chosen in the dress-up (category 3); the first when none was.
int chosenBouquet() { return dressupMaintain[2] == 0 ? 1 : dressupMaintain[2]; }

}  // namespace

// Has to run before the scene is built to name the bouquet the scene will show: createFrontView
// sets the choice back to 1.
void BukeyView::choicePictures(std::vector<std::string>& into) {
    int bouquet = chosenBouquet();
    into.push_back(formatted(kThrownFormat, bouquet));
    figurePictures(kBouquetFrontFigure, into, {.bouquet = bouquet});
}

vel::RefPtr<vel::Scene> BukeyView::createScene() { return activityScene<BukeyView>(); }

BukeyView::BukeyView() : ActivityFrame(kFrame) {}

void BukeyView::buildContent() {
    // Copied first: createFrontView resets the stored choice, and from then on bouquet_ keeps the
    // one being thrown. buildNamePanel needs the panel that buildBackView makes.
    bouquet_ = chosenBouquet();
    buildBackView();
    buildNamePanel();
    createFrontView();
}

void BukeyView::buildBackView() {
    place(this, kLight);
    place(this, kGirl);
    throwingHand_ = place(this, kThrowingHand);
    thrown_ =
        createSprite(this, formatted(kThrownFormat, bouquet_), kThrownAt, 0, kThrownScale, kThrownScale);
    thrown_->setTag(0);
    panel_ = place(this, kNamePanel);
    panel_->setTag(0);
}

void BukeyView::buildNamePanel() {
    rightHand_ = createSprite(panel_, formatted(kHandFormat, 1), kRightHandAt, unsigned(-1), 1, 1);
    leftHand_ = createSprite(panel_, formatted(kHandFormat, 1), kLeftHandAt, unsigned(-1), 1, 1);
    leftHand_->setFlippedX(true);
    caught_ = createSprite(panel_, formatted(kThrownFormat, bouquet_), kCaughtAt, unsigned(-1), 1, 1);
    caught_->setOpacity(0);
    vel::RefPtr<vel::Label> name = vel::Label::createWithTTF(kGirlNames[0], kFont, kNameSize);
    name->setTextColor(kNameColour);
    name->enableOutline({255, 255, 255, 255}, kNameOutline);
    panel_->addChild(name.get(), 0);
    name->setPosition(centreOfSize(panel_));
    name_ = name.get();
}

void BukeyView::createFrontView() {
    vel::RefPtr<vel::Layer> front = vel::Layer::create();
    addChild(front.get(), kFrontZ);
    frontView_ = front.get();
    Figure figure = buildFigure(frontView_, kBouquetFrontFigure, {.bouquet = bouquet_});
    raisedArm_ = figure.built(kRaisedArm);
    handBouquet_ = figure.bouquet();
    // The bouquet is thrown away: later scenes show the first one in her hand.
    dressupMaintain[2] = 1;
}

void BukeyView::startState() {
    girlCount_ = 0;
    scheduleOnce([this](float) { create321Screen(); }, kCountdownAfter, "create321Screen");
}

void BukeyView::create321Screen() {
    // The dim rises over the first second, holds until 5 s, lifts by 6 s and then starts the
    // throw. throwBouquet hangs on this layer's sequence, so removing the layer earlier would
    // leave the scene stuck.
    vel::RefPtr<vel::LayerColor> dim = vel::LayerColor::create({0, 0, 0, 255});
    addChild(dim.get(), kCountdownZ);
    dim->setScale(5);
    dim->setOpacity(0);
    dim->runAction(vel::Sequence::create({
        vel::FadeTo::create(kCountdownFade, kCountdownDim),
        vel::DelayTime::create(kCountdownHold),
        vel::FadeTo::create(kCountdownFade, 0),
        vel::CallFunc::create([this] { throwBouquet(); }),
        vel::RemoveSelf::create(),
    }));
    // The delays count from the same moment as the dim: "Ready!" shows from 1 to 2 s and "1" from
    // 4 to 5 s, going just as the dim begins to lift.
    float k = 1;
    for (const char* word : kCountdownWords) {
        vel::RefPtr<vel::Label> label = vel::Label::createWithTTF(word, kFont, kCountdownSize);
        label->setTextColor({255, 255, 0, 255});
        label->enableGlow({255, 255, 255, 255});
        label->setOpacity(0);
        addChild(label.get(), kCountdownZ);
        label->setPosition(screenCentre());
        label->runAction(vel::Sequence::create({
            vel::DelayTime::create(k),
            vel::FadeTo::create(0, 255),
            vel::DelayTime::create(1),
            vel::FadeTo::create(0, 0),
            vel::RemoveSelf::create(),
        }));
        k += 1;
    }
}

void BukeyView::throwBouquet() {
    // The bouquet leaves at the end of the 0.3 s swing. The arm's 2 s return outlasts the flying
    // copy's 1 s, so the copy is gone before the first turn starts.
    raisedArm_->runAction(vel::Sequence::create({
        vel::RotateTo::create(0.3f, -90),
        vel::CallFunc::create([this] { releaseBouquet(); }),
        vel::RotateTo::create(2.0f, 0),
        vel::CallFunc::create([this] { setGirl(); }),
    }));
}

void BukeyView::releaseBouquet() {
    handBouquet_->setVisible(false);
    // The hand bouquet's position is in its parent's space. Going through world coordinates puts
    // the flying copy, a child of the scene, where the hand held it.
    vel::Vec2 world = handBouquet_->getParent()->convertToWorldSpace(handBouquet_->getPosition());
    vel::Sprite* flying = createSprite(this, formatted(kHandBouquetFormat, bouquet_),
                                       convertToNodeSpace(world), unsigned(kFlyingZ), 1, 1);
    flying->setFlippedX(true);
    flying->setRotation(-90);
    flying->runAction(vel::Sequence::create({
        vel::Spawn::create({
            vel::MoveBy::create(1.0f, {0, kFlyingRise}),
            vel::RotateBy::create(1.0f, -360),
        }),
        vel::RemoveSelf::create(),
    }));
}

void BukeyView::setGirl() {
    if (girlCount_ >= kGirls) {
        // Nobody caught it: the next arrow offers the throw again.
        if (isIdle(nextButton())) {
            nextButton()->setTag(kReplayTag);
            nextButton()->setTexture(kReplayPicture);
            pulseNext();
        }
        return;
    }
    // A drag left over from the last turn ends here. The bouquet becomes catchable before the
    // black has gone, but onTouchesBegan swallows new touches until then.
    panel_->setTag(0);
    thrown_->setTag(kCatchableTag);
    runBlackCover(this, kCoverFadeOutShort, [this] { setUpTurn(); });
}

void BukeyView::setUpTurn() {
    // Parking moves the front view out of sight and also off the origin, which is what
    // onActivityTouch waits for before it lets the panel be grabbed.
    frontView_->setPosition(kParked);
    // The count is an index before the increment and a picture number after it: the first turn
    // takes name 0, "Isabela", and hand picture 1. The check in setGirl keeps the index at 4 or
    // below.
    name_->setString(kGirlNames[girlCount_]);
    ++girlCount_;
    for (vel::Sprite* hand : {rightHand_, leftHand_}) hand->setTexture(formatted(kHandFormat, girlCount_));
    // The panel must be back in place before fly, which takes the landing height from it.
    panel_->setPosition(kNamePanel.at.here());
    thrown_->setTexture(formatted(kThrownFormat, bouquet_));
    // A missed flight leaves the bouquet fallen, at full size and in front; all three are undone
    // here.
    thrown_->setPosition(kThrownAt);
    thrown_->setScale(kThrownScale);
    reorderChild(thrown_, 0);
    fly();
    throwingHand_->runAction(vel::Sequence::create({
        vel::DelayTime::create(kFlightWait),
        vel::RotateTo::create(0.3f, 0),
        vel::RotateTo::create(1.0f, -180),
    }));
}

void BukeyView::fly() {
    float r1 = fraction(), r2 = fraction(), r3 = fraction();
    flight_ = kFlightBase + kFlightSpread * r1;
    // x runs from 100 to the width less 100, the same range the dragged panel's centre is clamped
    // to, so the panel can get right under any landing.
    landing_ = {(designArea().width - 2 * kLandingMargin) * r2 + kLandingMargin, panel_->getPositionY()};
    float arc = kArcBase + kArcSpread * r3;
    thrown_->runAction(vel::Sequence::create({
        vel::DelayTime::create(kFlightWait),
        vel::Spawn::create({
            vel::JumpTo::create(flight_, landing_, arc, 1),
            vel::ScaleTo::create(flight_, 1.0f),
            // Half-way it comes over the bride and her light.
            vel::Sequence::create({
                vel::DelayTime::create(flight_ / 2),
                vel::CallFunc::create([this] { reorderChild(thrown_, kThrownFrontZ); }),
            }),
        }),
        vel::CallFunc::create([this] {
            // The bouquet has come down to the panel's height uncaught: clearing both tags ends
            // the drag and keeps a new one from starting during the fall.
            thrown_->setTag(0);
            panel_->setTag(0);
        }),
        vel::MoveBy::create(kFallSeconds, {0, -kFallDrop}),
        vel::CallFunc::create([this] { setGirl(); }),
    }));
}

bool BukeyView::isCatchable() const { return thrown_->getTag() == kCatchableTag; }

bool BukeyView::onTouchesBegan(vel::Touch* touch, vel::Event* event) {
    // Nothing is tapped through the black of a turn.
    if (hasCover(this)) return true;
    return ActivityFrame::onTouchesBegan(touch, event);
}

bool BukeyView::onCatchArea(vel::Vec2 p) const {
    vel::Vec2 world = convertToWorldSpace(p);
    return boxHolds(rightHand_, world) || boxHolds(leftHand_, world) || boxHolds(panel_, world);
}

void BukeyView::onActivityTouch() {
    if (isLeaving()) return;
    // Until the first turn the front view stands at the origin and nothing can be caught.
    if (!isCatchable() || frontView_->getPosition() == vel::Vec2(0, 0)) return;
    if (!onCatchArea(touchLocation())) return;
    scheduleUpdate();
    panel_->setTag(kDraggedTag);
}

void BukeyView::onTouchesMoved(vel::Touch* touch, vel::Event* event) {
    ActivityFrame::onTouchesMoved(touch, event);
    if (panel_->getTag() != kDraggedTag) return;
    float right = designArea().width - kPanelEdge;
    // Only x follows the finger, so the panel stays at the height the bouquet lands at.
    panel_->setPositionX(std::clamp(touchLocation().x, kPanelEdge, right));
}

void BukeyView::onTouchesEnded(vel::Touch* touch, vel::Event* event) {
    ActivityFrame::onTouchesEnded(touch, event);
    // Letting go does not end the turn: the bouquet keeps its tag, and the panel can be grabbed
    // again while it flies.
    unscheduleUpdate();
    panel_->setTag(0);
}

void BukeyView::update(float) {
    if (panel_->getTag() != kDraggedTag) return;
    vel::Vec2 finger = touchLocation();
    // Both distances are measured from the finger, so the bouquet must be less than 270 from the
    // panel's centre at the very most. With the finger 130 above the centre, a bouquet straight
    // above counts between 230 and 30 above it.
    if (finger.distance(thrown_->getPosition()) < kCatchReach &&
        finger.distance(panel_->getPosition()) < kPanelReach)
        catchBouquet();
}

void BukeyView::catchBouquet() {
    panel_->runAction(vel::MoveTo::create(1.0f, {designArea().width / 2, panel_->getPositionY()}));
    unscheduleUpdate();
    panel_->setTag(0);
    thrown_->setTag(0);
    // Its flight, fall and the next girl's turn go with it.
    thrown_->stopAllActions();
    thrown_->setVisible(false);
    caught_->setOpacity(255);
    setParticle(this, screenCentre(), true);
    if (isIdle(nextButton())) pulseNext();
}

void BukeyView::pulseNext() { nextButton()->runAction(pulseForever()); }

vel::RefPtr<vel::Scene> BukeyView::nextScene() {
    // setGirl sets this tag after the last miss; after a catch the frame's own next scene follows.
    if (nextButton()->getTag() == kReplayTag) return createScene();
    return ActivityFrame::nextScene();
}

}  // namespace game
