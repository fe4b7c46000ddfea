// The window the game draws into: a real one on the desktop and on the device, a plain
// memory one headless. It knows its pixel size and the design size stretched over it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"

namespace vel {

class InputQueue;

// The design area is stretched over the whole window on both axes.
enum class ResolutionPolicy { ExactFit };

class View : public Ref {
public:
    // Pixel size of the window.
    virtual Size getFrameSize() const = 0;
    // Shows a finished frame (premultiplied ARGB32, first row on top), stretched to the window.
    virtual void present(const Texture2D& frame) = 0;
    // A real window wants every frame drawn; headless draws only on request.
    virtual bool drawsEveryFrame() const = 0;
    // The one rule for every screen: a frame reaches present() only when its pixels differ
    // from the last one shown, or the screen lost what it showed (exposed, resized, a new
    // surface). An idle game then costs no upload, copy or swap. Returns whether it presented.
    bool presentIfChanged(const Texture2D& frame);
    // The next presentIfChanged() presents whatever it is given.
    void invalidatePresented() { shownVersion_ = 0; }
    bool needsPresent() const { return shownVersion_ == 0; }
    // Moves pending platform input into the queue.
    virtual void pollEvents(InputQueue& /*queue*/) {}

    // Until set, the design size is the window size.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    Vec2 windowToDesign(Vec2 pixels) const;
    Vec2 designToWindow(Vec2 design) const;

private:
    Size design_;
    bool hasDesign_ = false;
    uint64_t shownVersion_ = 0;  // texture versions are unique and start at 1
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

// No window: frames stay in memory, the last one presented is kept.
class HeadlessView : public View {
public:
    static RefPtr<HeadlessView> create(Size framePixels);
    Size getFrameSize() const override { return frame_; }
    void present(const Texture2D& frame) override;
    // Off by default: headless runs draw only when asked. Drawing every frame measures what a
    // window would cost and shows which frames would be presented.
    bool drawsEveryFrame() const override { return drawsEveryFrame_; }
    void setDrawsEveryFrame(bool draws) { drawsEveryFrame_ = draws; }
    int presentedCount() const { return presented_; }
    void setFrameSize(Size s) {
        if (!(s == frame_)) invalidatePresented();
        frame_ = s;
    }

private:
    explicit HeadlessView(Size s) : frame_(s) {}
    Size frame_;
    int presented_ = 0;
    bool drawsEveryFrame_ = false;
};

// Makes the view an application asks for when the engine has none yet (the desktop window
// installs one; the default is headless at 768 x 1024).
using ViewFactory = std::function<RefPtr<View>(const std::string& title)>;
ViewFactory setViewFactory(ViewFactory factory);
RefPtr<View> createView(const std::string& title);

}  // namespace vel
