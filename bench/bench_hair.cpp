// The hair salon: the frame update of each tool kind over the crown with about 400 drops on
// the hair, and a whole frame (update and composite) while blowing with the drops on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/testing/harness.h"
#include "game/activities/hair_salon/hair_salon.h"
#include "game/bridge/host.h"
#include "game/bridge/recording_host.h"

namespace {

using game::ToolKind;

constexpr vel::Vec2 kCrown{404, 820};

struct SalonBench {
    SalonBench() {
        game::setHost(host);
        h.run(game::hairSalon::createScene().get());
        h.advance(2.5);
        vel::Scene* s = h.scene();
        salon = s && !s->getChildren().empty()
                    ? dynamic_cast<game::hairSalon*>(s->getChildren().front().get())
                    : nullptr;
    }
    ~SalonBench() { game::setHost(nullptr); }

    // Three drops down every strand, pulsing as under the shower: 402 in all.
    void hangDrops() {
        salon->applyForTest(ToolKind::Shower, {-5000, -5000});
        for (int side = 0; side < 2; ++side) {
            const game::NodeList& strands = side == 0 ? salon->frontHair() : salon->backHair();
            for (int i = 0; i < int(strands.size()); ++i) {
                const vel::AffineTransform& t = strands[std::size_t(i)]->getNodeToParentTransform();
                for (float h : {10.f, 160.f, 310.f}) {
                    vel::Vec2 at = t.apply({28, h});
                    side == 0 ? salon->addShowerDropFront(at, i) : salon->addShowerDropBack(at, i);
                }
            }
        }
        salon->applyForTest(ToolKind::None, {-5000, -5000});
    }

    vel::testing::Harness h{{768, 1024}};
    std::shared_ptr<game::RecordingHost> host = std::make_shared<game::RecordingHost>();
    game::hairSalon* salon = nullptr;
};

struct Kind {
    const char* name;
    ToolKind kind;
};
const Kind kKinds[] = {
    {"towel", ToolKind::Towel},       {"shampoo", ToolKind::Shampoo},
    {"shower", ToolKind::Shower},     {"comb", ToolKind::Comb},
    {"blower", ToolKind::Blower},     {"grower", ToolKind::Grower},
    {"scissors", ToolKind::Scissors}, {"trimmer", ToolKind::Trimmer},
    {"razor", ToolKind::Razor},       {"straightener", ToolKind::Straightener},
    {"curler", ToolKind::Curler},     {"softCurler", ToolKind::SoftCurler},
    {"colour", ToolKind::Colour},     {"steamer", ToolKind::Steamer},
};

// The update alone, finger still over the crown; after the first call it finds the state it
// left (cut, wet, foamed), as a held finger does.
void BM_HairSalonUpdate(benchmark::State& state, ToolKind kind) {
    SalonBench b;
    if (!b.salon) return state.SkipWithError("no salon");
    b.hangDrops();
    b.salon->hairColorIndex = 3;
    b.salon->applyForTest(kind, kCrown);
    for (auto _ : state) b.salon->update(1.0f / 60);
    if (kind == ToolKind::Comb)
        state.counters["combed"] = double(b.salon->combGrabFront().size() + b.salon->combGrabBack().size());
    state.counters["drops"] = b.salon->dropsFront.count() + b.salon->dropsBack.count();
    b.salon->applyForTest(ToolKind::None, kCrown);
}

const bool kRegistered = [] {
    for (const Kind& k : kKinds) {
        benchmark::RegisterBenchmark((std::string("BM_HairSalonUpdate/") + k.name).c_str(),
                                     BM_HairSalonUpdate, k.kind)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

// A whole frame while the second blower blows round the crown with the drops on: actions,
// the update with every strand turning and fluttering, and the composite at 768 x 1024.
void BM_HairSalonFrame(benchmark::State& state) {
    SalonBench b;
    if (!b.salon) return state.SkipWithError("no salon");
    for (int i = 0; i < 4; ++i) {
        b.h.tap(b.salon->nextArrow()->getPosition());
        b.h.advance(0.35);
    }
    vel::Rect tool = b.salon->panelTools()[10]->getBoundingBox();
    b.h.tap({tool.getMidX(), tool.getMidY()});
    b.hangDrops();
    auto at = [](int frame) {
        float a = float(frame) * 0.05f;
        return vel::Vec2{400 + 150 * std::cos(a), 820 + 60 * std::sin(a)};
    };
    int frame = 0;
    b.h.press(at(frame));
    if (b.salon->applying() != ToolKind::Blower) return state.SkipWithError("the blower did not start");
    for (auto _ : state) {
        b.h.move(at(++frame));
        b.h.renderFrame();
    }
    state.counters["drops"] = b.salon->dropsFront.count() + b.salon->dropsBack.count();
    b.h.release(at(frame));
}
BENCHMARK(BM_HairSalonFrame)->Unit(benchmark::kMillisecond);

}  // namespace
