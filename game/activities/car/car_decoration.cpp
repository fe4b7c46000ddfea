#include "game/activities/car/car_decoration.h"

#include "game/kit/item_use.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace game {
namespace {

const FrameParams kFrame{
    .activity = "CarDecoration",
    .backdrop = "CD_Bg.png",
    .stepCount = kDecorationKinds,
};

const vel::Vec2 kBodyAt{384, 533};
const OrientedPoint kToolAt{{512, 30}, {384, 30}};

// Where the five sparkle trails of each kind land on the car.
const vel::Vec2 kTrailEnds[kDecorationKinds][5] = {
    {{384, 647}, {126, 625}, {236, 632}, {559, 625}, {647, 632}},
    {{384, 439}, {171, 459}, {88, 487}, {605, 459}, {715, 487}},
    {{384, 859}, {275, 847}, {83, 770}, {498, 847}, {688, 770}},
};

// Tool 1 is free; the other two each unlock with a rewarded video.
constexpr LockTable kToolLocks{
    .itemFormat = "CD_PanelTool_%d.png",
    .itemCount = kDecorationKinds,
    .keyFormat = "videoCarDecor_%d",
    .firstLocked = 1,
    .lockedLook = {100, 100, 100},
    .badgeScale = 2.0f,
};

PanelLayout toolPanel() {
    vel::Vec2 at = kToolAt.here();
    return {
        .locks = kToolLocks,
        .itemPositions = {at, at, at},
        .itemAnchor = {0.5f, 0.0f},
        .perPage = 1,
        .paging = Paging::WrapAround,
    };
}

}  // namespace

vel::RefPtr<vel::Scene> CarDecoration::createScene() { return activityScene<CarDecoration>(); }

// The panel's positions depend on the orientation, known once the view is set up.
CarDecoration::CarDecoration() : ActivityFrame(kFrame), panel_(toolPanel()) {}

void CarDecoration::buildContent() {
    car_ = buildCar(this, kBodyAt);
    // The balloons belong to the show.
    car_.part(3)->setVisible(false);
    car_.part(4)->setVisible(false);
    createPanel();
    panel_.restoreUnlocked();
}

void CarDecoration::createPanel() { panel_.createPanel(this, backdrop()); }

void CarDecoration::startState() { setPanel(); }

void CarDecoration::onActivityTouch() {
    ItemPanel::Tap tap = panel_.tap(touchLocation());
    if (tap.kind == ItemPanel::Tap::Kind::Item) useTool(tap.item + 1);
}

void CarDecoration::useTool(int kind) {
    // Applied as the trails reach the car; the wait runs on the decoration.
    useItem(this, panel_.items()[std::size_t(kind - 1)].get(), car_.decoration(kind), touchLocation(),
            kTrailEnds[kind - 1], [this, kind] { applyDecoration(kind); });
}

void CarDecoration::applyDecoration(int kind) {
    vel::Sprite* decoration = car_.decoration(kind);
    decoration->setVisible(true);
    int look = decoration->getTag();
    if (look >= kCarLooks) {
        decoration->setVisible(false);
        look = 0;
    } else {
        ++look;
    }
    decoration->setTag(look);
    carMaintain[kind - 1] = look;
    decoration->setTexture(decorationPicture(kind, look));
    setDone(kind - 1);
}

}  // namespace game
