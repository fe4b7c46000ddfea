/*
 * Connects the makeup panel to the bride's figure and to the activity's count of finished steps. A
 * touch goes to panel_, which reports what was hit; for an item, useTool starts the use and leaves
 * a callback that advances the look and marks the step done. Moving and lifting the finger also
 * steer the figure's eyes, apart from any tool.
 */
#include "game/activities/makeup/makeup_view.h"

#include <vector>

#include "game/activities/makeup/makeup_locks.h"
#include "game/activities/makeup/makeup_tools.h"
#include "game/kit/item_use.h"

namespace game {
namespace {

const FrameParams kFrame{
    .activity = "MakeupView",
    .backdrop = "MV_Bg.png",
    .stepCount = kMakeupTools,
};

constexpr float kPageBusySeconds = 1.0f;

PanelLayout toolPanel() {
    // Positions keep the table's order, so the item index a tap reports also picks the right row
    // in useTool.
    std::vector<vel::Vec2> at;
    for (const MakeupTool& t : kMakeupToolTable) at.push_back(t.at);
    return {
        .locks = kMakeupLocks,
        .itemPositions = std::move(at),
        .perPage = 2,
        .paging = Paging::Bounded,
        .pageBusySeconds = kPageBusySeconds,
    };
}

}  // namespace

void MakeupView::choicePictures(std::vector<std::string>& into) { figurePictures(kCloseUpFigure, into); }

void MakeupView::nextTapPictures(std::vector<std::string>& into) {
    for (const MakeupTool& t : kMakeupToolTable)
        nextLookPictures(kCloseUpFigure, Look::Makeup, t.category, into);
}

vel::RefPtr<vel::Scene> MakeupView::createScene() { return activityScene<MakeupView>(); }

MakeupView::MakeupView() : ActivityFrame(kFrame), panel_(toolPanel()) {}

// The panel has to exist before restoreUnlocked can bring back its unlocked items.
void MakeupView::buildContent() {
    createCharacter();
    createPanel();
    panel_.restoreUnlocked();
}

void MakeupView::createCharacter() { figure_ = buildFigure(this, kCloseUpFigure); }

void MakeupView::createPanel() { panel_.createPanel(this, backdrop()); }

void MakeupView::startState() { setPanel(); }

void MakeupView::onActivityTouch() {
    ItemPanel::Tap tap = panel_.tap(touchLocation());
    if (tap.kind == ItemPanel::Tap::Kind::Item) useTool(tap.item);
}

void MakeupView::useTool(int index) {
    // Indexes count from 0: index 5 is the row for category 6 and, with firstLocked at 5, the
    // first locked tool.
    const MakeupTool& tool = kMakeupToolTable[std::size_t(index)];
    // The advance waits on the scene layer: a page turn stops the tool's wiggle, not the use.
    useItem(this, panel_.items()[std::size_t(index)].get(), this, touchLocation(), tool.trailTargets(),
            [this, index, category = tool.category] {
                // Using a tool again advances its category again but marks the same step, so
                // repeats don't stand in for unused tools.
                figure_.advance(Look::Makeup, category);
                setDone(index);
            });
}

void MakeupView::onTouchesMoved(vel::Touch* touch, vel::Event* event) {
    ActivityFrame::onTouchesMoved(touch, event);
    figure_.followEyes(convertToWorldSpace(touchLocation()));
}

void MakeupView::onTouchesEnded(vel::Touch* touch, vel::Event* event) {
    ActivityFrame::onTouchesEnded(touch, event);
    figure_.homeEyes();
}

}  // namespace game
