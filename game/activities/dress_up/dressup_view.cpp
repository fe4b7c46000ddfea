/*
 * Puts a full-length figure beside a sliding side panel and turns taps on six thumbnails into
 * changes of the figure's look. The kThumbnails table drives the panel layout, the item trails and
 * the look that advances, so its row number is the item index throughout. A touch is tried against
 * the reopening arrow, then the panel's state, then the panel's edge, and only then reaches the
 * thumbnails. The slide and the touch handling meet in panelState_, which lets taps reach the
 * panel only while it stands fully in place.
 */
#include "game/activities/dress_up/dressup_view.h"

#include <array>
#include <span>
#include <vector>

#include "engine/actions/actions.h"
#include "game/kit/item_use.h"
#include "game/kit/node_state.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace game {
namespace {

// The step count equals the rows of kThumbnails, because setDone is given the thumbnail's index, 0
// to 5.
const FrameParams kFrame{
    .activity = "DressupView",
    .backdrop = "DV_Bg.png",
    .stepCount = 6,
};

constexpr float kPageBusySeconds = 1.0f;
constexpr float kSlideSeconds = 1.0f;
constexpr float kPanelX = 82.5f;
constexpr const char* kPanelPicture = "SidePanel.png";
constexpr const char* kArrowPicture = "SidePanelNext.png";

// One row per thumbnail, in the order of the numbered pictures: row 0 belongs to
// DV_MainThumb_1.png. The heights repeat after three rows because a page holds three.
struct Thumbnail {
    // Height above the panel's centre line.
    float dy;
    Look look;
    int category;
    std::array<vel::Vec2, 3> targets;
    int targetCount;
    // Covers only the places a row really fills. The rest of the array is zeroed, and a full span
    // would send the trail to (0, 0) as well.
    std::span<const vel::Vec2> trailTargets() const { return {targets.data(), std::size_t(targetCount)}; }
};

// clang-format off
const Thumbnail kThumbnails[] = {
    { 210, Look::Dressup,  1, {{{390, 504}, {390, 180}, {390, 718}}}, 3},
    {   0, Look::Dressup,  2, {{{322, 814}, {473, 819}, {390, 948}}}, 3},
    // The bouquet's and the purse's own places.
    {-210, Look::Dressup,  3, {{{169, 614}}},                         1},
    { 210, Look::Dressup,  4, {{{480, 652}}},                         1},
    {   0, Look::Makeup,   1, {{{395, 952}}},                         1},
    {-210, Look::Makeup,  10, {{{392, 797}}},                         1},
};
// clang-format on

// The first three categories are free, the rest each behind a rewarded video.
constexpr LockTable kThumbnailLocks{
    .itemFormat = "DV_MainThumb_%d.png",
    .itemCount = 6,
    .keyFormat = "videoDressup_%d",
    .firstLocked = 3,
};

// The side panel's centre line.
float panelCentreY() { return designArea().height / 2 - 50; }

// Turns the row heights into positions: with a design height of 1024 the centre line is 462, so a
// page's thumbnails stand at 672, 462 and 252.
PanelLayout thumbnailPanel() {
    std::vector<vel::Vec2> at;
    for (const Thumbnail& t : kThumbnails) at.push_back({kPanelX, panelCentreY() + t.dy});
    return {
        .locks = kThumbnailLocks,
        .itemPositions = std::move(at),
        .perPage = 3,
        .paging = Paging::Bounded,
        .pageBusySeconds = kPageBusySeconds,
    };
}

// The turns add up to zero (-5 + 10 - 5), so the node is back at its own angle every two seconds
// and never drifts.
vel::RefPtr<vel::Action> wiggleForever() {
    return vel::RepeatForever::create(vel::Sequence::create({
        vel::RotateBy::create(0.5f, -5),
        vel::RotateBy::create(1.0f, 10),
        vel::RotateBy::create(0.5f, -5),
    }));
}

}  // namespace

void DressupView::choicePictures(std::vector<std::string>& into) { figurePictures(kFullBodyFigure, into); }

void DressupView::nextTapPictures(std::vector<std::string>& into) {
    for (const Thumbnail& t : kThumbnails) nextLookPictures(kFullBodyFigure, t.look, t.category, into);
}

vel::RefPtr<vel::Scene> DressupView::createScene() { return activityScene<DressupView>(); }

// The panel's positions depend on the orientation, known once the view is set up.
DressupView::DressupView() : ActivityFrame(kFrame), panel_(thumbnailPanel()) {}

void DressupView::buildContent() {
    createCharacter();
    createPanel();
    panel_.restoreUnlocked();
}

void DressupView::createCharacter() { figure_ = buildFigure(this, kFullBodyFigure); }

void DressupView::createPanel() {
    float p = panelCentreY();
    vel::RefPtr<vel::Layer> container = vel::Layer::create();
    // The panel, its page arrows and the thumbnails share this container, so one move slides them
    // all. The reopening arrow is a child of the view instead, or it would leave with them.
    addChild(container.get(), 0);
    container->setPosition(0, 0);
    container_ = container.get();

    sidePanel_ = createSprite(container_, kPanelPicture, {0, p}, 0, 1, 1);
    // Anchored at the middle of its left edge, so x = 0 puts the picture flush with the
    // container's left side.
    sidePanel_->setAnchorPoint({0.0f, 0.5f});
    vel::Sprite* previous = createSprite(container_, kArrowPicture, {kPanelX, p + 350}, 0, 1, 1);
    previous->setFlippedY(true);
    vel::Sprite* next = createSprite(container_, kArrowPicture, {kPanelX, p - 350}, 0, 1, 1);
    panel_.useArrows(previous, next);

    reopen_ = createSprite(this, kArrowPicture, {kPanelX, p}, 0, 1, 1);
    reopen_->setRotation(-90);
    // Scale zero keeps the arrow out of sight while the panel is shown; it grows when the panel is
    // sent away.
    reopen_->setScale(0);
    reopen_->runAction(wiggleForever());

    panel_.createItems(container_, backdrop());
}

void DressupView::startState() { setPanel(); }

void DressupView::onActivityTouch() {
    vel::Vec2 p = touchLocation();
    // Only a grown, idle arrow (its wiggle is its one action) brings the panel back.
    if (hits(reopen_, p) && reopen_->getNumberOfRunningActions() == 1) {
        // Shrinking adds a second action beside the wiggle, so another tap on the arrow fails the
        // test above and ends at the state check.
        TapButton();
        reopen_->runAction(vel::Sequence::create({
            vel::ScaleTo::create(0.25f, 1.1f),
            vel::ScaleTo::create(0.25f, 0.0f),
        }));
        slidePanel(false);
        return;
    }
    // During a slide, or with the panel away, the rest of the screen takes no taps.
    if (panelState_ != PanelState::Shown) return;
    if (!hits(sidePanel_, p)) {
        // The arrow grows for as long as the panel slides, so it becomes idle, and thus usable,
        // about when the panel is gone.
        reopen_->runAction(vel::ScaleTo::create(kSlideSeconds, 1.0f));
        slidePanel(true);
        return;
    }
    ItemPanel::Tap tap = panel_.tap(p);
    if (tap.kind == ItemPanel::Tap::Kind::Item) useThumbnail(tap.item);
}

void DressupView::slidePanel(bool away) {
    // The state, not the container's position, says when the panel is there: a slide that
    // ended a hair off its target would otherwise lock the panel for good.
    vel::Vec2 target = away ? vel::Vec2(-designArea().width, 0) : vel::Vec2(0, 0);
    panelState_ = away ? PanelState::SlidingOff : PanelState::SlidingBack;
    // Dropping an unfinished slide also drops its closing callback, which would otherwise set the
    // state for the wrong direction.
    container_->stopAllActions();
    container_->runAction(vel::Sequence::create({
        vel::MoveTo::create(kSlideSeconds, target),
        vel::CallFunc::create([this, away, target] {
            // The exact target is set before the state changes, so small errors cannot add up over
            // many slides.
            container_->setPosition(target);
            panelState_ = away ? PanelState::Hidden : PanelState::Shown;
        }),
    }));
}

// The figure advances in the callback handed to useItem, not at the tap. A thumbnail can be used
// again: the look is advanced once more and the same step is marked.
void DressupView::useThumbnail(int index) {
    const Thumbnail& t = kThumbnails[index];
    useItem(this, panel_.items()[std::size_t(index)].get(), this, touchLocation(), t.trailTargets(),
            [this, index, look = t.look, category = t.category] {
                figure_.advance(look, category);
                setDone(index);
            });
}

void DressupView::onTouchesMoved(vel::Touch* touch, vel::Event* event) {
    ActivityFrame::onTouchesMoved(touch, event);
    figure_.followEyes(convertToWorldSpace(touchLocation()));
}

void DressupView::onTouchesEnded(vel::Touch* touch, vel::Event* event) {
    ActivityFrame::onTouchesEnded(touch, event);
    // Undoes the eye movement that onTouchesMoved makes while the finger is down.
    figure_.homeEyes();
}

}  // namespace game
