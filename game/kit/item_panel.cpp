/*
 * Lays out a paged row of items, some locked behind a video, and turns taps into page changes,
 * video unlocks or item picks. createItems() must come before setPanel(), which shows the current
 * page by scaling its items up from 0. A visible badge is what marks an item as locked; settings
 * carry the unlock over to the next time the scene is built. The backdrop's running actions serve
 * as the busy gate during page changes and after a video is opened.
 */
#include "game/kit/item_panel.h"

#include <algorithm>
#include <utility>

#include "engine/actions/actions.h"
#include "engine/runtime/director.h"
#include "engine/storage/settings.h"
#include "game/bridge/bridge_class.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/scene_routes.h"
#include "game/kit/screen.h"

namespace game {
namespace {

constexpr const char* kPanelPicture = "BottomPanel.png";
constexpr const char* kArrowPicture = "PanelNext.png";
constexpr const char* kBadgePicture = "Video_ad.png";
const OrientedPoint kPanelAt{{512, 0}, {384, 0}};
const OrientedPoint kPreviousAt{{50, 140}, {50, 140}};
const OrientedPoint kNextAt{{974, 140}, {718, 140}};
constexpr int kItemZ = 1;
constexpr float kElasticPeriod = 0.3f;

}  // namespace

// locks_ refers to the table inside the panel's own layout_, so the caller's layout may go away. A
// memberwise copy would leave it pointing into the source panel, one more reason copying is
// deleted.
ItemPanel::ItemPanel(PanelLayout layout) : layout_(std::move(layout)), locks_(layout_.locks) {}

void ItemPanel::createPanel(vel::Node* layer, vel::Sprite* backdrop) {
    panel_ = createSprite(layer, kPanelPicture, kPanelAt.here(), 0, 1, 1);
    // Anchored at the bottom centre, so the picture stands on the y = 0 edge whatever its height.
    panel_->setAnchorPoint({0.5f, 0.0f});
    vel::Sprite* previous = createSprite(layer, kArrowPicture, kPreviousAt.here(), 0, 1, 1);
    previous->setFlippedX(true);
    vel::Sprite* next = createSprite(layer, kArrowPicture, kNextAt.here(), 0, 1, 1);
    useArrows(previous, next);
    createItems(layer, backdrop);
}

void ItemPanel::useArrows(vel::Sprite* previous, vel::Sprite* next) {
    previous_ = previous;
    next_ = next;
    // A bounded panel opens on page 1, where there is no previous page.
    if (layout_.paging == Paging::Bounded && previous_) previous_->setOpacity(kDimmed);
}

void ItemPanel::createItems(vel::Node* parent, vel::Sprite* backdrop) {
    backdrop_ = backdrop;
    vel::Settings* settings = vel::Settings::getInstance();
    for (int i = 0; i < locks_.itemCount; ++i) {
        const std::vector<vel::Vec2>& at = layout_.itemPositions;
        // Items beyond the list share its last position: with 3 positions, the item at index 4
        // uses at[2]. An empty list puts them at the origin.
        vel::Vec2 position =
            at.empty() ? vel::Vec2() : at[std::min<std::size_t>(std::size_t(i), at.size() - 1)];
        // Pictures count from 1 and unlock keys from 0, so the first item uses picture 1 and key
        // 0.
        vel::Sprite* item = createSprite(parent, formatted(locks_.itemFormat, i + 1), position, kItemZ, 1, 1);
        item->setAnchorPoint(layout_.itemAnchor);
        vel::Size size = item->getContentSize();
        vel::Sprite* badge = createSprite(item, kBadgePicture, {size.width * 0.5f, size.height * 0.5f}, 0,
                                          locks_.badgeScale, locks_.badgeScale);
        items_.emplace_back(item);
        badges_.emplace_back(badge);
        if (i < locks_.firstLocked) {
            badge->setVisible(false);
            continue;
        }
        // Applied at once rather than as a 0 s tint, which the first page change would stop
        // before it ever ran.
        item->setColor(locks_.lockedLook);
        // Hiding the badge is what frees the item for tap(); its grey tint stays until
        // restoreUnlocked() clears it.
        if (settings->getInt(unlockKey(i), 0) == 1) badge->setVisible(false);
    }
}

void ItemPanel::restoreUnlocked() {
    vel::Settings* settings = vel::Settings::getInstance();
    for (int i = locks_.firstLocked; i < int(items_.size()); ++i) {
        if (settings->getInt(unlockKey(i), 0) == 1) items_[std::size_t(i)]->setColor(kUnlockedLook);
    }
}

int ItemPanel::pageCount() const {
    int perPage = std::max(1, layout_.perPage);
    // Rounds up so a part-filled page counts: 10 items at 4 per page give (10 + 3) / 4 = 3. An
    // empty panel still has one page.
    return std::max(1, (int(items_.size()) + perPage - 1) / perPage);
}

void ItemPanel::setPanel() {
    if (layout_.pageBusySeconds > 0 && backdrop_) {
        backdrop_->runAction(vel::DelayTime::create(layout_.pageBusySeconds));
    }
    for (const auto& item : items_) {
        // Stopped before the scale is set, or a grow-in still running would bring an item of the
        // old page back into view.
        item->stopAllActions();
        item->setScale(0);
        // A wiggle stopped halfway would leave the item tilted when its page comes back.
        item->setRotation(0);
    }
    // Pages count from 1, items from 0: at 4 per page, page 3 starts at index 8, and with 10 items
    // the loop ends after index 9.
    int first = (page_ - 1) * std::max(1, layout_.perPage);
    for (int i = first; i < first + layout_.perPage && i < int(items_.size()); ++i) {
        items_[std::size_t(i)]->runAction(panelItemGrowIn());
    }
}

bool ItemPanel::arrowTakes(vel::Sprite* arrow, vel::Vec2 p) const {
    if (!arrow || !hits(arrow, p)) return false;
    return layout_.paging == Paging::WrapAround || arrow->getOpacity() == kUsable;
}

ItemPanel::Tap ItemPanel::tap(vel::Vec2 p) {
    if (arrowTakes(previous_, p)) {
        turnPage(-1);
        return {Tap::Kind::Arrow};
    }
    if (arrowTakes(next_, p)) {
        turnPage(+1);
        return {Tap::Kind::Arrow};
    }
    for (int i = 0; i < int(items_.size()); ++i) {
        vel::Sprite* item = items_[std::size_t(i)].get();
        // A busy or used-up item is passed over instead of ending the search, so another item at
        // the same point can still take the tap.
        if (!hits(item, p) || !isUsable(item) || !isIdle(item)) {
            continue;
        }
        // A free item is only reported; using it is left to the caller.
        if (!isLocked(i)) return {Tap::Kind::Item, i};
        vel::Director::getInstance()->pushScene(videoScreenRoute());
        // The activity is paused under the video scene, so this runs once it is back on top;
        // until then the busy backdrop also keeps the panel from taking taps.
        backdrop_->runAction(vel::Sequence::create({
            vel::DelayTime::create(kUnlockCheckDelay),
            vel::CallFunc::create([this, i] { unlockCheck(i); }),
        }));
        return {Tap::Kind::Video, i};
    }
    return {};
}

void ItemPanel::turnPage(int step) {
    vel::Sprite* arrow = step < 0 ? previous_ : next_;
    TapButton();
    arrow->runAction(panelArrowPress());
    int count = pageCount();
    if (layout_.paging == Paging::WrapAround) {
        // Adding count keeps the left side of % from going negative: of 3 pages, stepping back
        // from page 1 gives (0 - 1 + 3) % 3 + 1 = 3, and stepping on from page 3 gives 6 % 3 + 1 =
        // 1.
        page_ = (page_ - 1 + step + count) % count + 1;
    } else {
        (step < 0 ? next_ : previous_)->setOpacity(kUsable);
        page_ = std::clamp(page_ + step, 1, count);
        // Both ends are tested after the opposite arrow was made usable, so on a single page both
        // arrows end up dimmed.
        if (page_ == 1) previous_->setOpacity(kDimmed);
        if (page_ == count) next_->setOpacity(kDimmed);
    }
    setPanel();
}

vel::RefPtr<vel::Action> panelItemGrowIn() {
    return vel::EaseElasticInOut::create(vel::ScaleTo::create(0.5f, 1.0f), kElasticPeriod);
}

vel::RefPtr<vel::Action> panelArrowPress() {
    return vel::EaseElasticInOut::create(vel::Sequence::create({
                                             vel::ScaleTo::create(0.25f, 0.9f),
                                             vel::ScaleTo::create(0.25f, 1.0f),
                                         }),
                                         kElasticPeriod);
}

void ItemPanel::unlockCheck(int item) {
    // Without a completed video nothing changes: the badge stays, and the next tap on the item
    // opens the video again.
    if (item < 0 || item >= int(items_.size()) || !BridgeClass::checkRewardedVideoCompleted()) return;
    items_[std::size_t(item)]->setColor(kUnlockedLook);
    badges_[std::size_t(item)]->setVisible(false);
    vel::Settings* settings = vel::Settings::getInstance();
    settings->setInt(unlockKey(item), 1);
    settings->flush();
}

bool ItemPanel::isLocked(int item) const {
    vel::Sprite* b = badge(item);
    // An index outside the panel has no badge and so counts as not locked.
    return b && b->isVisible();
}

vel::Sprite* ItemPanel::badge(int item) const {
    if (item < 0 || item >= int(badges_.size())) return nullptr;
    return badges_[std::size_t(item)].get();
}

std::string ItemPanel::unlockKey(int item) const { return formatted(locks_.keyFormat, item); }

}  // namespace game
