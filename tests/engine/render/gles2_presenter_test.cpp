// The GLES2 presenter on Mesa's llvmpipe through an EGL pbuffer, read back with glReadPixels.
#include "engine/render/gles2_presenter.h"

#include <gtest/gtest.h>

#include "engine/testing/egl_pbuffer.h"

namespace {

using vel::Gles2Presenter;
using vel::Texture2D;
using vel::testing::EglPbuffer;

constexpr int kW = 96, kH = 128;

// Nothing is masked, so each argument must be within 0 to 255 or it runs into the channel above.
uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Every pixel different, so a row in the wrong place or a swapped channel shows.
vel::RefPtr<Texture2D> pattern() {
    auto t = vel::makeRef<Texture2D>(kW, kH);
    // Red and green alone tell the pixels apart: x * 2 reaches 190 and y * 2 reaches 254, so
    // neither wraps. Blue does wrap, hence its mask.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) t->argb()[y * kW + x] = argb(255, x * 2, y * 2, (x * 7 + y * 3) & 255);
    t->markChanged();
    return t;
}

// Compares index by index, so the read-back must have the frame's row order and ARGB packing. The
// size check comes first to keep the loop in range; when it fails it leaves only this helper, and
// the calling test goes on.
void expectShows(const EglPbuffer& gl, const Texture2D& frame) {
    std::vector<uint32_t> got = gl.readPixels();
    ASSERT_EQ(got.size(), size_t(frame.width()) * size_t(frame.height()));
    int wrong = 0;
    // Every mismatch is counted, but only the first three are printed.
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != frame.argb()[i] && ++wrong <= 3)
            ADD_FAILURE() << "pixel (" << i % frame.width() << ", " << i / frame.width() << "): " << std::hex
                          << got[i] << " instead of " << frame.argb()[i];
    EXPECT_EQ(wrong, 0);
}

class Gles2PresenterTest : public ::testing::Test {
protected:
    // The context has to exist before the presenter. If it cannot be made, the fatal failure keeps
    // the test body from running, and TearDown then resets a null pointer, which does nothing.
    void SetUp() override {
        std::string why;
        gl = EglPbuffer::create(kW, kH, &why);
        ASSERT_TRUE(gl) << why;
        presenter = std::make_unique<Gles2Presenter>();
        presenter->setSurfaceSize(kW, kH);
    }
    // The presenter goes first, while the context it drew with still exists.
    void TearDown() override { presenter.reset(); }

    std::unique_ptr<EglPbuffer> gl;
    std::unique_ptr<Gles2Presenter> presenter;
};

TEST_F(Gles2PresenterTest, ShowsTheFrameUprightWithItsPremultipliedAlphaAsItIs) {
    auto frame = pattern();
    // Half-transparent premultiplied red: blending or a second multiply would change it.
    frame->argb()[0] = argb(128, 128, 0, 0);
    frame->argb()[kW * kH - 1] = argb(0, 0, 0, 0);
    ASSERT_TRUE(presenter->present(*frame));
    expectShows(*gl, *frame);
    EXPECT_EQ(presenter->stats().rowsUploaded, uint64_t(kH));
}

TEST_F(Gles2PresenterTest, SendsOnlyTheRowsThatChanged) {
    auto frame = pattern();
    ASSERT_TRUE(presenter->present(*frame));
    // calls and rowsSent are what a single present adds. Rows 40 and 44 go as one block of 40 to
    // 44, so 5 rows in 1 call; rows 3 and 100 are too far apart and take 2 calls of 1 row.
    struct Case {
        std::vector<int> rows;
        uint64_t calls, rowsSent;
    };
    // Rows close together go in one call with the rows between them.
    const Case cases[] = {{{5}, 1, 1}, {{3, 100}, 2, 2}, {{40, 44}, 1, 5}, {{0, kH - 1}, 2, 2}};
    for (const Case& c : cases) {
        // Flipping all bits of red and blue is sure to change the pixel. The flips stay in the
        // frame for later cases, so each case differs from the last presented frame only in its
        // own rows.
        for (int y : c.rows) frame->argb()[y * kW + 7] ^= 0x00ff00ffu;
        frame->markChanged();
        Gles2Presenter::Stats before = presenter->stats();
        ASSERT_TRUE(presenter->present(*frame));
        EXPECT_EQ(presenter->stats().subImageCalls - before.subImageCalls, c.calls) << c.rows[0];
        EXPECT_EQ(presenter->stats().rowsUploaded - before.rowsUploaded, c.rowsSent) << c.rows[0];
        expectShows(*gl, *frame);
    }
}

TEST_F(Gles2PresenterTest, AnUnchangedFrameSendsNothingButIsDrawn) {
    auto frame = pattern();
    ASSERT_TRUE(presenter->present(*frame));
    Gles2Presenter::Stats before = presenter->stats();
    // A new version with the same pixels, and the same version again.
    frame->markChanged();
    ASSERT_TRUE(presenter->present(*frame));
    ASSERT_TRUE(presenter->present(*frame));
    ASSERT_TRUE(presenter->redraw());
    EXPECT_EQ(presenter->stats().uploads, before.uploads);
    EXPECT_EQ(presenter->stats().rowsUploaded, before.rowsUploaded);
    // Two presents and one redraw, none of which uploads.
    EXPECT_EQ(presenter->stats().draws, before.draws + 3);
    expectShows(*gl, *frame);
}

TEST_F(Gles2PresenterTest, RebuildsEverythingAfterTheContextIsLost) {
    auto frame = pattern();
    ASSERT_TRUE(presenter->present(*frame));
    // The new context must be current before contextLost, and the next present then rebuilds in
    // it.
    ASSERT_TRUE(gl->recreate(kW, kH));
    presenter->contextLost();
    EXPECT_FALSE(presenter->redraw());  // nothing to draw from until the frame comes again
    ASSERT_TRUE(presenter->present(*frame));
    // The first present counts as a rebuild too, which makes 2, with all 128 rows sent each time.
    EXPECT_EQ(presenter->stats().rebuilds, 2u);
    EXPECT_EQ(presenter->stats().rowsUploaded, uint64_t(2 * kH));
    expectShows(*gl, *frame);
}

TEST_F(Gles2PresenterTest, StretchesTheFrameOverTheWholeSurface) {
    // Four flat quadrants, stretched to a surface of another shape: each fills its quarter.
    auto frame = vel::makeRef<Texture2D>(8, 8);
    const uint32_t colours[4] = {argb(255, 255, 0, 0), argb(255, 0, 255, 0), argb(255, 0, 0, 255),
                                 argb(255, 255, 255, 255)};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) frame->argb()[y * 8 + x] = colours[(y / 4) * 2 + x / 4];
    frame->markChanged();
    ASSERT_TRUE(presenter->present(*frame));
    std::vector<uint32_t> got = gl->readPixels();
    for (int q = 0; q < 4; ++q) {
        // Samples the middle of each quarter, away from the seams where filtering could mix
        // colours. Quadrant 3 is read at x = 48 + 24 = 72, y = 64 + 32 = 96.
        int x = (q % 2) * kW / 2 + kW / 4, y = (q / 2) * kH / 2 + kH / 4;
        EXPECT_EQ(got[size_t(y) * kW + size_t(x)], colours[q]) << "quadrant " << q;
    }
    // The outermost corners show that the picture reaches the edges of the surface.
    EXPECT_EQ(got[0], colours[0]);
    EXPECT_EQ(got[size_t(kH) * kW - 1], colours[3]);
}

}  // namespace
