#include "game/activities/bouquet/bukey_play.h"

#include <algorithm>
#include <vector>

#include "game/activities/bouquet/bukey_view.h"
#include "game/kit/transition_cover.h"

namespace game {
namespace {

using Do = PlayStep::Do;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kTurnTimeout = 60.0;
// The finger waits this far above the panel's centre, well inside its 170 reach.
constexpr float kFingerLift = 130;
// Under the bouquet quickly, then held there until it has come down.
constexpr double kReachSeconds = 0.2;
constexpr double kHoldSeconds = 1.5;
constexpr float kHoldStep = 4;

BukeyView* bouquetScene(PlayDriver& d) {
    vel::Scene* scene = d.runningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<BukeyView*>(scene->getChildren().front().get());
}

template <class Done>
bool waitFor(PlayDriver& d, Done done) {
    for (double t = 0; t < kTurnTimeout; t += kFrame) {
        if (done()) return true;
        d.wait(kFrame);
    }
    return done();
}

// Once the bouquet comes down, a real drag takes the panel from its place to where the scene
// says the bouquet lands, and holds it there. The scene is looked up afresh after every wait:
// a scene that has gone meanwhile is never touched.
bool catchIt(PlayDriver& d) {
    bool coming = waitFor(d, [&] {
        BukeyView* v = bouquetScene(d);
        return v && v->isCatchable() && !hasCover(v) && v->thrownBouquet()->getLocalZOrder() > 0 &&
               v->thrownBouquet()->getPositionY() < 800;
    });
    BukeyView* v = bouquetScene(d);
    if (!coming || !v) return false;
    vel::Vec2 from = v->convertToWorldSpace(v->namePanel()->getPosition());
    vel::Vec2 to = v->convertToWorldSpace(v->landing() + vel::Vec2(0, kFingerLift));
    // Small steps on the spot keep the finger down while the bouquet arrives; the drag's time
    // goes by length, so the steps add up to kHoldSeconds / kReachSeconds times the way there.
    std::vector<vel::Vec2> points{from, to};
    float travel = std::max((to - from).length(), 1.0f);
    int steps = int(travel * float(kHoldSeconds / kReachSeconds) / kHoldStep) + 1;
    for (int i = 0; i < steps; ++i) points.push_back(to + vel::Vec2(0, i % 2 ? 0.0f : kHoldStep));
    d.drag(points, kReachSeconds + kHoldSeconds);
    v = bouquetScene(d);
    return v && v->caughtBouquet()->getOpacity() == 255;
}

bool pickBouquet(PlayDriver& d) { return d.openFromLevelScreen("BukeyView"); }

// Nobody touches the panel: five turns go by and the replay arrow comes up.
bool letAllMiss(PlayDriver& d) {
    return waitFor(d, [&] {
        BukeyView* v = bouquetScene(d);
        return v && v->girlCount() == 5 && v->nextButton()->getScale() > 0.5f;
    });
}

// The thrown bouquet is on screen for a fraction of a second: the shot waits for it.
bool waitForThrow(PlayDriver& d) {
    return waitFor(d, [&] {
        BukeyView* v = bouquetScene(d);
        return v && !v->handBouquet()->isVisible();
    });
}

// A replay builds a new scene of the same class: wait for it, not for the class.
bool replay(PlayDriver& d) {
    vel::Scene* before = d.runningScene();
    if (!d.tapPicture("setting_Replay.png")) return false;
    return waitFor(d, [&] { return d.runningScene() != before; });
}

constexpr PlayStep kBukeyView[] = {
    // The path starts about 3.2 s after the scene is built (its fade, then input); the
    // countdown runs from 2 s, "3" showing from 4 s to 5 s.
    {.scene = "BukeyView", .settle = 1.1, .shot = "BukeyView_countdown"},
    {.act = Do::Run, .run = &waitForThrow, .scene = "BukeyView", .settle = 0.05, .shot = "BukeyView_throw"},
    {.act = Do::Run, .run = &catchIt, .scene = "BukeyView", .settle = 0.8, .shot = "BukeyView_caught"},
    {.act = Do::TapPicture,
     .picture = "setting_Back.png",
     .scene = "Photoshoot",
     .settle = 1.2,
     .shot = "BukeyView_next"},
    {.act = Do::Back, .scene = "LevelScreen", .settle = 0.5},
    {.act = Do::Run, .run = &pickBouquet, .scene = "BukeyView", .settle = 2.2},
    {.act = Do::Run, .run = &letAllMiss, .scene = "BukeyView", .settle = 0.7, .shot = "BukeyView_replay"},
    {.act = Do::Run, .run = &replay, .scene = "BukeyView", .settle = 2.2, .shot = "BukeyView_again"},
};

}  // namespace

PlayPath bukeyPlay() { return kBukeyView; }

}  // namespace game
