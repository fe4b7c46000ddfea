// The two small scenes that stand between the others while the host loads an advertisement:
// LoadingScreen on the way to the main or level screen, LoadingVideo pushed over an activity
// for a rewarded video. Both show the same picture with its blinking dots.
#pragma once

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace vel {
class Label;
}

namespace game {

// What differs between the two: the host operations they drive and whether they may pop.
struct LoadingHostCalls {
    void (*request)();
    bool (*isReady)();
    void (*show)();
    // The tracking permission is asked once per launch by the first LoadingScreen.
    bool asksPermission;
    // Destination 11 pops back to the scene underneath.
    bool popsBack;
};

class LoadingLayer : public vel::Layer {
public:
    // Where the wait leads: 0 main screen, 10 level screen, 11 the scene underneath. 100 while
    // the scene is being built.
    static constexpr int kNotConfigured = 100;
    static constexpr int kToMainScreen = 0;
    static constexpr int kToLevelScreen = 10;
    static constexpr int kBackToActivity = 11;

    bool init() override;

    int destination() const { return destination_; }
    bool adWanted() const { return adWanted_; }
    bool adRequested() const { return adRequested_; }
    vel::Label* messageLabel() const { return label_; }

protected:
    explicit LoadingLayer(const LoadingHostCalls& host) : host_(host) {}
    // One run of the 0.1 s tick.
    void tick();

    const LoadingHostCalls& host_;
    vel::Label* label_ = nullptr;
    int destination_ = kNotConfigured;
    bool adWanted_ = false;
    bool adRequested_ = false;

private:
    void buildPicture();
    void startLeaving();
    void leave();
};

class LoadingScreen : public LoadingLayer {
public:
    // Presented by replacing the running scene with a 1 s fade (the first one is run as is).
    static vel::RefPtr<vel::Scene> createScene(int target, bool withAd);
    LoadingScreen();
    void removeLoadingScreen() { tick(); }
};

class LoadingVideo : public LoadingLayer {
public:
    // Pushed over the running activity with (11, true).
    static vel::RefPtr<vel::Scene> createScene(int target, bool withVideo);
    LoadingVideo();
    void removeLoadingVideo() { tick(); }
};

}  // namespace game
