/*
 * Opens an SDL window, turns SDL's event queue into WindowEvent records and shows either a game
 * frame or a drawn cover in it. poll() drains the queue and keeps the button, minimise, focus and
 * exposure flags that decide what it reports. The push functions put made-up events into that same
 * queue, so they take effect at a later poll(). present() uploads the frame, or draws the cover in
 * its place, and then flips the renderer. open() must succeed before anything else is called,
 * since the other methods use its handles without checking them.
 */
#include "platform/desktop/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/render/texture.h"
#include "platform/desktop/text_blit.h"

namespace desktop {
namespace {

constexpr uint32_t kCoverR = 24, kCoverG = 24, kCoverB = 32;

}  // namespace

// Owns the SDL handles and the caption cache. A handle may be null, because open() can fail after
// creating this object and the destructor then releases only what was made.
struct SdlWindow::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texW = 0;
    int texH = 0;
    SDL_Texture* caption = nullptr;
    std::string captionText;
    int captionW = 0;
    int captionH = 0;
    // Order matters: textures belong to the renderer and the renderer to the window, so they are
    // destroyed from the inside out.
    ~Sdl() {
        if (caption) SDL_DestroyTexture(caption);
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        // The window outlives the sound engine; SDL_Quit also lets go of SDL's D-Bus connection.
        SDL_Quit();
    }
};

// When SDL itself fails to start, the return comes before an Sdl exists. The later failure return
// destroys w, and with it whatever had been created.
std::unique_ptr<SdlWindow> SdlWindow::open(std::string_view title, int width, int height,
                                           std::string& error) {
    // Touch screens send finger events; do not let SDL turn them into a second, mouse, touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite direction is turned off too, or one click would be reported twice: as touch 0
    // and as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow);
    w->sdl_ = std::make_unique<Sdl>();
    Sdl& s = *w->sdl_;
    s.window = SDL_CreateWindow(std::string(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, SDL_WINDOW_SHOWN);
    // With vsync, presenting waits for the display refresh, which paces the program's loop where
    // the renderer supports it.
    if (s.window) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_PRESENTVSYNC);
    // Xvfb and plain X servers may have no accelerated renderer: the software one still works.
    if (s.window && !s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    // One test covers both failures, since without a window no renderer was tried.
    if (!s.renderer) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads this hint when a texture is created, so it has to be set before ensureTexture()
    // first runs.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The window manager may grant another size than the one asked for, so the real one is read
    // back.
    SDL_GetWindowSize(s.window, &w->width_, &w->height_);
    return w;
}

SdlWindow::~SdlWindow() = default;

// Reports changes only. Minimising usually costs the focus as well, yet the two SDL events give a
// single Background. Foreground comes once the window is neither minimised nor without focus.
void SdlWindow::setBackground(bool background, std::vector<WindowEvent>& out) {
    if (background == background_) return;
    background_ = background;
    out.push_back({background ? WindowEvent::Kind::Background : WindowEvent::Kind::Foreground});
}

// Appends to out and never clears it, which is left to the caller.
void SdlWindow::poll(std::vector<WindowEvent>& out) {
    using K = WindowEvent::Kind;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.push_back({K::Quit});
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown_ = true;
                    out.push_back({K::TouchBegan, 0, vel::Vec2(float(e.button.x), float(e.button.y))});
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion without a press is mere hovering and is not a touch.
                if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                    out.push_back({K::TouchMoved, 0, vel::Vec2(float(e.motion.x), float(e.motion.y))});
                break;
            case SDL_MOUSEBUTTONUP:
                // Without a matching press the release is dropped. After a cancelled drag
                // mouseDown_ is already false, so no TouchEnded follows the TouchCancelled.
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown_ = false;
                    out.push_back({K::TouchEnded, 0, vel::Vec2(float(e.button.x), float(e.button.y))});
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                K k = e.type == SDL_FINGERDOWN ? K::TouchBegan
                      : e.type == SDL_FINGERUP ? K::TouchEnded
                                               : K::TouchMoved;
                // Finger positions are fractions of the window.
                vel::Vec2 p(e.tfinger.x * float(width_), e.tfinger.y * float(height_));
                // The id lies between 1 and 65536, so a finger never shares id 0 with the mouse:
                // finger 0 becomes 1, finger 5 becomes 6.
                out.push_back({k, 1 + int(e.tfinger.fingerId & 0xffff), p});
                break;
            }
            case SDL_KEYUP: {
                SDL_Keycode k = e.key.keysym.sym;
                // Back is reported on release, because a held key repeats its key-down events and
                // would otherwise go back many times.
                if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) out.push_back({K::Back});
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimized_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        minimized_ = false;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        exposed_ = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Finger positions and the cover's layout are scaled by this size, so it
                        // must follow the window.
                        width_ = e.window.data1;
                        height_ = e.window.data2;
                        exposed_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focusLost_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focusLost_ = false;
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        // A drag that leaves the window would otherwise never end.
                        if (mouseDown_ && !(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) {
                            mouseDown_ = false;
                            out.push_back({K::TouchCancelled, 0, {}});
                        }
                        break;
                    default:
                        break;
                }
                // Runs after every window event, whatever its kind; setBackground() ignores those
                // that changed nothing.
                setBackground(minimized_ || focusLost_, out);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                exposed_ = true;
                break;
            default:
                break;
        }
    }
}

// Passing null leaves the event queued for the next poll(). The time is rounded to milliseconds
// and is at least 1, so 0.1 waits up to 100 ms and 0 still waits 1 ms.
void SdlWindow::waitForEvents(double seconds) {
    SDL_WaitEventTimeout(nullptr, std::max(1, int(std::lround(seconds * 1000.0))));
}

// Any kind other than TouchBegan and TouchMoved becomes a button release. Positions are rounded to
// whole pixels, so 10.6 becomes 11. A move gets through poll() only if a press was queued before
// it.
void SdlWindow::pushMouse(WindowEvent::Kind kind, vel::Vec2 pixel) {
    SDL_Event e{};
    int x = int(std::lround(pixel.x)), y = int(std::lround(pixel.y));
    if (kind == WindowEvent::Kind::TouchMoved) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(sdl_->window);
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        bool down = kind == WindowEvent::Kind::TouchBegan;
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(sdl_->window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// The key-up alone is enough, since poll() does not look at key-down events.
void SdlWindow::pushBackKey() {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(sdl_->window);
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
}

// Only the event is queued and the real window stays as it is. poll() then sets minimized_, which
// leads to Background or Foreground.
void SdlWindow::pushMinimized(bool minimized) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(sdl_->window);
    e.window.event = minimized ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&e);
}

// Keeps the streaming texture while the size stays the same. If creation fails the texture is
// null, so the next call tries again even for the same size.
void SdlWindow::ensureTexture(int w, int h) {
    Sdl& s = *sdl_;
    if (s.texture && s.texW == w && s.texH == h) return;
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    s.texW = w;
    s.texH = h;
}

void SdlWindow::drawCover(const CoverLook& cover) {
    Sdl& s = *sdl_;
    SDL_Renderer* r = s.renderer;
    SDL_SetRenderDrawColor(r, kCoverR, kCoverG, kCoverB, 255);
    SDL_RenderFillRect(r, nullptr);
    // Sized to sit inside the panel on any window.
    const float kCaptionPixels = std::clamp(float(width_) / 24.f, 10.f, 28.f);
    if (cover.caption != s.captionText) {
        // Text through the game's own font, made once per caption.
        if (s.caption) SDL_DestroyTexture(s.caption);
        s.captionText = cover.caption;
        s.captionW = std::max(1, textWidth(cover.caption, kCaptionPixels) + 4);
        s.captionH = int(kCaptionPixels * 1.5f);
        vel::Texture2D t(s.captionW, s.captionH);
        // Filled with the cover's own colour, fully opaque, so the caption's rectangle does not
        // stand out from the cover around it.
        std::fill_n(t.argb(), size_t(s.captionW) * size_t(s.captionH),
                    0xff000000u | kCoverR << 16 | kCoverG << 8 | kCoverB);
        drawText(t, 2, int(kCaptionPixels * 1.1f), cover.caption, kCaptionPixels, 0xf0c83c);
        s.caption =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, s.captionW, s.captionH);
        if (s.caption) SDL_UpdateTexture(s.caption, nullptr, t.argb(), s.captionW * 4);
    }
    // A framed panel with the caption and a bar that fills while it plays.
    int pw = width_ * 3 / 4, ph = height_ / 5;
    // In an 800 by 600 window the panel is 600 by 120 at (100, 240). The bar inside can grow to
    // 584 pixels, and at progress 0.5 it is 292 wide.
    SDL_Rect panel{(width_ - pw) / 2, (height_ - ph) / 2, pw, ph};
    SDL_SetRenderDrawColor(r, 240, 200, 60, 255);
    SDL_RenderDrawRect(r, &panel);
    if (s.caption) {
        SDL_Rect dst{(width_ - s.captionW) / 2, panel.y + ph / 4 - s.captionH / 2, s.captionW, s.captionH};
        SDL_RenderCopy(r, s.caption, nullptr, &dst);
    }
    SDL_Rect bar{panel.x + 8, panel.y + ph * 2 / 3 - 6,
                 int(float(pw - 16) * std::clamp(cover.progress, 0.f, 1.f)), 12};
    SDL_RenderFillRect(r, &bar);
}

// With a cover the frame is not read at all. No clear is needed before drawing, because the
// cover's fill and the stretched frame each reach the whole window.
void SdlWindow::present(const vel::Texture2D& frame, const CoverLook* cover) {
    Sdl& s = *sdl_;
    if (cover) {
        drawCover(*cover);
    } else {
        ensureTexture(frame.width(), frame.height());
        if (s.texture) {
            // The last argument is the length of a row in bytes: four per pixel, with no padding
            // between rows.
            SDL_UpdateTexture(s.texture, nullptr, frame.argb(), frame.width() * 4);
            SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
        }
    }
    SDL_RenderPresent(s.renderer);
}

// The thread is detached and outlives this call, so both strings are moved into it rather than
// referenced.
void showMessageBoxAsync(std::string title, std::string message) {
    std::thread([title = std::move(title), message = std::move(message)] {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), nullptr);
    }).detach();
}

}  // namespace desktop
