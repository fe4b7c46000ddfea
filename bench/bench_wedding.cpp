// The ceremony at its busiest: one byte typed into the long reading (laid out, shrunk and
// outlined again), and a whole frame while the reading is nearly typed and all three figures
// move their lips and eyes.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/testing/harness.h"
#include "engine/text/label.h"
#include "game/activities/wedding/ceremony_passages.h"
#include "game/activities/wedding/wedding_play.h"
#include "game/activities/wedding/wedding_view.h"
#include "game/bridge/host.h"
#include "game/bridge/recording_host.h"

namespace {

std::string reading() {
    const game::CeremonyPassage* p = game::findCeremonyPassage("3");
    return p ? std::string(p->text) : std::string();
}

// The popup's label as the ceremony styles it.
vel::RefPtr<vel::Label> popupLabel() {
    auto label = vel::Label::createWithTTF("", "ROCCB___.ttf", 50.f, {670.f, 330.f},
                                           vel::TextHAlignment::CENTER, vel::TextVAlignment::CENTER);
    label->setOverflow(vel::Label::Overflow::SHRINK);
    label->setTextColor({150, 0, 0, 255});
    label->enableOutline({255, 255, 255, 255}, 2);
    return label;
}

// Appends the last 100 bytes of the 678-byte reading one at a time, each laid out and drawn
// as the frame would; the untimed reset starts over from 578 bytes.
void BM_CeremonyTypeByte(benchmark::State& state) {
    const std::string text = reading();
    if (text.size() != 678) return state.SkipWithError("no 678-byte reading");
    vel::RefPtr<vel::Label> label = popupLabel();
    const std::size_t from = text.size() - 100;
    std::string shown = text.substr(0, from);
    label->setString(shown);
    benchmark::DoNotOptimize(label->getLayers().data());
    for (auto _ : state) {
        if (shown.size() == text.size()) {
            state.PauseTiming();
            shown.resize(from);
            label->setString(shown);
            benchmark::DoNotOptimize(label->getLayers().data());
            state.ResumeTiming();
        }
        shown.push_back(text[shown.size()]);
        label->setString(shown);
        benchmark::DoNotOptimize(label->getLayers().data());
    }
    if (label->getRenderFontSize() >= 50.f) state.SkipWithError("the reading was not shrunk");
}
BENCHMARK(BM_CeremonyTypeByte)->Unit(benchmark::kMicrosecond);

struct CeremonyBench {
    CeremonyBench() { game::setHost(host); }
    ~CeremonyBench() { game::setHost(nullptr); }
    vel::testing::Harness h{{768, 1024}};
    std::shared_ptr<game::RecordingHost> host = std::make_shared<game::RecordingHost>();
};

// Update and composite while the reading's last 40 bytes are typed over and over (a byte every
// 0.073 s, as the popup types) and the priest, the groom and the bride all speak.
void BM_SceneFrame_WeddingView(benchmark::State& state) {
    CeremonyBench b;
    b.h.run(game::WeddingView::createScene().get());
    auto* view = dynamic_cast<game::WeddingView*>(b.h.scene()->getChildren().front().get());
    const std::string text = reading();
    // Played by taps up to the reading, nearly typed.
    auto there = [&] {
        return view->dialogueIndex() == 4 && view->label()->getString().size() + 40 >= text.size();
    };
    for (int f = 0; f < 300 * 60 && !there(); ++f) {
        if (std::optional<vel::Vec2> at = game::ceremonyOfferedTap(*view, true)) {
            b.h.tap(*at);
        } else {
            b.h.advanceFrames(1);
        }
    }
    if (!there()) return state.SkipWithError("the reading never came");
    const std::size_t from = view->label()->getString().size();
    int frame = 0;
    for (auto _ : state) {
        if (frame % 240 == 0) {
            view->createPriestLipsing(4.0f);
            view->createBoyLipsing(4.0f);
            view->createGirlLipsing(4.0f);
        }
        if (frame % 4 == 0) {
            std::string shown = view->label()->getString();
            shown = shown.size() >= text.size() ? text.substr(0, from) : shown + text[shown.size()];
            view->label()->setString(shown);
        }
        b.h.advanceFrames(1);
        b.h.renderFrame();
        ++frame;
    }
}
BENCHMARK(BM_SceneFrame_WeddingView)->Name("BM_SceneFrame/WeddingView")->Unit(benchmark::kMillisecond);

}  // namespace
