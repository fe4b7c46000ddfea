// The device's screen: the GL surface the host's surface view gives us, showing frames through
// the GLES2 presenter. Its calls run on the GL thread, with the surface's context current.
#pragma once

#include "engine/render/gles2_presenter.h"
#include "engine/runtime/view.h"

namespace vel::android {

class GlesView : public View {
public:
    static RefPtr<GlesView> create(int width, int height);

    Size getFrameSize() const override { return size_; }
    void present(const Texture2D& frame) override { presenter_.present(frame); }
    // The surface loop draws once per draw frame, after all its steps.
    bool drawsEveryFrame() const override { return false; }

    void setSurfaceSize(int width, int height);
    // The surface was created again: the old context took the texture with it.
    void contextLost();
    // Shows the last frame again without uploading it (a swap that did not keep the picture).
    void redraw() { presenter_.redraw(); }
    const Gles2Presenter::Stats& stats() const { return presenter_.stats(); }

private:
    GlesView(int width, int height);
    Size size_;
    Gles2Presenter presenter_;
};

}  // namespace vel::android
