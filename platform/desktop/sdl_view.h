// The engine's View over the SDL window. The program's loop draws and presents once per display
// refresh itself (it may run several engine steps in between), so the Director does not.
#pragma once

#include <optional>

#include "engine/runtime/view.h"
#include "platform/desktop/sdl_window.h"

namespace desktop {

class SdlView : public vel::View {
public:
    static vel::RefPtr<SdlView> create(SdlWindow& window) {
        return vel::RefPtr<SdlView>(new SdlView(window));
    }
    vel::Size getFrameSize() const override { return {float(window_.width()), float(window_.height())}; }
    void present(const vel::Texture2D& frame) override {
        window_.present(frame, cover_ ? &*cover_ : nullptr);
    }
    bool drawsEveryFrame() const override { return false; }

    // Set while the simulated host shows an advertisement or a video. The cover is not part of
    // the frame: when it moves, comes or goes, the next present() must happen.
    void setCover(std::optional<CoverLook> cover) {
        bool same = cover.has_value() == cover_.has_value() &&
                    (!cover || (cover->progress == cover_->progress && cover->caption == cover_->caption));
        if (!same) invalidatePresented();
        cover_ = std::move(cover);
    }
    bool covered() const { return cover_.has_value(); }

private:
    explicit SdlView(SdlWindow& window) : window_(window) {}
    SdlWindow& window_;
    std::optional<CoverLook> cover_;
};

}  // namespace desktop
