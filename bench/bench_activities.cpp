// One frame (update + composite) of an activity scene in play, and of the same scene still.
// A still frame must take the compositor's unchanged path.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/render/texture.h"
#include "engine/testing/harness.h"
#include "game/activities/dress_up/dressup_view.h"
#include "game/activities/makeup/makeup_view.h"
#include "game/bridge/host.h"
#include "game/bridge/recording_host.h"
#include "game/kit/item_use.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace {

struct SceneBench {
    SceneBench() { game::setHost(host); }
    ~SceneBench() { game::setHost(nullptr); }
    vel::testing::Harness h{{768, 1024}};
    std::shared_ptr<game::RecordingHost> host = std::make_shared<game::RecordingHost>();
};

// A finger circling over the face, so the eyes follow every frame.
vel::Vec2 circling(int frame) {
    float a = float(frame) * 0.05f;
    return {384 + 200 * std::cos(a), 600 + 200 * std::sin(a)};
}

template <class Activity>
Activity* openActivity(SceneBench& b) {
    b.h.run(Activity::createScene().get());
    b.h.advance(2.5);
    vel::Scene* s = b.h.scene();
    return s && !s->getChildren().empty() ? dynamic_cast<Activity*>(s->getChildren().front().get()) : nullptr;
}

// Two trails every 0.4 s, the large burst every 2 s, the eyes following the finger.
void BM_SceneFrame_MakeupView(benchmark::State& state) {
    SceneBench b;
    auto* view = openActivity<game::MakeupView>(b);
    if (!view) return state.SkipWithError("no makeup scene");
    const vel::Vec2 targets[] = {{523, 461}, {270, 461}};
    int frame = 0;
    b.h.press(circling(0));
    for (auto _ : state) {
        if (frame % 24 == 0) game::trailsTo(view, {541, 144}, targets);
        if (frame % 120 == 0) game::setParticle(view, game::screenCentre(), true);
        b.h.move(circling(++frame));
        b.h.renderFrame();
    }
    b.h.release(circling(frame));
}
BENCHMARK(BM_SceneFrame_MakeupView)->Name("BM_SceneFrame/MakeupView")->Unit(benchmark::kMillisecond);

void BM_SceneFrame_MakeupViewStill(benchmark::State& state) {
    SceneBench b;
    if (!openActivity<game::MakeupView>(b)) return state.SkipWithError("no makeup scene");
    b.h.renderFrame();
    for (auto _ : state) {
        b.h.advanceFrames(1);
        b.h.renderFrame();
    }
}
BENCHMARK(BM_SceneFrame_MakeupViewStill)
    ->Name("BM_SceneFrame/MakeupView/still")
    ->Unit(benchmark::kMicrosecond);

// The makeup scene still, with a blinking lid held in its long open phase: the steps count
// the tag up and change nothing on screen.
void BM_SceneFrame_LidOpenPhase(benchmark::State& state) {
    SceneBench b;
    auto* view = openActivity<game::MakeupView>(b);
    if (!view) return state.SkipWithError("no makeup scene");
    vel::Sprite* lid = game::createSprite(view, "Girl_EyeBlink_5.png", {402, 585}, 0, 1, 1);
    game::EyeBlink blink(lid, view->figure().layer(game::Look::Makeup, 5));
    lid->setTag(10);
    blink.startEyeBlink();
    b.h.advanceFrames(1);
    b.h.renderFrame();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 60 == 0) lid->setTag(10);
        b.h.advanceFrames(1);
        b.h.renderFrame();
    }
    if (lid->getPictureName() != "Girl_EyeBlink_5.png") state.SkipWithError("the lid left its open phase");
}
BENCHMARK(BM_SceneFrame_LidOpenPhase)
    ->Name("BM_SceneFrame/LidOpenPhase/still")
    ->Unit(benchmark::kMicrosecond);

// The side panel sliding away and back (1 s each), the large burst every 2 s, the head at
// 0.22 with its eyes following the finger.
void BM_SceneFrame_DressupView(benchmark::State& state) {
    SceneBench b;
    auto* view = openActivity<game::DressupView>(b);
    if (!view) return state.SkipWithError("no dress-up scene");
    const vel::Vec2 beside{600, 400};
    int frame = 0, slides = 0;
    // One frame an iteration: a 2.5 s cycle of tap beside, a finger circling the face, tap the
    // grown arrow.
    for (auto _ : state) {
        int f = frame % 150;
        if (frame % 120 == 0) game::setParticle(view, game::screenCentre(), true);
        if (f == 0) {
            b.h.press(beside);
        } else if (f == 1) {
            b.h.release(beside);
        } else if (f == 2) {
            b.h.press(circling(frame));
        } else if (f < 71) {
            b.h.move(circling(frame));
        } else if (f == 71) {
            b.h.release(circling(frame));
        } else if (f == 75) {
            slides += view->panelState() == game::DressupView::PanelState::Hidden;
            b.h.press(view->reopenArrow()->getPosition());
        } else if (f == 76) {
            b.h.release(view->reopenArrow()->getPosition());
        } else {
            b.h.advanceFrames(1);
        }
        b.h.renderFrame();
        ++frame;
    }
    if (frame > 150 && slides == 0) state.SkipWithError("the panel never slid away");
}
BENCHMARK(BM_SceneFrame_DressupView)->Name("BM_SceneFrame/DressupView")->Unit(benchmark::kMillisecond);

void BM_SceneFrame_DressupViewStill(benchmark::State& state) {
    SceneBench b;
    if (!openActivity<game::DressupView>(b)) return state.SkipWithError("no dress-up scene");
    b.h.renderFrame();
    for (auto _ : state) {
        b.h.advanceFrames(1);
        b.h.renderFrame();
    }
}
BENCHMARK(BM_SceneFrame_DressupViewStill)
    ->Name("BM_SceneFrame/DressupView/still")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
