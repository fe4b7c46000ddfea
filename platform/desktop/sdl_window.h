// The desktop window: SDL2, a streaming texture stretched over the window, input as events.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace vel {
class Texture2D;
}

namespace desktop {

// What the simulated host's full-screen advertisement or video looks like while it covers the game.
struct CoverLook {
    float progress = 0;   // 0 when it comes up, 1 when it goes
    std::string caption;  // e.g. "Advertisement"
};

struct WindowEvent {
    enum class Kind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        Back,
        Background,
        Foreground,
        Quit
    };
    Kind kind;
    int id = 0;       // touch id: 0 for the mouse, 1 + finger index for touch screens
    vel::Vec2 pixel;  // window pixels, origin top left
};

class SdlWindow {
public:
    // Opens a window of width × height pixels; nullptr and an error text when SDL cannot.
    static std::unique_ptr<SdlWindow> open(std::string_view title, int width, int height, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Appends the events since the last call.
    void poll(std::vector<WindowEvent>& out);
    // Sleeps until an event arrives or the time is up, without taking the event.
    void waitForEvents(double seconds);
    // Whether the window lost what it showed (exposed, resized) since the last call.
    bool takeExposed() { return std::exchange(exposed_, false); }
    // Queues a left-button mouse event at window pixels, as if the player had clicked: scripts
    // in window mode drive the same path as the mouse. Kind is TouchBegan, TouchMoved or TouchEnded.
    void pushMouse(WindowEvent::Kind kind, vel::Vec2 pixel);
    // The same for the Escape key and for minimising and restoring the window.
    void pushBackKey();
    void pushMinimized(bool minimized);

    // Shows frame stretched over the whole window (exact fit), or the cover when one is given.
    // A frame of another size than the last one recreates the texture.
    void present(const vel::Texture2D& frame, const CoverLook* cover = nullptr);

private:
    SdlWindow() = default;
    void ensureTexture(int w, int h);
    void drawCover(const CoverLook& cover);
    void setBackground(bool background, std::vector<WindowEvent>& out);

    struct Sdl;
    std::unique_ptr<Sdl> sdl_;
    int width_ = 0;
    int height_ = 0;
    bool mouseDown_ = false;
    bool minimized_ = false;
    bool focusLost_ = false;
    bool background_ = false;
    bool exposed_ = true;  // nothing shown yet
};

// The native alert dialog on the desktop: an SDL message box. It runs on a thread of its own so
// the game keeps running under it, as the phone's dialog does.
void showMessageBoxAsync(std::string title, std::string message);

}  // namespace desktop
