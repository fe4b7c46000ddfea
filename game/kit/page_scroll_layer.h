// Pages laid side by side that the player drags horizontally; lifting the finger snaps to a
// whole page. The layer's own x is what scrolls: page n is in view at x = (1 - n) x page width.
// Its listener does not swallow, so the owner switches it off while other input must win.
#pragma once

#include <vector>

#include "engine/runtime/event_listener.h"
#include "engine/scene/event.h"
#include "engine/scene/layer.h"

namespace game {

class PageScrollLayer : public vel::Layer {
public:
    // A swipe or a page move settles in this long.
    static constexpr float kMoveSeconds = 0.3f;

    // Pages in order; each page is offset narrower than the design area. Null without pages.
    static vel::RefPtr<PageScrollLayer> create(const std::vector<vel::RefPtr<vel::Node>>& pages, int offset);

    // While on, a drag may pull past the first and the last page and springs back on release.
    void setBounceEnable(bool enabled) { bounce_ = enabled; }
    void setTouchEnabled(bool enabled);
    // Pages outside 1..count are taken as the nearest end.
    void moveToPage(int n);

    bool onTouchesBegan(vel::Touch* touch, vel::Event* event);
    void onTouchesMoved(vel::Touch* touch, vel::Event* event);
    void onTouchesEnded(vel::Touch* touch, vel::Event* event);
    void onTouchesCancelled(vel::Touch* touch, vel::Event* event) { onTouchesEnded(touch, event); }

    int currentPage() const { return current_; }
    int pageWidth() const { return pageWidth_; }
    int pageCount() const { return count_; }
    bool isBounceEnabled() const { return bounce_; }
    bool isTouchEnabled() const { return listener_ && listener_->isEnabled(); }

    PageScrollLayer(const std::vector<vel::RefPtr<vel::Node>>& pages, int offset);
    bool init() override;

private:
    float xOfPage(int n) const { return float((1 - n) * pageWidth_); }
    float touchX(const vel::Touch* touch) const;
    void slideTo(float x);

    std::vector<vel::RefPtr<vel::Node>> pages_;
    int offset_ = 0;
    int current_ = 1;
    int pageWidth_ = 0;
    int count_ = 0;
    int dragStart_ = 0;
    bool bounce_ = true;
    vel::TouchListener* listener_ = nullptr;
};

}  // namespace game
