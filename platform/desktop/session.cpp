/*
 * Runs one game from launch to end, in a window or headless, always as the same fixed step:
 * beforeStep(), the Director's main loop, afterStep(). Headless, step() runs steps as fast as they
 * are asked for; in a window, pump() turns elapsed real time into steps and presents at most one
 * frame for them. stepsDone_ is the clock that time() and the published virtual time derive from.
 * setUp() installs the view, audio, host and hooks before launch() starts the game, and the
 * destructor takes them out again. Scripted input mostly enters through the window's event queue
 * when there is one, otherwise straight through the Director.
 */
#include "platform/desktop/session.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/audio/recording_audio_engine.h"
#include "engine/audio/sdl_audio_engine.h"
#include "engine/core/cpu_time.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/release_later.h"
#include "engine/platform/alert.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/process.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/application.h"
#include "engine/runtime/director.h"
#include "engine/storage/settings.h"
#include "engine/testing/scene_dump.h"
#include "game/bridge/host.h"
#include "platform/desktop/game_entry.h"
#include "platform/desktop/host/simulated_host.h"
#include "platform/desktop/sdl_view.h"
#include "platform/desktop/sdl_window.h"
#include "platform/desktop/trace.h"

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;
using vel::Director;

// The length of one game step in seconds. Pacing, game time and the host's clock all count in it.
constexpr double kStep = 1.0 / 60.0;
// A window that falls further behind than this drops the time instead of racing to catch up.
constexpr int kMaxStepsPerPresent = 4;
// How long the loop sleeps in the background when no event comes.
constexpr double kBackgroundWake = 0.1;
// Headless sounds have no length; a one-shot effect counts as playing for this many frames.
constexpr uint64_t kEffectFrames = 120;

Director& director() { return *Director::getInstance(); }

// Atomic, so that virtualSeconds() can be called from any thread without a Session at hand.
// Relaxed order is enough, since no other data is published with the number.
std::atomic<double> gVirtualSeconds{0.0};

// Multiplying the count, rather than adding up steps, keeps rounding errors from growing: 3600
// steps give 60 seconds.
void publishTime(uint64_t steps) { gVirtualSeconds.store(double(steps) * kStep, std::memory_order_relaxed); }

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

// launch() runs only after setUp() succeeded. On failure the trace is discarded first, and then
// destroying s takes out whatever hooks were already in place.
std::unique_ptr<Session> Session::create(const Options& options, std::unique_ptr<Trace> trace,
                                         std::string& error) {
    std::unique_ptr<Session> s(new Session);
    if (!s->setUp(options, std::move(trace), error) || !s->launch(error)) {
        if (s->trace_) s->trace_->discard();
        return nullptr;
    }
    return s;
}

// These registrations are process-wide and several of their callbacks capture this, so none may
// outlive the session. It also runs after a setUp() that stopped half way.
Session::~Session() {
    vel::Settings::getInstance()->setWriteObserver({});
    trace_.reset();  // gives back the hooks it took before they are cleared
    Director::getInstance()->setSceneObserver(nullptr);
    Director::getInstance()->setView(nullptr);  // the window goes with this session
    vel::setProcessEndHook(nullptr);
    vel::setAlertBackend(nullptr);
    game::setHost(nullptr);
    vel::AudioEngine::setInstance(nullptr);
}

// Must finish before launch(), because the game's first scene is built against the view, audio
// engine and host installed here.
bool Session::setUp(const Options& options, std::unique_ptr<Trace> trace, std::string& error) {
    options_ = options;
    trace_ = std::move(trace);

    vel::FileUtils* files = vel::FileUtils::getInstance();
    if (!options.assets.empty()) files->setSearchPaths({options.assets});
    if (!options.writable.empty()) files->setWritablePath(options.writable);
    if (options.seed) vel::seedRandom(*options.seed);
    if (trace_) {
        vel::Settings::getInstance()->setWriteObserver(
            [this](std::string_view key, const vel::SettingsValue& v) {
                // A setting may be written from any thread, so the line is only queued under the
                // lock; traceSettings() hands it to the trace later.
                std::lock_guard lock(settingsMutex_);
                pendingSettings_.push_back("settings " + std::string(key) + "=" + vel::settingsValueText(v));
            });
    }

    std::shared_ptr<vel::AudioEngine> audio;
    // Headless leaves audio null on purpose, so that it ends up with the recording engine below.
    if (options.headless) {
        window_.reset();
        headlessView_ =
            vel::HeadlessView::create(vel::Size(float(options.windowWidth), float(options.windowHeight)));
        director().setView(headlessView_.get());
    } else {
        window_ = SdlWindow::open("Velmoranth", options.windowWidth, options.windowHeight, error);
        if (!window_) return false;
        // The view keeps a reference to the window, so the window has to be open first and must
        // outlive the view.
        sdlView_ = SdlView::create(*window_);
        director().setView(sdlView_.get());
        vel::setAlertBackend([](std::string_view title, std::string_view message) {
            showMessageBoxAsync(std::string(title), std::string(message));
        });
        audio = vel::createSdlAudioEngine();
    }
    if (trace_) trace_->install();  // after the alert backend, so it sees alerts first and passes them on
    if (!audio) {
        // No sound device: record instead, still checking that every sound the game names exists.
        recording_ = std::make_shared<vel::RecordingAudioEngine>();
        recording_->setCheckFiles(true);
        audio = recording_;
    }
    // The tracing engine wraps the chosen one. recording_ still points to the inner engine, so
    // housekeepAudio() reaches it directly.
    vel::AudioEngine::setInstance(trace_ ? std::make_shared<TracingAudioEngine>(audio, *trace_) : audio);

    // Options that were not given, or a video outcome that does not parse, leave HostConfig's own
    // defaults in place.
    HostConfig config;
    config.offline = options.offline;
    if (options.adDelay) config.adDelay = *options.adDelay;
    if (auto v = parseVideoOutcome(options.video)) config.video = *v;
    // The simulated host pauses and resumes the game through the same two functions as the
    // window's Background and Foreground events.
    host_ = std::make_shared<SimulatedHost>(
        config, HostHooks{[this] { enterBackground(); }, [this] { enterForeground(); }});
    // The game sees the tracing wrapper, while host_ stays the plain host for update(), cover()
    // and the script's events.
    game::setHost(trace_ ? std::shared_ptr<game::Host>(std::make_shared<TracingHost>(host_, *trace_))
                         : std::shared_ptr<game::Host>(host_));

    vel::setProcessEndHook([this](int status) { onEndRequest(status); });
    return true;
}

// Serves both the first start and a relaunch from afterStep(). It leaves stepsDone_ alone, so game
// time carries on across a relaunch.
bool Session::launch(std::string& error) {
    beforeStep();  // the launch builds the first scene outside any step
    // A fresh loop (no scenes, timers or pending end), which forgets its scene observer too.
    director().reset();
    director().setSceneObserver(
        [this](vel::Scene* scene, vel::SceneChange change) { onSceneChange(scene, int(change)); });
    // The observer is already in place here, so scenes that the start enters are recorded as well.
    if (!startGame()) {
        error = "the game did not start";
        return false;
    }
    if (!options_.start.empty()) director().replaceScene(createSceneByName(options_.start).get());
    if (trace_) traceSettings();  // the launch writes its keys before the first frame
    // Closed now, so these entries are charged with the launch's texture work and not with that of
    // the first step.
    closeEntries();
    // Restarts the real-time measurement, or pump() would count the loading time as steps to catch
    // up on.
    lastTick_ = uint64_t(Clock::now().time_since_epoch().count());
    return true;
}

// A popped-to scene was entered earlier, so Pop marks it visited but adds no entry. New entries
// stay open until closeEntries() fills in their costs.
void Session::onSceneChange(vel::Scene* scene, int change) {
    if (!scene) return;
    std::string name = vel::testing::sceneClassName(*scene);
    visited_.insert(name);
    auto kind = vel::SceneChange(change);
    if (kind != vel::SceneChange::Pop) entries_.push_back({name});
    if (!trace_) return;
    const char* mark = kind == vel::SceneChange::Push  ? " pushed"
                       : kind == vel::SceneChange::Pop ? " resumed"
                                                       : "";
    trace_->event("scene " + name + mark);
}

// Either asks afterStep() for a relaunch or marks the session as ended, which stops every loop
// here. endRequests_ counts both cases.
void Session::onEndRequest(int status) {
    ++endRequests_;
    if (relaunchOnEnd_) {
        // Launching again inside the Director's own frame would pull the floor away.
        relaunchPending_ = true;
        if (trace_) trace_->event("end requested status=" + std::to_string(status) + "; launching again");
        return;
    }
    ended_ = true;
    endStatus_ = status;
}

// --- Time ------------------------------------------------------------------------------

double virtualSeconds() { return gVirtualSeconds.load(std::memory_order_relaxed); }

// Remembers the texture counters, which only have a meaning here as differences; closeEntries()
// subtracts these values.
void Session::beforeStep() {
    const auto& c = vel::TextureCache::getInstance()->counters();
    stepDecoded_ = c.decodedOnRequest;
    stepWaited_ = c.waitedForWorker;
    stepTookOver_ = c.tookOverQueued;
}

// Open entries sit together at the end of the list, so the walk goes backwards and stops at the
// first closed one. If decodedOnRequest went from 40 to 47, the entry gets 7. Two scenes entered
// in the same step are each given the full 7.
void Session::closeEntries() {
    const auto& c = vel::TextureCache::getInstance()->counters();
    for (auto it = entries_.rbegin(); it != entries_.rend() && it->open; ++it) {
        it->decoded = c.decodedOnRequest - stepDecoded_;
        it->waited = c.waitedForWorker - stepWaited_;
        it->tookOver = c.tookOverQueued - stepTookOver_;
        it->open = false;
    }
}

// Runs after the Director's main loop has returned. The step is counted and the time published
// before the host is updated, so host callbacks already see the new time. The relaunch comes last,
// when nothing of the old loop is still running.
void Session::afterStep() {
    closeEntries();
    ++stepsDone_;
    publishTime(stepsDone_);
    host_->update(kStep);
    if (trace_) traceSettings();
    if (recording_) housekeepAudio();
    if (relaunchPending_) {
        relaunchPending_ = false;
        std::string error;
        // A failed relaunch ends the session with status 1, since there is no game left to step.
        if (!launch(error)) {
            vel::logLine("relaunch failed: " + error);
            ended_ = true;
            endStatus_ = 1;
        }
    }
}

// Writes are traced at the frame that sees them, whichever thread made them.
void Session::traceSettings() {
    // The lines are swapped out under the lock and traced after it is released, so a thread
    // writing a setting never waits for the trace.
    std::vector<std::string> lines;
    {
        std::lock_guard lock(settingsMutex_);
        lines.swap(pendingSettings_);
    }
    for (const std::string& line : lines) trace_->event(line);
}

// Ends one-shot effects on a recording engine after a fixed number of steps. effectStarts_ holds
// the step at which each was first seen.
void Session::housekeepAudio() {
    recording_->clearCalls();  // the trace has seen them; keep memory flat over long runs
    const auto& playing = recording_->playingEffects();
    std::vector<std::pair<unsigned, uint64_t>> kept;
    std::vector<unsigned> finished;
    for (const auto& e : playing) {
        // A looping effect has no natural end, so it is never aged out.
        if (e.loop) continue;
        // An effect not seen before starts now. One first seen at step 100 is ended at step 220.
        uint64_t start = stepsDone_;
        for (const auto& [id, s] : effectStarts_)
            if (id == e.id) start = s;
        if (stepsDone_ - start >= kEffectFrames)
            finished.push_back(e.id);
        else
            kept.emplace_back(e.id, start);
    }
    // Done after the loop, because playing refers to the engine's own list, which ending an effect
    // may change.
    for (unsigned id : finished) recording_->markEffectEnded(id);
    // Rebuilt from what is playing now, so effects that stopped in another way drop out too.
    effectStarts_ = std::move(kept);
}

// The Director has to measure as well, since the slow-frame line splits the time by its figures.
void Session::timeFrames() {
    timeFrames_ = true;
    director().setMeasuresFrames(true);
}

// Advances one step in either mode. In a window it goes through frames(1), which waits for real
// time to reach the step.
void Session::step() {
    if (ended_) return;
    if (headless()) {
        beforeStep();
        // Thread CPU time, so that waiting or a busy machine does not make a frame look slow. It
        // is read only when something uses it.
        const double start = timeFrames_ || paced_ ? vel::threadCpuSeconds() : 0;
        std::size_t entries = entries_.size();
        director().mainLoop();
        const double spent = timeFrames_ || paced_ ? vel::threadCpuSeconds() - start : 0;
        if (timeFrames_) {
            // Read after the main loop, so a step that switches scenes is charged to the scene
            // running afterwards.
            std::string name = sceneName();
            worstFrames_[name] = std::max(worstFrames_[name], spent);
            if (slowFrames_ && spent > slowFrame_) {
                const vel::Director::FrameCosts& c = director().getLastFrameCosts();
                std::fprintf(slowFrames_,
                             "slow frame: %s step %llu: %.2f ms (draw list %.2f, composite %.2f, rest %.2f), "
                             "%zu commands\n",
                             name.c_str(), static_cast<unsigned long long>(stepsDone_), spent * 1e3,
                             c.drawList * 1e3, c.composite * 1e3, (spent - c.drawList - c.composite) * 1e3,
                             c.commands);
            }
            // A higher count means that a scene was entered during this step, so its cost is also
            // kept apart from ordinary frames.
            if (entries_.size() != entries) worstEntries_[name] = std::max(worstEntries_[name], spent);
        }
        // Passes on what is left of the step: 5 ms spent leaves about 11.7 ms. The value is
        // negative when the step took too long.
        if (paced_) vel::TextureCache::idleWorkers(kStep - spent);
        afterStep();
        return;
    }
    frames(1);
}

// One pass of the windowed loop: take events, run the steps that are due, present, then wait. Not
// for headless use, as it needs window_ and sdlView_.
void Session::pump(int maxSteps) {
    // In the background the game is paused and nothing covers it: nothing on screen can move,
    // so sleep until the window has news, waking now and then for the clock and the host.
    const bool idle = director().isPaused() && !host_->cover();
    if (idle) window_->waitForEvents(kBackgroundWake);
    windowEvents_.clear();
    window_->poll(windowEvents_);
    // A window that lost its content needs a present even if the frame itself did not change.
    if (window_->takeExposed()) sdlView_->invalidatePresented();
    vel::InputQueue& input = director().getInputQueue();
    for (const WindowEvent& e : windowEvents_) {
        using K = WindowEvent::Kind;
        using IK = vel::InputEvent::Kind;
        switch (e.kind) {
            case K::TouchBegan:
                input.pushTouch(IK::TouchBegan, e.id, e.pixel);
                break;
            case K::TouchMoved:
                input.pushTouch(IK::TouchMoved, e.id, e.pixel);
                break;
            case K::TouchEnded:
                input.pushTouch(IK::TouchEnded, e.id, e.pixel);
                break;
            case K::TouchCancelled:
                input.pushTouch(IK::TouchCancelled, e.id, e.pixel);
                break;
            case K::Back:
                queueBack();
                break;
            case K::Background:
                enterBackground();
                break;
            case K::Foreground:
                enterForeground();
                break;
            // Leaves at once, so neither the remaining events nor any step are handled after a
            // quit.
            case K::Quit:
                ended_ = true;
                endStatus_ = 0;
                return;
        }
    }
    uint64_t nowTick = uint64_t(Clock::now().time_since_epoch().count());
    // Time that does not fill a step is carried over: 40 ms gives two steps and leaves about 6.7
    // ms for the next pass.
    accumulator_ += seconds(Clock::duration(nowTick - lastTick_));
    lastTick_ = nowTick;
    // Paused steps cost next to nothing: after a sleep in the background they all run.
    const int stepLimit = idle ? maxSteps : std::min(maxSteps, kMaxStepsPerPresent);
    int n = 0;
    // A step can end the game, so ended_ is checked before each one.
    while (accumulator_ >= kStep && n < stepLimit && !ended_) {
        beforeStep();
        director().mainLoop();
        afterStep();
        accumulator_ -= kStep;
        ++n;
    }
    // A long stall (a debugger, a slow machine): let the time go rather than race to catch up.
    if (!idle && accumulator_ > kMaxStepsPerPresent * kStep) accumulator_ = 0;
    // Has to come before needsPresent(), because a changed cover invalidates what was presented.
    sdlView_->setCover(cover());
    // Only a changed frame (or one the window lost) is uploaded and presented.
    if (!idle || sdlView_->needsPresent()) sdlView_->presentIfChanged(director().renderFrame());
    // No sleep is needed here, since the next idle pass waits for events instead.
    if (idle) return;
    // Wait for the next step when presenting did not: no vsync (software renderers), a frame that
    // did not change, or a display faster than 60 Hz, where a frame without a step would only
    // repeat the last one.
    double due = accumulator_ +
                 seconds(Clock::duration(uint64_t(Clock::now().time_since_epoch().count()) - lastTick_));
    // due is the carried-over time plus what this pass has used so far. With 5 ms carried and 4 ms
    // used, it sleeps about 7.7 ms.
    if (due < kStep) std::this_thread::sleep_for(std::chrono::duration<double>(kStep - due));
}

// Runs count steps or stops early when the game ends; zero or a negative count runs none.
void Session::frames(int64_t count) {
    if (headless()) {
        for (int64_t i = 0; i < count && !ended_; ++i) step();
        return;
    }
    // Several steps may share one presented frame when drawing is slower than the clock.
    uint64_t target = stepsDone_ + uint64_t(std::max<int64_t>(count, 0));
    // Each pass is limited to the steps still missing, so the target is never overshot. A pass may
    // also run no step, when too little time has gone by.
    while (stepsDone_ < target && !ended_)
        pump(int(std::min<uint64_t>(target - stepsDone_, kMaxStepsPerPresent)));
}

// Headless, 2.5 seconds are exactly 150 steps, run without waiting. In a window real time decides,
// so the number of steps can differ.
void Session::wait(double secs) {
    if (headless()) {
        frames(int64_t(std::llround(secs * 60.0)));
        return;
    }
    auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(secs));
    while (Clock::now() < until && !ended_) pump();
}

void Session::runUntilEnd() {
    while (!ended_) {
        if (headless())
            step();
        else
            pump();
    }
}

// Game time, which advances only with finished steps and not with the wall clock.
double Session::time() const { return double(stepsDone_) * kStep; }

// --- Input -----------------------------------------------------------------------------

void Session::touch(vel::InputEvent::Kind kind, vel::Vec2 design) {
    using IK = vel::InputEvent::Kind;
    // A cancel has no mouse event to stand for it, so it goes straight to the Director even in a
    // window.
    if (window_ && kind != IK::TouchCancelled) {
        // Through the window's own event queue, so a script tests the mouse path too.
        auto wk = kind == IK::TouchBegan   ? WindowEvent::Kind::TouchBegan
                  : kind == IK::TouchMoved ? WindowEvent::Kind::TouchMoved
                                           : WindowEvent::Kind::TouchEnded;
        window_->pushMouse(wk, sdlView_->designToWindow(design));
        return;
    }
    // Marked as design coordinates, unlike the window pixels that pump() passes on.
    director().getInputQueue().pushTouch(kind, 0, design, vel::InputEvent::Space::Design);
}

// The step in between lets the game see the press and the release in separate steps.
void Session::tap(vel::Vec2 design) {
    touch(vel::InputEvent::Kind::TouchBegan, design);
    step();
    touch(vel::InputEvent::Kind::TouchEnded, design);
    step();
}

// Half a second makes 30 moves, one per step, and 32 steps with the press and the release. At
// least one move is made, and the last has f = 1, so it lands on the target before the release.
void Session::drag(vel::Vec2 from, vel::Vec2 to, double secs) {
    int64_t n = std::max<int64_t>(1, std::llround(secs * 60.0));
    touch(vel::InputEvent::Kind::TouchBegan, from);
    step();
    for (int64_t i = 1; i <= n && !ended_; ++i) {
        float f = float(i) / float(n);
        touch(vel::InputEvent::Kind::TouchMoved, from + (to - from) * f);
        step();
    }
    touch(vel::InputEvent::Kind::TouchEnded, to);
    step();
}

// In a window, script input goes through the window's event queue like the player's.
void Session::back() {
    if (window_)
        window_->pushBackKey();
    else
        queueBack();
}

void Session::background() {
    // In a window this takes effect only when a later pump() polls the event; headless it acts at
    // once.
    if (window_)
        window_->pushMinimized(true);
    else
        enterBackground();
}

void Session::foreground() {
    if (window_)
        window_->pushMinimized(false);
    else
        enterForeground();
}

// Queues both halves of the key press, because the window and the script each report Back as a
// single event.
void Session::queueBack() {
    vel::InputQueue& input = director().getInputQueue();
    input.pushKey(vel::InputEvent::Kind::KeyPressed, vel::KeyCode::Back);
    input.pushKey(vel::InputEvent::Kind::KeyReleased, vel::KeyCode::Back);
}

// Without an Application only the Director is paused, which is also the state pump() checks for
// idling.
void Session::enterBackground() {
    if (vel::Application* app = vel::Application::getInstance())
        app->enterBackground();
    else
        director().pause();
}

void Session::enterForeground() {
    if (vel::Application* app = vel::Application::getInstance())
        app->enterForeground();
    else
        director().resume();
}

// Goes to the plain host and not through the tracing wrapper around it.
void Session::host(HostEvent event) {
    switch (event) {
        case HostEvent::Online:
            host_->setOnline(true);
            break;
        case HostEvent::Offline:
            host_->setOnline(false);
            break;
        case HostEvent::AdReady:
            host_->reportAdReady();
            break;
        case HostEvent::VideoReady:
            host_->reportVideoReady();
            break;
        case HostEvent::VideoCompleted:
            host_->reportVideoCompleted();
            break;
        case HostEvent::VideoClosed:
            host_->reportVideoClosed();
            break;
    }
}

// Empty while the host shows nothing. Progress is the share already shown, so 3 of 12 gives 0.25.
// A total of zero counts as complete, which also avoids the division.
std::optional<CoverLook> Session::cover() const {
    auto c = host_->cover();
    if (!c) return std::nullopt;
    return CoverLook{c->total > 0 ? float(c->shown / c->total) : 1.f, c->kind == Cover::Kind::RewardedVideo
                                                                          ? "Rewarded video (simulated)"
                                                                          : "Advertisement (simulated)"};
}

// --- Output ----------------------------------------------------------------------------

const vel::Texture2D& Session::renderFrame() { return director().renderFrame(); }

// The path is checked first, so a refused one gives its reason in why and no frame is rendered for
// it.
bool Session::shot(const std::string& path, std::string& why) {
    return vel::FileUtils::isReplaceable(path, &why) && vel::saveTextureAsPng(renderFrame(), path);
}

bool Session::dump(const std::string& path, std::string& why) {
    if (!vel::FileUtils::isReplaceable(path, &why)) return false;
    vel::Scene* s = scene();
    // Having no scene is not an error: the file then holds one line saying so, with the game time.
    std::string text =
        s ? vel::testing::dumpScene(*s, time()) : "no scene t=" + std::to_string(time()) + "\n";
    return vel::FileUtils::getInstance()->writeStringToFile(text, path);
}

bool Session::settings(const std::string& path, std::string& why) {
    if (!vel::FileUtils::isReplaceable(path, &why)) return false;
    std::string text;
    for (const auto& [key, value] : vel::Settings::getInstance()->entries()) text += key + "=" + value + "\n";
    return vel::FileUtils::getInstance()->writeStringToFile(text, path);
}

std::string Session::memoryReport() {
    vel::waitForReleases();  // what the game dropped counts as gone
    long pages = 0, residentPages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The second number in statm is the resident size in pages, so 25600 pages of 4096 bytes
        // make 100 MB. If the file cannot be read, the report shows 0.
        if (std::fscanf(f, "%ld %ld", &pages, &residentPages) != 2) residentPages = 0;
        std::fclose(f);
    }
    constexpr double kMB = 1024.0 * 1024.0;
    double resident = double(residentPages) * double(sysconf(_SC_PAGESIZE)) / kMB;
    vel::TextureCache::Usage u = vel::TextureCache::getInstance()->usage();
    char line[200];
    // Bounded by the buffer, so a longer text would be cut short and never overrun it.
    std::snprintf(line, sizeof line,
                  "memory: resident %.1f MB; pictures %.1f MB in use, %.1f MB prefetched, %.1f MB kept (%zu)",
                  resident, double(u.inUse) / kMB, double(u.wanted) / kMB, double(u.kept) / kMB, u.pictures);
    return line;
}

vel::Scene* Session::scene() const { return director().getRunningScene(); }

// Empty when no scene is running, so callers need no null check.
std::string Session::sceneName() const {
    vel::Scene* s = scene();
    return s ? vel::testing::sceneClassName(*s) : "";
}

}  // namespace desktop
