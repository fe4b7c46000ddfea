/*
 * Converts points between window pixels and design units, skips presenting a frame that is already
 * on show, and holds the replaceable factory behind createView(). Both conversions read the two
 * sizes at call time, so they follow a window that changes size.
 */
#include "engine/runtime/view.h"

#include "engine/scene/scene.h"

namespace vel {

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = {width, height};
    // A size with a zero or negative side counts as unset, and the window size is used instead.
    hasDesign_ = width > 0.f && height > 0.f;
    policy_ = policy;
    setDesignSize(getDesignResolutionSize());
}

Size View::getDesignResolutionSize() const { return hasDesign_ ? design_ : getFrameSize(); }

Vec2 View::windowToDesign(Vec2 pixels) const {
    Size f = getFrameSize(), d = getDesignResolutionSize();
    if (f.width <= 0.f || f.height <= 0.f) return {};
    // Pixel rows run down while design y runs up, hence the flip: with a 200 x 100 window and a
    // 400 x 300 design, pixel (50, 25) gives (100, 225).
    return {pixels.x * d.width / f.width, d.height - pixels.y * d.height / f.height};
}

Vec2 View::designToWindow(Vec2 design) const {
    Size f = getFrameSize(), d = getDesignResolutionSize();
    if (d.width <= 0.f || d.height <= 0.f) return {};
    return {design.x * f.width / d.width, (d.height - design.y) * f.height / d.height};
}

bool View::presentIfChanged(const Texture2D& frame) {
    if (frame.version() == shownVersion_) return false;
    present(frame);
    shownVersion_ = frame.version();
    return true;
}

RefPtr<HeadlessView> HeadlessView::create(Size framePixels) {
    return RefPtr<HeadlessView>(new HeadlessView(framePixels));
}

void HeadlessView::present(const Texture2D&) { ++presented_; }

namespace {
ViewFactory& factorySlot() {
    static ViewFactory factory;
    return factory;
}
}  // namespace

ViewFactory setViewFactory(ViewFactory factory) {
    ViewFactory old = std::move(factorySlot());
    factorySlot() = std::move(factory);
    return old;
}

RefPtr<View> createView(const std::string& title) {
    if (factorySlot()) return factorySlot()(title);
    return HeadlessView::create({768, 1024});
}

}  // namespace vel
