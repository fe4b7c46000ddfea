// Scripts played on a live session in this process, and what the game then sees: touches as a
// listener of the running scene gets them, a page layer they drag, the director's pause and the
// sound calls of the trace. The same cases run headless (test_desktop_program) and in a real
// window (test_window, under an X server of its own), where input goes through SDL's queue.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "platform/desktop/session.h"
#include "xvfb.h"

namespace game {
class PageScrollLayer;
}

namespace desktop::testing {

enum class ScriptMode { Headless, Window };
inline void PrintTo(ScriptMode m, std::ostream* os) {
    *os << (m == ScriptMode::Headless ? "headless" : "in a window");
}

class ScriptPlay : public ::testing::TestWithParam<ScriptMode> {
public:
    // One touch event as the probe listener got it.
    struct Seen {
        char phase;          // 'B'egan, 'M'oved, 'E'nded, 'C'ancelled
        vel::Vec2 design;    // Touch::getLocation()
        vel::Vec2 pixel;     // Touch::getLocationInView()
        float layerX;        // the page layer's x once it has handled the event
        uint64_t frame = 0;  // frames since the script started
    };

protected:
    void SetUp() override;
    void TearDown() override;
    // Parses and runs a script through the runner --script uses.
    void play(const std::string& script);
    // The trace's events (without their time stamps) from line `from` on.
    std::vector<std::string> traceEvents(std::size_t from = 0) const;

    std::filesystem::path root;
    std::unique_ptr<Xvfb> xvfb;  // before the session: the window goes first
    std::unique_ptr<Session> session;
    game::PageScrollLayer* pages = nullptr;  // three pages, the width of the design area each
    std::vector<Seen> seen;
    uint64_t startFrame = 0;  // the director's frame count when the last play began
};

}  // namespace desktop::testing
