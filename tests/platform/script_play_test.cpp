// The script commands down, move, up, drag, background and foreground, end to end: parsed and
// run as --script runs them, checked by what the game sees.
#include "script_play.h"

#include <stdlib.h>

#include <sstream>

#include "engine/runtime/director.h"
#include "engine/runtime/event_listener.h"
#include "engine/scene/scene.h"
#include "game/kit/page_scroll_layer.h"
#include "platform/desktop/script.h"
#include "platform/desktop/trace.h"
#include "tests/support/files.h"

namespace desktop::testing {

namespace fs = std::filesystem;

namespace {

// Half the design area in both directions: a design point (x, y) is the pixel (x / 2,
// (1024 - y) / 2), exact for even coordinates, so the window's rounding to whole pixels loses
// nothing and both modes expect the same numbers.
constexpr int kWindowW = 384, kWindowH = 512;

vel::Director& director() { return *vel::Director::getInstance(); }

}  // namespace

void ScriptPlay::SetUp() {
    const bool window = GetParam() == ScriptMode::Window;
    root = fs::path(VEL_BINARY_DIR) / "test_tmp" /
           ("script_play_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root / "fb");
    if (window) {
        xvfb = std::make_unique<Xvfb>(root / "fb");
        ASSERT_FALSE(xvfb->display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", xvfb->display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    Options o;
    o.headless = !window;
    o.windowWidth = kWindowW;
    o.windowHeight = kWindowH;
    o.assets = VEL_TEST_ASSETS;
    o.writable = (root / "w").string();
    std::string error;
    std::unique_ptr<Trace> trace = Trace::open((root / "trace.txt").string(), virtualSeconds, error);
    ASSERT_TRUE(trace) << error;
    session = Session::create(o, std::move(trace), error);
    ASSERT_TRUE(session) << error;

    // A quiet scene of the test's own in place of the launch's loading screen.
    vel::RefPtr<vel::Scene> scene = vel::Scene::create();
    vel::RefPtr<game::PageScrollLayer> layer =
        game::PageScrollLayer::create({vel::Node::create(), vel::Node::create(), vel::Node::create()}, 0);
    ASSERT_TRUE(layer);
    pages = layer.get();
    scene->addChild(layer.get(), 1);
    // Under the page layer, which does not swallow: the probe hears each touch after it.
    vel::RefPtr<vel::Node> probe = vel::Node::create();
    scene->addChild(probe.get(), 0);
    vel::RefPtr<vel::TouchListener> listener = vel::TouchListener::create();
    auto note = [this](char phase, const vel::Touch* t) {
        seen.push_back({phase, t->getLocation(), t->getLocationInView(), pages->getPositionX(),
                        director().getTotalFrames() - startFrame});
    };
    listener->onTouchBegan = [note](vel::Touch* t, vel::Event*) {
        note('B', t);
        return true;
    };
    listener->onTouchMoved = [note](vel::Touch* t, vel::Event*) { note('M', t); };
    listener->onTouchEnded = [note](vel::Touch* t, vel::Event*) { note('E', t); };
    listener->onTouchCancelled = [note](vel::Touch* t, vel::Event*) { note('C', t); };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener.get(), probe.get());
    director().replaceScene(scene.get());
    // The window's own news from the X server (shown, exposed, focus) comes first.
    play("frames 20\n");
    seen.clear();
}

void ScriptPlay::TearDown() {
    session.reset();
    director().reset();  // the probe's scene goes, with its handlers that point here
    if (xvfb) unsetenv("DISPLAY");
    xvfb.reset();
    if (!HasFailure()) fs::remove_all(root);
}

void ScriptPlay::play(const std::string& script) {
    ParsedScript parsed = parseScript(script, "s");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    startFrame = director().getTotalFrames();
    std::string error, notice;
    ASSERT_TRUE(runScript(*session, parsed.commands, "s", error, notice)) << error;
    EXPECT_EQ(notice, "");
}

std::vector<std::string> ScriptPlay::traceEvents(std::size_t from) const {
    std::vector<std::string> out;
    std::istringstream text(testsupport::readFile(root / "trace.txt"));
    std::size_t n = 0;
    for (std::string line; std::getline(text, line); ++n)
        if (n >= from) out.push_back(line.substr(line.find(' ') + 1));
    return out;
}

TEST_P(ScriptPlay, DownMoveUpAndDragReachTheGameInDesignUnitsAFrameEach) {
    using Seen = ScriptPlay::Seen;
    const struct {
        const char* what;
        const char* script;
        std::vector<Seen> want;  // pixels: window pixels of the 384 x 512 window
        uint64_t frames;         // that the script takes
    } cases[] = {
        {"down, move, move, up",
         "down 600 500\nmove 400 520\nmove 200 540\nup 200 540\n",
         {{'B', {600, 500}, {300, 262}, 0, 1},
          {'M', {400, 520}, {200, 252}, -200, 2},
          {'M', {200, 540}, {100, 242}, -400, 3},
          {'E', {200, 540}, {100, 242}, -400, 4}},
         4},
        {"drag over three frames: down, a move a frame along the line, up at its end",
         "drag 600 500 120 260 0.05\n",
         {{'B', {600, 500}, {300, 262}, 0, 1},
          {'M', {440, 420}, {220, 302}, -160, 2},
          {'M', {280, 340}, {140, 342}, -320, 3},
          {'M', {120, 260}, {60, 382}, -480, 4},
          {'E', {120, 260}, {60, 382}, -480, 5}},
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pages->moveToPage(1);
        play("frames 30\n");
        ASSERT_EQ(pages->getPositionX(), 0.f);
        seen.clear();
        play(c.script);
        EXPECT_EQ(director().getTotalFrames() - startFrame, c.frames);
        EXPECT_EQ(seen.size(), c.want.size());
        for (std::size_t i = 0; i < std::min(seen.size(), c.want.size()); ++i) {
            SCOPED_TRACE("touch event " + std::to_string(i));
            const Seen &got = seen[i], &want = c.want[i];
            EXPECT_EQ(got.phase, want.phase);
            EXPECT_NEAR(got.design.x, want.design.x, 1e-3);
            EXPECT_NEAR(got.design.y, want.design.y, 1e-3);
            EXPECT_NEAR(got.pixel.x, want.pixel.x, 1e-3);
            EXPECT_NEAR(got.pixel.y, want.pixel.y, 1e-3);
            EXPECT_NEAR(got.layerX, want.layerX, 1e-3) << "the page layer follows the finger";
            EXPECT_EQ(got.frame, want.frame);
        }
        // Lifted more than a seventh of a page to the left of where it went down: the next page.
        play("frames 30\n");
        EXPECT_EQ(pages->currentPage(), 2);
        EXPECT_EQ(pages->getPositionX(), -float(pages->pageWidth()));
    }
}

TEST_P(ScriptPlay, BackgroundStopsTheGamesClockAndSilencesItForegroundBringsItBack) {
    const double start = director().getTotalTime();
    ASSERT_FALSE(director().isPaused());
    std::size_t mark = traceEvents().size();
    play("background\nframes 30\n");
    EXPECT_TRUE(director().isPaused());
    EXPECT_EQ(director().getTotalTime(), start) << "30 frames in the background and no time passed";
    EXPECT_EQ(traceEvents(mark),
              (std::vector<std::string>{"music pause", "sound pause-all", "volume music=1.17549e-38",
                                        "volume effects=1.17549e-38"}));

    mark = traceEvents().size();
    play("foreground\nframes 30\n");
    EXPECT_FALSE(director().isPaused());
    EXPECT_NEAR(director().getTotalTime(), start + 0.5, 1e-6);
    EXPECT_EQ(traceEvents(mark), (std::vector<std::string>{"music resume", "sound resume-all",
                                                           "volume music=1", "volume effects=1"}));
}

}  // namespace desktop::testing
