#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "game/bridge/bridge_class.h"
#include "game/bridge/picture_write.h"
#include "game/bridge/recording_host.h"

namespace {

vel::RefPtr<vel::Texture2D> loadPng(const std::string& path) {
    auto bytes = vel::FileUtils::getInstance()->getDataFromFile(path);
    return bytes ? vel::decodeImage(*bytes) : nullptr;
}

uint32_t pixel(const vel::Texture2D& t, int x, int row) {
    return t.argb()[size_t(row) * size_t(t.width()) + size_t(x)];
}

// A scene with an opaque red band over its top quarter; the rest is transparent.
vel::RefPtr<vel::Scene> bandScene(float width, float height) {
    vel::RefPtr<vel::Scene> scene = vel::Scene::create();
    vel::RefPtr<vel::LayerColor> band = vel::LayerColor::create({255, 0, 0, 255}, width, height / 4);
    band->setPosition({0, height * 3 / 4});
    scene->addChild(band.get());
    return scene;
}

struct ShareCase {
    vel::Size window;
    int width, height;
};

}  // namespace

TEST(ShareImage, CapturesTheRunningSceneUprightWithAlphaBeforeSharing) {
    for (ShareCase c : {ShareCase{{1080, 1920}, 768, 1024}, ShareCase{{1920, 1080}, 1024, 768}}) {
        SCOPED_TRACE(c.width);
        vel::testing::Harness h(c.window);
        auto host = std::make_shared<game::RecordingHost>();
        game::setHost(host);
        h.run(bandScene(float(c.width), float(c.height)).get());
        h.scene()->setScaleY(0.8f);  // as the narrow-screen squeeze leaves it
        bool savedBeforeShare = false;
        host->setOnCall([&](const game::HostCall&) {
            savedBeforeShare = std::filesystem::exists(game::shareImagePath());
        });

        game::BridgeClass::shareImage();
        // Written off the main thread; the host hears of it at a fixed later frame.
        EXPECT_TRUE(host->methods().empty());
        EXPECT_TRUE(h.advanceUntil([&] { return !host->methods().empty(); }, 1.0));

        EXPECT_EQ(host->methods(), std::vector<std::string>{"openShare"});
        EXPECT_TRUE(savedBeforeShare);
        EXPECT_FLOAT_EQ(h.scene()->getScaleY(), 0.8f);
        EXPECT_EQ(game::shareImagePath(), h.writablePath() + "imageNameToSave.png");
        EXPECT_NE(std::find(h.logLines().begin(), h.logLines().end(), game::shareImagePath()),
                  h.logLines().end());
        vel::RefPtr<vel::Texture2D> shot = loadPng(game::shareImagePath());
        ASSERT_TRUE(shot);
        ASSERT_EQ(shot->width(), c.width);
        ASSERT_EQ(shot->height(), c.height);
        // Upright and unsqueezed: the band fills the top quarter of the file, not more.
        int bandRows = c.height / 4;
        for (int row : {0, bandRows - 1}) EXPECT_EQ(pixel(*shot, c.width / 2, row), 0xFFFF0000u) << row;
        for (int row : {bandRows + 1, c.height - 1}) EXPECT_EQ(pixel(*shot, c.width / 2, row), 0u) << row;
        game::setHost(nullptr);
    }
}

// A share button that also leaves the scene: the share still reaches the host at its time,
// not at the next share.
TEST(ShareImage, ReachesTheHostAtItsTimeWhenTheSceneIsReplacedMeanwhile) {
    for (double replaceAfter : {0.0, 0.05}) {
        SCOPED_TRACE(replaceAfter);
        vel::testing::Harness h({768, 1024});
        auto host = std::make_shared<game::RecordingHost>();
        game::setHost(host);
        h.run(bandScene(768, 1024).get());
        vel::RefPtr<vel::Scene> sharing(h.scene());
        const double sharedAt = h.time();
        game::BridgeClass::shareImage();
        h.advance(replaceAfter);
        h.run(vel::Scene::create().get());
        h.advanceFrames(1);
        ASSERT_FALSE(sharing->isRunning()) << "the scene that asked was replaced";
        EXPECT_TRUE(host->methods().empty());
        ASSERT_TRUE(h.advanceUntil([&] { return !host->methods().empty(); }, 0.3));
        EXPECT_NEAR(h.time() - sharedAt, game::PictureWrite::kSettleSeconds, 1.0 / 60 + 1e-6);
        EXPECT_EQ(host->methods(), std::vector<std::string>{"openShare"});
        EXPECT_TRUE(std::filesystem::exists(game::shareImagePath()));
        game::setHost(nullptr);
    }
}

TEST(ShareImage, WithNothingToCaptureTheHostIsStillAsked) {
    vel::testing::Harness h({768, 1024});
    auto host = std::make_shared<game::RecordingHost>();
    game::setHost(host);
    game::BridgeClass::shareImage();
    EXPECT_EQ(host->methods(), std::vector<std::string>{"openShare"});
    EXPECT_FALSE(std::filesystem::exists(game::shareImagePath()));
    game::setHost(nullptr);
}

TEST(PictureWrite, FinishesAtAFixedTimeOneAtATimeAndWhenDestroyed) {
    vel::testing::Harness h({64, 64});
    h.run(bandScene(64, 64).get());
    const std::string a = h.writablePath() + "a.png", b = h.writablePath() + "b.png";
    std::vector<std::string> done;
    auto note = [&](const std::string& name) {
        return [&, name](bool ok) { done.push_back(name + (ok ? "+" : "-")); };
    };
    {
        game::PictureWrite write;
        write.start(vel::RenderTexture::create(8, 8), a, h.scene(), note("a"));
        h.advance(0.05);
        EXPECT_TRUE(write.pending());
        EXPECT_TRUE(done.empty());
        EXPECT_TRUE(h.advanceUntil([&] { return !done.empty(); }, 0.2));
        EXPECT_FALSE(write.pending());
        EXPECT_TRUE(std::filesystem::exists(a));

        // A folder where the picture should go: the write fails and says so.
        std::filesystem::create_directory(b);
        write.start(vel::RenderTexture::create(8, 8), b, h.scene(), note("b"));
        // A second request waits for the first, which is reported first.
        write.start(vel::RenderTexture::create(8, 8), a, h.scene(), note("c"));
        EXPECT_EQ(done, (std::vector<std::string>{"a+", "b-"}));
        EXPECT_TRUE(write.pending());
    }
    // Destroyed mid-write: it was finished, not dropped.
    EXPECT_EQ(done, (std::vector<std::string>{"a+", "b-", "c+"}));
    // The earlier writes' timers find nothing left to do.
    h.advance(0.3);
    EXPECT_EQ(done.size(), 3u);
}
