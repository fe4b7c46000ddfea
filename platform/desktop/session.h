// The running game in either mode: a real window on the real clock, or headless on the virtual
// clock. Scripts, the tour and the monkey drive it through this one surface.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"
#include "engine/runtime/input_queue.h"
#include "platform/desktop/options.h"
#include "platform/desktop/script.h"
#include "platform/desktop/sdl_window.h"

namespace vel {
class RecordingAudioEngine;
class HeadlessView;
class Scene;
}  // namespace vel

namespace desktop {

class SdlView;
class SimulatedHost;
class Trace;

class Session {
public:
    // Sets up files, seed, sound, the host and the view, then starts the game. nullptr and an
    // error line when something the flags name cannot be used.
    // trace, when given, is installed once the window and sound are up.
    static std::unique_ptr<Session> create(const Options& options, std::unique_ptr<Trace> trace,
                                           std::string& error);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool headless() const { return !window_; }

    // --- Time ---------------------------------------------------------------------------
    // Engine steps of 1/60 s; in a window each runs in step with the real clock.
    void frames(int64_t count);
    // Headless: the nearest whole number of frames; in a window: real seconds.
    void wait(double seconds);
    // Plays until the program ends (window mode without a script).
    void runUntilEnd();
    // Virtual seconds since the program started: frames run / 60. Unlike the game's own clock it
    // keeps going while the game is in the background, and across a relaunch.
    double time() const;

    // --- Input, design units ------------------------------------------------------------
    void touch(vel::InputEvent::Kind kind, vel::Vec2 design);
    void tap(vel::Vec2 design);
    void drag(vel::Vec2 from, vel::Vec2 to, double seconds);
    void back();
    void background();
    void foreground();
    void host(HostEvent event);

    // --- Output (each file written whole, or not at all) --------------------------------
    // A path that names something other than a plain file (a device, FIFO, link or folder) is
    // refused; why says so.
    bool shot(const std::string& path, std::string& why);
    bool dump(const std::string& path, std::string& why);
    bool settings(const std::string& path, std::string& why);
    // The current frame, drawn now.
    const vel::Texture2D& renderFrame();

    // --- State --------------------------------------------------------------------------
    std::string sceneName() const;
    vel::Scene* scene() const;
    const std::set<std::string>& scenesVisited() const { return visited_; }
    // What each scene's entry frame (the frame that built it) cost in pictures.
    struct SceneEntry {
        std::string scene;
        uint64_t decoded = 0;   // decoded by the main thread: not asked for ahead
        uint64_t tookOver = 0;  // asked for ahead, but no worker had started on it yet
        uint64_t waited = 0;    // waited for a worker's decode
        bool open = true;       // its frame is still running
    };
    const std::vector<SceneEntry>& sceneEntries() const { return entries_; }
    // Headless: the worst CPU time of one step (update and, when the view draws every frame,
    // the composite) per scene class, in seconds, from now on.
    void timeFrames();
    // Headless: after each step, the rest of its 1/60 s of CPU time goes to the picture
    // workers, as a loop paced to the display leaves it to them (benchmarks on one core).
    void paceFrames() { paced_ = true; }
    // While frames are timed, a line for each step over threshold seconds: the scene, the
    // step, and the step's CPU time split into the draw list, the composite and the rest.
    void logSlowFrames(double threshold, std::FILE* out) {
        slowFrame_ = threshold;
        slowFrames_ = out;
    }
    const std::map<std::string, double>& worstFrames() const { return worstFrames_; }
    // The same for the frames that built a scene (its entries).
    const std::map<std::string, double>& worstEntryFrames() const { return worstEntries_; }
    // Whether the game asked to end (exit popup, host back key) or the window was closed.
    bool ended() const { return ended_; }
    int endStatus() const { return endStatus_; }
    // The monkey keeps playing: an end request is counted and the game launched again.
    void setRelaunchOnEnd(bool relaunch) { relaunchOnEnd_ = relaunch; }
    int endRequests() const { return endRequests_; }

    Trace* trace() const { return trace_.get(); }

    // One line on memory for the tour's and the monkey's reports: the process's resident size
    // (from /proc/self/statm) and what the texture cache holds.
    static std::string memoryReport();

private:
    Session() = default;
    bool setUp(const Options& options, std::unique_ptr<Trace> trace, std::string& error);
    bool launch(std::string& error);
    void step();                        // one engine step, pacing and presenting in a window
    void pump(int maxSteps = 1 << 30);  // window: events, due steps (at most maxSteps), one presented frame
    void beforeStep();
    void afterStep();
    void closeEntries();
    void traceSettings();
    std::optional<CoverLook> cover() const;
    void housekeepAudio();
    void onSceneChange(vel::Scene* scene, int change);
    void onEndRequest(int status);
    void queueBack();
    void enterBackground();
    void enterForeground();

    Options options_;
    std::unique_ptr<SdlWindow> window_;
    vel::RefPtr<SdlView> sdlView_;
    vel::RefPtr<vel::HeadlessView> headlessView_;
    std::shared_ptr<vel::RecordingAudioEngine> recording_;
    std::shared_ptr<SimulatedHost> host_;
    std::unique_ptr<Trace> trace_;
    std::mutex settingsMutex_;  // the host writes keys from its own threads
    std::vector<std::string> pendingSettings_;
    std::set<std::string> visited_;
    std::vector<std::pair<unsigned, uint64_t>> effectStarts_;
    std::vector<SceneEntry> entries_;
    std::map<std::string, double> worstFrames_;
    std::map<std::string, double> worstEntries_;
    bool timeFrames_ = false;
    bool paced_ = false;
    double slowFrame_ = 0;
    std::FILE* slowFrames_ = nullptr;
    uint64_t stepDecoded_ = 0;  // the cache's counters as the running step began
    uint64_t stepWaited_ = 0;
    uint64_t stepTookOver_ = 0;

    // Window pacing.
    std::vector<WindowEvent> windowEvents_;  // kept between frames so polling does not allocate
    double accumulator_ = 0.0;
    uint64_t lastTick_ = 0;
    uint64_t stepsDone_ = 0;

    bool ended_ = false;
    int endStatus_ = 0;
    bool relaunchOnEnd_ = false;
    bool relaunchPending_ = false;
    int endRequests_ = 0;
};

// Session::time() as of the last finished step; safe from any thread (the trace's clock).
double virtualSeconds();

// Runs a parsed script; false (with an error line naming the script line) when an output file
// cannot be written. When the game ends before the script does, notice says what was skipped.
bool runScript(Session& session, const std::vector<Command>& commands, const std::string& scriptName,
               std::string& error, std::string& notice);

}  // namespace desktop
