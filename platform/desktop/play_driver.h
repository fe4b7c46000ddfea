// Plays the game's scripted paths on a session: the tour takes every step's shot; the monkey
// mixes single steps into its random events.
#pragma once

#include <functional>
#include <string_view>

#include "game/kit/play_path.h"

namespace desktop {

class Session;

class SessionDriver final : public game::PlayDriver {
public:
    // onShot keeps a named shot; without one, shots are skipped.
    explicit SessionDriver(Session& session, std::function<bool(std::string_view)> onShot = {})
        : s_(session), onShot_(std::move(onShot)) {}

    void tap(vel::Vec2 at) override;
    bool tapPicture(std::string_view picture, bool rightmost) override;
    void drag(std::span<const vel::Vec2> points, double seconds) override;
    void back() override;
    void wait(double seconds) override;
    bool waitForScene(std::string_view sceneClass, double timeoutSeconds) override;
    bool shot(std::string_view name) override { return !onShot_ || onShot_(name); }
    vel::Scene* runningScene() const override;
    bool openFromLevelScreen(std::string_view sceneClass) override;

private:
    Session& s_;
    std::function<bool(std::string_view)> onShot_;
};

}  // namespace desktop
