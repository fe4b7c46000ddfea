// Labels and particles as the scenes use them: the ceremony popup typed one byte at a time
// (re-laid-out, shrunk and redrawn at every byte), the countdown's glowing digit and word, and
// a 500-petal flower burst stepped and emitted into a draw list each frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/particles/particle_system.h"
#include "engine/text/label.h"

namespace {

std::string passage() {
    std::string p;
    while (p.size() < 240) p += "Dearly beloved, we are gathered here today to join Ethan and Emma. ";
    return p.substr(0, 240);
}

void BM_LabelTypePassageByteByByte(benchmark::State& state) {
    const std::string text = passage();
    for (auto _ : state) {
        auto label = vel::Label::createWithTTF("", "ROCCB___.ttf", 50.f, {670.f, 330.f},
                                               vel::TextHAlignment::CENTER, vel::TextVAlignment::CENTER);
        label->setOverflow(vel::Label::Overflow::SHRINK);
        label->setTextColor({150, 0, 0, 255});
        label->enableOutline({255, 255, 255, 255}, 2);
        std::string shown;
        for (char c : text) {
            shown += c;
            label->setString(shown);
            benchmark::DoNotOptimize(label->getLayers().data());
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));  // items: typed bytes
}
BENCHMARK(BM_LabelTypePassageByteByByte)->Unit(benchmark::kMillisecond);

void glowingCountdownLabel(benchmark::State& state, const char* text) {
    for (auto _ : state) {
        auto label = vel::Label::createWithTTF(text, "ROCCB___.ttf", 200.f);
        label->setTextColor({255, 255, 0, 255});
        label->enableGlow({255, 255, 255, 255});
        benchmark::DoNotOptimize(label->getLayers().data());
    }
}

void BM_LabelGlowDigit(benchmark::State& state) { glowingCountdownLabel(state, "3"); }
BENCHMARK(BM_LabelGlowDigit)->Unit(benchmark::kMillisecond);

// The countdown's widest word, drawn in the frame it first shows.
void BM_LabelGlowWord(benchmark::State& state) { glowingCountdownLabel(state, "Ready!"); }
BENCHMARK(BM_LabelGlowWord)->Unit(benchmark::kMillisecond);

void BM_FlowerBurstFrame(benchmark::State& state) {
    vel::seedRandom(1);
    auto flower = vel::ParticleSystem::createFlower(500);
    flower->setLife(1.f);
    flower->setPosition(384.f, 900.f);
    for (int i = 0; i < 60; ++i) flower->update(1.f / 60.f);  // full
    vel::DrawList list;
    vel::RenderContext ctx{&list, vel::Rect(0, 0, 768, 1024)};
    for (auto _ : state) {
        list.clear();
        flower->update(1.f / 60.f);
        flower->visit(ctx, vel::AffineTransform::identity());
        benchmark::DoNotOptimize(list.commands().data());
    }
    state.counters["particles"] = flower->getParticleCount();
}
BENCHMARK(BM_FlowerBurstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
