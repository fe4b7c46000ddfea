/*
 * Lays the pages in a row as children and scrolls by moving the layer itself, so the pages keep
 * their places after init. A drag sets the layer's x directly, counted from the resting x of the
 * current page; the release picks a page and slides to it, as moveToPage does. Page numbers start
 * at 1. The slide has its own tag, so a new touch or a new slide can stop it and leave the owner's
 * actions running.
 */
#include "game/kit/page_scroll_layer.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/runtime/director.h"
#include "game/kit/screen.h"

namespace game {
namespace {

// The layer's own slide, told apart from any action its owner runs on it.
constexpr int kSlideTag = 0x5c0;

}  // namespace

vel::RefPtr<PageScrollLayer> PageScrollLayer::create(const std::vector<vel::RefPtr<vel::Node>>& pages,
                                                     int offset) {
    return vel::create<PageScrollLayer>(pages, offset);
}

PageScrollLayer::PageScrollLayer(const std::vector<vel::RefPtr<vel::Node>>& pages, int offset)
    : pages_(pages), offset_(offset) {}

bool PageScrollLayer::init() {
    // Without pages there is nothing to scroll and no page to be on.
    if (!vel::Layer::init() || pages_.empty()) return false;
    // With a design width of 1024 and an offset of 24 a page is 1000 wide: pages stand at 0, 1000
    // and 2000, and the layer rests at 0, -1000 and -2000 to show them.
    pageWidth_ = int(designArea().width - float(offset_));
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        vel::Node* page = pages_[i].get();
        // A null page or one that already has a parent makes the whole creation fail.
        if (!page || page->getParent()) return false;
        page->setAnchorPoint({0, 0});
        page->setPosition(float(int(i) * pageWidth_), 0);
        addChild(page);
    }
    count_ = int(pages_.size());
    pages_.clear();

    vel::RefPtr<vel::TouchListener> touches = vel::TouchListener::create();
    touches->onTouchBegan = [this](vel::Touch* t, vel::Event* e) { return onTouchesBegan(t, e); };
    touches->onTouchMoved = [this](vel::Touch* t, vel::Event* e) { onTouchesMoved(t, e); };
    touches->onTouchEnded = [this](vel::Touch* t, vel::Event* e) { onTouchesEnded(t, e); };
    touches->onTouchCancelled = [this](vel::Touch* t, vel::Event* e) { onTouchesCancelled(t, e); };
    vel::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touches.get(),
                                                                                              this);
    listener_ = touches.get();
    return true;
}

void PageScrollLayer::setTouchEnabled(bool enabled) {
    if (listener_) listener_->setEnabled(enabled);
}

// Measured in the parent's space, because this layer moves with the finger and its own coordinates
// would shift during the drag.
float PageScrollLayer::touchX(const vel::Touch* touch) const {
    vel::Node* parent = getParent();
    return parent ? parent->convertTouchToNodeSpace(touch).x : touch->getLocation().x;
}

void PageScrollLayer::slideTo(float x) {
    stopActionByTag(kSlideTag);
    vel::RefPtr<vel::Action> slide = vel::EaseBounceIn::create(vel::MoveTo::create(kMoveSeconds, {x, 0}));
    slide->setTag(kSlideTag);
    runAction(slide.get());
}

void PageScrollLayer::moveToPage(int n) {
    // init refuses an empty list, so count_ is at least 1 and the clamp range is valid.
    current_ = std::clamp(n, 1, count_);
    slideTo(xOfPage(current_));
}

bool PageScrollLayer::onTouchesBegan(vel::Touch* touch, vel::Event*) {
    // The finger takes over from a snap still on its way.
    stopActionByTag(kSlideTag);
    dragStart_ = int(touchX(touch));
    return true;
}

void PageScrollLayer::onTouchesMoved(vel::Touch* touch, vel::Event*) {
    float x = touchX(touch) - float(dragStart_) + xOfPage(current_);
    // x falls as the page number rises, so the last page gives the lower bound.
    if (!bounce_) x = std::clamp(x, xOfPage(count_), 0.0f);
    setPosition(x, 0);
}

void PageScrollLayer::onTouchesEnded(vel::Touch* touch, vel::Event*) {
    int d = int(touchX(touch)) - dragStart_;
    // A drag of more than a seventh of the width turns one page, however long it is. At 1000 the
    // limit is 142: -143 goes to the next page, -142 slides back.
    if (d < pageWidth_ / -7 && current_ < count_) {
        ++current_;
    } else if (d > pageWidth_ / 7 && current_ > 1) {
        --current_;
    }
    slideTo(xOfPage(current_));
}

}  // namespace game
