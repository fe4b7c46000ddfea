// The real window: the program under Xvfb for a few seconds, a scripted tap through the window's
// mouse path, a screenshot, and the pixels the X server actually shows.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/render/image.h"
#include "platform/desktop/sdl_window.h"
#include "run_program.h"
#include "script_play.h"
#include "xvfb.h"

// SDL's own libraries (D-Bus, the X drivers) keep a few allocations to the end, which the leak
// checker would report as ours; the headless tests check our leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace desktop::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kWinW = 384, kWinH = 512;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Mean colour of a rectangle of an XWD screen dump (32 bits per pixel, as Xvfb writes it);
// nullopt when the file is not such a dump.
std::optional<Rgb> xwdMean(const std::string& data, int x0, int y0, int w, int h) {
    auto field = [&](int i) {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | uint8_t(data[size_t(i) * 4 + size_t(k)]);
        return v;
    };
    if (data.size() < 100 || field(11) != 32) return std::nullopt;
    size_t offset = field(0) + size_t(field(19)) * 12, stride = field(12);
    if (data.size() < offset + stride * field(5)) return std::nullopt;
    Rgb m;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const char* p = data.data() + offset + size_t(y) * stride + size_t(x) * 4;  // B G R X
            m.b += uint8_t(p[0]);
            m.g += uint8_t(p[1]);
            m.r += uint8_t(p[2]);
        }
    double n = double(w) * h;
    return Rgb{m.r / n, m.g / n, m.b / n};
}

// A fresh folder for one test under the build tree, with a folder for its X server's screen.
fs::path freshRoot(const char* name) {
    fs::path root = fs::path(VEL_BINARY_DIR) / "test_tmp" / name;
    fs::remove_all(root);
    fs::create_directories(root / "fb");
    return root;
}

// The program in a window of that size on the display, from the level screen, playing the
// script root/s.txt with its settings in root/w and its output in root/out.txt and
// root/err.txt. No sound card here; SDL's own libraries keep a few allocations to the end,
// which the leak checker would report as ours (the headless tests check our leaks).
int startScript(const fs::path& root, const std::string& display, const std::string& window,
                const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--window",   window,
                                     "--start",    "LevelScreen",
                                     "--assets",   VEL_TEST_ASSETS,
                                     "--writable", (root / "w").string(),
                                     "--script",   (root / "s.txt").string()};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<std::string> env = {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
                                    "ASAN_OPTIONS=detect_leaks=0"};
    return startProgram(programPath(), args, env, (root / "out.txt").string(), (root / "err.txt").string());
}

Rgb textureMean(const vel::Texture2D& t) {
    Rgb m;
    for (int i = 0; i < t.width() * t.height(); ++i) {
        uint32_t p = t.argb()[i];
        m.r += (p >> 16) & 0xff;
        m.g += (p >> 8) & 0xff;
        m.b += p & 0xff;
    }
    double n = double(t.width()) * t.height();
    return {m.r / n, m.g / n, m.b / n};
}

TEST(Window, ScriptedTapAndScreenshotInARealWindow) {
    fs::path root = freshRoot("window");
    Xvfb x(root / "fb");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";

    // The level screen takes input after 0.1 s; a tap on the next arrow pages to activity 2.
    // Counted in frames, not seconds: a loaded machine may step fewer frames in a second.
    std::string shot = (root / "shot.png").string(), dump = (root / "dump.txt").string();
    std::ofstream(root / "s.txt") << "frames 30\ntap 706 250\nframes 60\nshot " << shot << "\ndump " << dump
                                  << "\nwait 2\n";
    int pid = startScript(root, x.display(), std::to_string(kWinW) + "x" + std::to_string(kWinH));
    ASSERT_GT(pid, 0);

    // While the window is still up after the dump, read what the X server shows: the frame
    // gets there a little after the shot, later on a loaded machine, so until it shows or the
    // window is about to close.
    for (int i = 0; i < 1000 && !fs::exists(dump); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string png = readFile(shot);
    auto frame = vel::decodeImage({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
    const Rgb want = frame ? textureMean(*frame) : Rgb{};
    auto shows = [&](const std::optional<Rgb>& in) {
        return in && std::abs(in->r - want.r) <= 6.0 && std::abs(in->g - want.g) <= 6.0 &&
               std::abs(in->b - want.b) <= 6.0;
    };
    std::string screen;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        screen = readFile((root / "fb" / "Xvfb_screen0").string());
    } while (frame && !shows(xwdMean(screen, (kScreen - kWinW) / 2, (kScreen - kWinH) / 2, kWinW, kWinH)) &&
             std::chrono::steady_clock::now() < until);

    int status = waitProgram(pid, 60);
    ASSERT_EQ(status, 0) << readFile((root / "err.txt").string());
    EXPECT_NE(readFile(dump).find("pic=\"LS_level_2.png\""), std::string::npos)
        << "the tap did not reach the next arrow";
    ASSERT_TRUE(frame);
    const uint32_t* px = frame->argb();
    size_t n = size_t(frame->width()) * size_t(frame->height());
    EXPECT_GT(std::count_if(px, px + n, [&](uint32_t p) { return p != px[0]; }), long(n / 4))
        << "blank screenshot";

    // The window sits in the middle of the screen and shows the frame, stretched.
    auto inside = xwdMean(screen, (kScreen - kWinW) / 2, (kScreen - kWinH) / 2, kWinW, kWinH);
    auto outside = xwdMean(screen, 0, 0, kScreen, (kScreen - kWinH) / 2 - 1);
    ASSERT_TRUE(inside && outside) << "no screen dump from Xvfb";
    EXPECT_NEAR(inside->r, want.r, 6.0);
    EXPECT_NEAR(inside->g, want.g, 6.0);
    EXPECT_NEAR(inside->b, want.b, 6.0);
    EXPECT_LT(outside->r + outside->g + outside->b, 1.0) << "drawing outside the window";
}

// The window's own input path: SDL events pushed into its queue, one row per thing a player
// does, and the game events the window turns them into.
struct InputCase {
    const char* what;
    std::vector<SDL_Event> sdl;
    std::vector<WindowEvent> want;
};

SDL_Event finger(uint32_t type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event keyUp(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = k;
    return e;
}
SDL_Event windowEvent(uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event mouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(Window, TurnsFingersKeysAndWindowChangesIntoGameEvents) {
    fs::path root = freshRoot("window_input");
    Xvfb x(root / "fb");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", x.display().c_str(), 1);
    std::string error;
    auto window = SdlWindow::open("input", kWinW, kWinH, error);
    ASSERT_TRUE(window) << error;

    using K = WindowEvent::Kind;
    const std::vector<InputCase> cases = {
        {"a finger, at fractions of the window, with its own touch id",
         {finger(SDL_FINGERDOWN, 2, 0.25f, 0.5f), finger(SDL_FINGERMOTION, 2, 0.5f, 0.75f),
          finger(SDL_FINGERUP, 2, 0.5f, 0.75f)},
         {{K::TouchBegan, 3, {96, 256}}, {K::TouchMoved, 3, {192, 384}}, {K::TouchEnded, 3, {192, 384}}}},
        // One row per key, so a key that stops working cannot hide behind another that starts.
        {"Escape is back", {keyUp(SDLK_ESCAPE)}, {{K::Back}}},
        {"Backspace is back", {keyUp(SDLK_BACKSPACE)}, {{K::Back}}},
        {"the back key is back", {keyUp(SDLK_AC_BACK)}, {{K::Back}}},
        {"other keys are nothing", {keyUp(SDLK_a), keyUp(SDLK_RETURN), keyUp(SDLK_SPACE)}, {}},
        {"minimised goes to the background, restored comes back once",
         {windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          windowEvent(SDL_WINDOWEVENT_RESTORED)},
         {{K::Background}, {K::Foreground}}},
        {"focus loss goes to the background too",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {{K::Background}, {K::Foreground}}},
        {"a drag that leaves the window with the button up is cancelled, its late release ignored",
         {mouseButton(true, 10, 20), windowEvent(SDL_WINDOWEVENT_LEAVE), mouseButton(false, 10, 20)},
         {{K::TouchBegan, 0, {10, 20}}, {K::TouchCancelled}}},
    };
    // What the X server sends on its own (shown, exposed, focus) comes before the rows.
    std::vector<WindowEvent> out;
    for (int i = 0; i < 20; ++i) {
        window->poll(out);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.what);
        out.clear();
        for (SDL_Event e : c.sdl) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        window->poll(out);
        EXPECT_EQ(out.size(), c.want.size());
        if (out.size() != c.want.size()) continue;  // the other rows still run
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].kind, c.want[i].kind) << "event " << i;
            EXPECT_EQ(out[i].id, c.want[i].id) << "event " << i;
            EXPECT_EQ(out[i].pixel.x, c.want[i].pixel.x) << "event " << i;
            EXPECT_EQ(out[i].pixel.y, c.want[i].pixel.y) << "event " << i;
        }
    }
}

// User plus system CPU seconds of a process so far, from /proc.
double cpuSeconds(int pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');  // the command name may hold blanks
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) {
            stime = std::stoull(f);
            break;
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// A still scene in the window costs next to nothing, in the foreground (nothing changes, so
// nothing is uploaded or presented) and in the background (the loop sleeps until an event).
// CPU time, not wall time, so a busy machine does not make it fail.
TEST(Window, AStillSceneCostsNextToNothingInFrontAndInTheBackground) {
    fs::path root = freshRoot("window_idle");
    Xvfb x(root / "fb");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";

    // The level screen stands still once its entrance is over. Each mark file tells the test
    // where the script is; the game runs 5 s of real time between marks.
    constexpr double kMeasured = 5.0;
    std::vector<fs::path> marks;
    for (int i = 0; i < 4; ++i) marks.push_back(root / ("mark" + std::to_string(i) + ".txt"));
    std::ofstream(root / "s.txt") << "wait 2\nsettings " << marks[0].string() << "\nwait " << kMeasured
                                  << "\nsettings " << marks[1].string() << "\nbackground\nwait 1\nsettings "
                                  << marks[2].string() << "\nwait " << kMeasured << "\nsettings "
                                  << marks[3].string() << "\nforeground\nwait 0.5\n";
    int pid = startScript(root, x.display(), "768x1024");
    ASSERT_GT(pid, 0);

    using Clock = std::chrono::steady_clock;
    std::vector<double> cpu, wall;
    for (const fs::path& mark : marks) {
        auto give_up = Clock::now() + std::chrono::seconds(60);
        while (!fs::exists(mark) && Clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cpu.push_back(cpuSeconds(pid));
        wall.push_back(std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
    }
    int status = waitProgram(pid, 60);
    ASSERT_EQ(status, 0) << readFile((root / "err.txt").string());
    ASSERT_EQ(cpu.size(), 4u);
    for (int i : {0, 2}) {
        const char* where = i == 0 ? "in the foreground" : "in the background";
        double real = wall[i + 1] - wall[i], used = cpu[i + 1] - cpu[i];
        ASSERT_GT(real, kMeasured * 0.9) << where;
        EXPECT_LE(used / real, 0.05) << where << ": " << used << " s of CPU in " << real << " s";
        std::printf("idle window %s: %.3f s of CPU in %.2f s (%.1f %%)\n", where, used, real,
                    100.0 * used / real);
    }
}

// A script counted in frames plays the same in the window as headless: twice in the window, the
// same trace, dump and picture byte for byte; and the picture and dump as headless.
TEST(Window, TheSameScriptGivesTheSameTraceDumpAndPictureAsHeadless) {
    fs::path root = freshRoot("window_same");
    Xvfb x(root / "fb");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    std::string shot = (root / "shot.png").string(), dump = (root / "dump.txt").string();
    std::ofstream(root / "s.txt")
        << "frames 30\ntap 706 250\nframes 50\ndrag 200 500 600 500 0.3\nframes 20\nshot " << shot
        << "\ndump " << dump << "\nframes 5\n";
    auto play = [&](bool headless) {
        fs::remove_all(root / "w");
        std::vector<std::string> more = {"--seed", "3", "--trace", (root / "trace.txt").string()};
        if (headless) more.push_back("--headless");
        int pid = startScript(root, x.display(), "384x512", more);
        EXPECT_EQ(waitProgram(pid, 60), 0) << readFile((root / "err.txt").string());
        return std::vector<std::string>{readFile((root / "trace.txt").string()), readFile(dump),
                                        readFile(shot)};
    };
    std::vector<std::string> window = play(false), again = play(false), headless = play(true);
    ASSERT_FALSE(window[2].empty());
    // The drag lifts on the preview: the spa is coming up.
    EXPECT_TRUE(window[1].starts_with("scene=SpaView ")) << window[1];
    EXPECT_EQ(again[0], window[0]) << "the trace";
    EXPECT_EQ(again[1], window[1]) << "the dump";
    EXPECT_TRUE(again[2] == window[2]) << "the picture differs between two runs in the window";
    EXPECT_EQ(headless[1], window[1]) << "the dump, headless";
    EXPECT_TRUE(headless[2] == window[2]) << "the picture differs between the window and headless";
}

}  // namespace

// The script commands end to end (script_play_test.cpp), through the window's event queue.
INSTANTIATE_TEST_SUITE_P(InAWindow, ScriptPlay, ::testing::Values(ScriptMode::Window));

}  // namespace desktop::testing
