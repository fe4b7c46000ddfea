/*
 * Keeps the presenter in step with the GL surface and forces a new present when the picture is
 * lost.
 */
#include "platform/android/gles_view.h"

namespace vel::android {

RefPtr<GlesView> GlesView::create(int width, int height) {
    return RefPtr<GlesView>(new GlesView(width, height));
}

GlesView::GlesView(int width, int height) { setSurfaceSize(width, height); }

void GlesView::setSurfaceSize(int width, int height) {
    Size s{float(width), float(height)};
    // Setting the same size again leaves the presented state alone.
    if (!(s == size_)) invalidatePresented();
    size_ = s;
    presenter_.setSurfaceSize(width, height);
}

void GlesView::contextLost() {
    presenter_.contextLost();
    invalidatePresented();
}

}  // namespace vel::android
