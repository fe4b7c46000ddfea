/*
 * Turns play-path calls into input on one session. Each call acts on the state left by the one
 * before, and a drag or a back press also runs the frames that follow its input. Pictures are
 * looked up among the session's sprites at the moment of the call.
 */
#include "platform/desktop/play_driver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/app/story.h"
#include "platform/desktop/navigation.h"
#include "platform/desktop/session.h"

namespace desktop {

void SessionDriver::tap(vel::Vec2 at) { s_.tap(at); }

bool SessionDriver::tapPicture(std::string_view picture, bool rightmost) {
    vel::Sprite* best = nullptr;
    for (vel::Sprite* sp : spritesWithPicture(s_, picture)) {
        if (!isShown(*sp)) continue;
        // The first shown match stays unless rightmost is set; then only a middle strictly further
        // right replaces it.
        if (!best || (rightmost && worldBox(*sp).getMidX() > worldBox(*best).getMidX())) best = sp;
    }
    if (!best) return false;
    vel::Rect box = worldBox(*best);
    s_.tap({box.getMidX(), box.getMidY()});
    return true;
}

// One move a frame, spread evenly along the whole line through the points.
void SessionDriver::drag(std::span<const vel::Vec2> points, double seconds) {
    if (points.empty()) return;
    std::vector<float> along{0.0f};
    for (std::size_t i = 1; i < points.size(); ++i)
        along.push_back(along.back() + (points[i] - points[i - 1]).length());
    // Finds the point at distance d along the line: for (0,0), (30,0), (30,10) the running lengths
    // are 0, 30, 40, so 35 gives (30,5).
    auto at = [&](float d) {
        std::size_t i = 1;
        while (i + 1 < points.size() && along[i] < d) ++i;
        if (i >= points.size()) return points.back();
        float span = along[i] - along[i - 1];
        // A repeated point makes a segment of length 0, which must not be divided by.
        float f = span > 0 ? std::clamp((d - along[i - 1]) / span, 0.0f, 1.0f) : 1.0f;
        return points[i - 1] + (points[i] - points[i - 1]) * f;
    };
    using IK = vel::InputEvent::Kind;
    // Half a second gives 30 moves; 0 seconds still gives one.
    int64_t n = std::max<int64_t>(1, std::llround(seconds * 60.0));
    s_.touch(IK::TouchBegan, points.front());
    s_.frames(1);
    for (int64_t i = 1; i <= n && !s_.ended(); ++i) {
        s_.touch(IK::TouchMoved, at(along.back() * float(i) / float(n)));
        s_.frames(1);
    }
    s_.touch(IK::TouchEnded, points.back());
    s_.frames(1);
}

void SessionDriver::back() {
    s_.back();
    s_.frames(1);
}

void SessionDriver::wait(double seconds) { s_.wait(seconds); }

bool SessionDriver::waitForScene(std::string_view sceneClass, double timeoutSeconds) {
    // Qualified because the plain name would find this member again.
    return desktop::waitForScene(s_, sceneClass, timeoutSeconds);
}

vel::Scene* SessionDriver::runningScene() const { return s_.scene(); }

bool SessionDriver::openFromLevelScreen(std::string_view sceneClass) {
    const game::StoryRow* row = game::storyRow(sceneClass);
    std::string why;
    return row && row->levelSlot > 0 && game::pickLevelSlot(*this, row->levelSlot, why);
}

}  // namespace desktop
