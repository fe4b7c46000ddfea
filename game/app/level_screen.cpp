/*
 * Shows one activity preview at a time and opens the selected one through a fade. selected_ is the
 * slot that the arrows step and that showSelectedPreview and nextPrevChange look up in the story.
 * A tap starts a bounce whose follow-up runs when the bounce ends, so state that must hold at once
 * is changed without waiting for it. Opacity carries what a button may do: a dimmed arrow refuses
 * taps, and a used-up home button means the screen is being left.
 */
#include "game/app/level_screen.h"

#include <functional>
#include <string>

#include "engine/actions/actions.h"
#include "engine/runtime/scene_pictures.h"
#include "engine/scene/sprite.h"
#include "game/app/main_screen.h"
#include "game/app/story.h"
#include "game/kit/node_state.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace game {
namespace {

const OrientedPoint kNextArrowAt{{962, 250}, {706, 250}};
constexpr vel::Vec2 kPreviousArrowAt{62, 250};
const OrientedPoint kHomeAt{{62, 708}, {62, 964}};
constexpr vel::Vec2 kPreviewAt{384, 562};
constexpr int kHomeZ = 100;
constexpr float kInputAfter = 0.1f;
constexpr float kBackDebounce = 2.0f;

// The slot's preview from the story; a slot without a row has none to show.
std::string previewPicture(int slot) {
    const StoryRow* row = levelSlotRow(slot);
    // A row may have a null preview, and a std::string must not be built from null, hence both
    // checks.
    return row && row->preview ? row->preview : "";
}

// The activity on show is the likely next scene: its pictures decode while the player looks.
void expectSlot(int slot) {
    if (const StoryRow* row = levelSlotRow(slot)) vel::ScenePictures::getInstance()->expect(row->name);
}

// The press animation of this screen, from the node's current scale, then the follow-up.
void levelBounce(vel::Node* node, std::function<void()> then) {
    // The steps are relative to s so that the node ends where it began: from 1.0 it goes to 0.9,
    // 1.0, 0.95 and 1.0 in 0.55 s, and then the follow-up runs.
    float s = node->getScale();
    node->runAction(vel::Sequence::create({
        vel::ScaleTo::create(0.2f, s - 0.1f),
        vel::ScaleTo::create(0.15f, s),
        vel::ScaleTo::create(0.1f, s - 0.05f),
        vel::ScaleTo::create(0.1f, s),
        vel::CallFunc::create(std::move(then)),
    }));
}

}  // namespace

vel::RefPtr<vel::Scene> LevelScreen::createScene() { return sceneHolding(vel::create<LevelScreen>()); }

bool LevelScreen::init() {
    if (!vel::Layer::init()) return false;
    adjustForNarrowScreen(this);
    backdrop_ = createMirroredBackdrop(this, "LS_bg.png");
    createSprite(this, "LS_downlight.png", {383, 670}, 0, 1, 1);
    createSprite(this, "LS_shadow.png", {395, 270}, 0, 1, 1);
    preview_ = createSprite(this, previewPicture(kFirstActivity), kPreviewAt, 0, 1, 1);

    nextArrow_ = createSprite(this, "LS_Next.png", kNextArrowAt.here(), 0, 1, 1);
    nextArrow_->setOpacity(kUsable);
    // Mirrored by flipping, so the bounce's uniform scale keeps it mirrored.
    previousArrow_ = createSprite(this, "LS_Next.png", kPreviousArrowAt, 0, 1, 1);
    previousArrow_->setFlippedX(true);
    // The selection starts at the first slot, so there is nothing before it to step to.
    previousArrow_->setOpacity(kDimmed);
    homeButton_ = createSprite(this, "setting_Home.png", kHomeAt.here(), kHomeZ, 1, 1);

    selected_ = kFirstActivity;
    expectSlot(selected_);
    scheduleOnce([this](float) { setTouchRegister(); }, kInputAfter, "setTouchRegister");
    return true;
}

void LevelScreen::setTouchRegister() { armInput(); }

void LevelScreen::nextPrevChange() {
    const StoryRow* row = levelSlotRow(selected_);
    if (!row) return;
    fadeToScene(row->create());
}

bool LevelScreen::onTouchesBegan(vel::Touch* touch, vel::Event*) {
    storeTouch(touch);
    if (!isUsable(homeButton_)) return true;  // leaving already
    // The first test that succeeds ends the handling.
    vel::Vec2 p = touchLocation();
    if (!tapHome(p) && !tapArrow(p, nextArrow_, +1) && !tapArrow(p, previousArrow_, -1)) tapPreview(p);
    return true;
}

bool LevelScreen::tapHome(vel::Vec2 p) {
    if (!hits(homeButton_, p) || !isIdle(preview_)) return false;
    TapButton();
    homeButton_->setOpacity(kUsedUp);
    levelBounce(homeButton_, [] { fadeToScene(MainScreen::createScene()); });
    return true;
}

bool LevelScreen::tapArrow(vel::Vec2 p, vel::Sprite* arrow, int step) {
    if (!hits(arrow, p) || !isIdle(arrow) || !isUsable(arrow)) return false;
    TapButton();
    // selected_ moves now while the picture follows after 0.55 s. showSelectedPreview reads
    // selected_ when it runs, so taps on both arrows in that time still end on the right preview.
    selected_ += step;
    levelBounce(arrow, [this] { showSelectedPreview(); });
    // The arrows' states change at once; only the preview waits for the bounce.
    vel::Sprite* other = step > 0 ? previousArrow_ : nextArrow_;
    other->setOpacity(kUsable);
    // With eight slots, next from 7 gives 8 and dims next; previous from 2 gives 1 and dims
    // previous.
    bool atEnd = step > 0 ? selected_ >= levelSlotCount() : selected_ <= kFirstActivity;
    if (atEnd) arrow->setOpacity(kDimmed);
    return true;
}

bool LevelScreen::tapPreview(vel::Vec2 p) {
    if (!hits(preview_, p) || !isIdle(preview_)) return false;
    // Using up home makes onTouchesBegan ignore later taps, so selected_ stays put until
    // nextPrevChange reads it at the end of the bounce.
    homeButton_->setOpacity(kUsedUp);
    setParticle(this, screenCentre(), false);
    levelBounce(preview_, [this] { nextPrevChange(); });
    return true;
}

void LevelScreen::showSelectedPreview() {
    preview_->setTexture(previewPicture(selected_));
    expectSlot(selected_);
}

void LevelScreen::onKeyReleased(vel::KeyCode key, vel::Event*) {
    if (key != vel::KeyCode::Back || !isIdle(backdrop_)) return;
    // The wait moves nothing: it keeps the backdrop from being idle for 2 s, so repeated back
    // presses in that time start no second fade.
    backdrop_->runAction(vel::DelayTime::create(kBackDebounce));
    fadeToScene(MainScreen::createScene());
}

}  // namespace game
