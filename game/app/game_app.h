// The application object and the native start hook that creates it.
#pragma once

#include "engine/runtime/application.h"

namespace vel {
class View;
}

namespace game {

class GameApp : public vel::Application {
public:
    // Shuts the audio engine down.
    ~GameApp() override;
    // The launch sequence; always true.
    bool launch() override;
    // Silences and pauses everything.
    void enterBackground() override;
    // Resumes; the volumes come back only when the sound is switched on.
    void enterForeground() override;
    // 8-bit RGBA, 24-bit depth, 8-bit stencil, no multisampling.
    void initContextAttributes() override;
};

// The native start hook: the engine calls it when the host loads the library. Creates a new
// GameApp in a single static owner, destroying the one it held before.
void appStartHook();
// What the start hook keeps; null before the first call.
GameApp* startedApp();
// Destroys what the start hook keeps, for a host that shuts the library down.
void destroyStartedApp();

// The design size, and whether the screen is narrow, for a window of that many pixels.
struct ScreenRule {
    float designWidth;
    float designHeight;
    bool narrow;
};
ScreenRule screenRuleFor(float windowWidth, float windowHeight);
// The launch's rule on the view's window size: the design size by orientation, stretched with
// exact fit, and the narrow-screen flag set when narrow (never cleared). Returns the rule.
ScreenRule applyScreenRule(vel::View& view);

}  // namespace game
