// The GLES2 presenter through Mesa's llvmpipe (an EGL pbuffer of the frame's size). A full
// changed frame: upload of every row and the quad, waiting for the GPU (glFinish), so the figure
// is what such a frame really costs here (a phone's GPU draws the quad far faster than llvmpipe).
// An unchanged frame on a surface that keeps its pixels: the screen's present-if-changed rule
// stops it before any GL call.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "engine/render/gles2_presenter.h"
#include "engine/runtime/view.h"
#include "engine/testing/egl_pbuffer.h"

namespace {

using vel::Gles2Presenter;
using vel::Texture2D;

vel::RefPtr<Texture2D> frameOf(int w, int h) {
    auto t = vel::makeRef<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->argb()[y * w + x] = 0xff000000u | uint32_t(x * 3 + y * 5) * 2654435761u >> 8;
    t->markChanged();
    return t;
}

void BM_PresentGles2(benchmark::State& state) {
    const int w = int(state.range(0)), h = w * 4 / 3;
    std::string why;
    auto gl = vel::testing::EglPbuffer::create(w, h, &why);
    if (!gl) {
        state.SkipWithError(why.c_str());
        return;
    }
    auto frame = frameOf(w, h);
    Gles2Presenter presenter;
    presenter.setSurfaceSize(w, h);
    for (auto _ : state) {
        // Every row differs from the last frame uploaded.
        for (int y = 0; y < h; ++y) frame->argb()[y * w] ^= 1u;
        frame->markChanged();
        presenter.present(*frame);
        glFinish();
    }
    state.counters["rows"] = double(presenter.stats().rowsUploaded) / double(state.iterations());
}
BENCHMARK(BM_PresentGles2)->Arg(768)->Unit(benchmark::kMillisecond);

class PresenterView : public vel::View {
public:
    vel::Size getFrameSize() const override { return {768, 1024}; }
    void present(const Texture2D& frame) override { presenter.present(frame); }
    bool drawsEveryFrame() const override { return true; }
    Gles2Presenter presenter;
};

void BM_PresentGles2Unchanged(benchmark::State& state) {
    auto gl = vel::testing::EglPbuffer::create(768, 1024);
    if (!gl) {
        state.SkipWithError("no EGL pbuffer");
        return;
    }
    auto frame = frameOf(768, 1024);
    auto view = vel::makeRef<PresenterView>();
    view->presenter.setSurfaceSize(768, 1024);
    view->presentIfChanged(*frame);
    glFinish();
    const Gles2Presenter::Stats before = view->presenter.stats();
    for (auto _ : state) {
        view->presentIfChanged(*frame);
        glFinish();
    }
    if (view->presenter.stats().uploads != before.uploads || view->presenter.stats().draws != before.draws)
        state.SkipWithError("an unchanged frame reached the GPU");
}
BENCHMARK(BM_PresentGles2Unchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
