#include "game/activities/photoshoot/photoshoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "game/bride/bride.h"
#include "game/bridge/bridge_class.h"
#include "tests/game/app/game_world.h"

namespace {

using game::Photoshoot;

constexpr vel::Vec2 kCameraViewAt{155, 969};
constexpr vel::Vec2 kShutterAt{260, 300};
constexpr vel::Vec2 kWheelAt{484, 186};
constexpr vel::Vec2 kCloseAt{683, 916};
constexpr vel::Vec2 kShareAt{85, 916};
constexpr vel::Vec2 kSaveAt{185, 916};
constexpr vel::Vec2 kNextAt{713, 969};
constexpr vel::Vec2 kEmptySpot{600, 600};

struct PhotoWorld : apptest::GameWorld {
    PhotoWorld() { clearLooks(); }
    ~PhotoWorld() { clearLooks(); }
    static void clearLooks() {
        std::fill(std::begin(game::makeupMaintain), std::end(game::makeupMaintain), 0);
        std::fill(std::begin(game::dressupMaintain), std::end(game::dressupMaintain), 0);
    }
};

class PhotoshootTest : public ::testing::Test {
protected:
    // Input goes live after 1 s.
    Photoshoot* open() {
        w.h.run(Photoshoot::createScene().get());
        w.h.advance(1.1);
        return w.layer<Photoshoot>();
    }
    // The busy mark of each button press lasts 1 s.
    void tapAndSettle(vel::Vec2 at) {
        w.h.tap(at);
        w.h.advance(1.1);
    }
    Photoshoot* openCamera() {
        Photoshoot* p = open();
        tapAndSettle(kCameraViewAt);
        return p;
    }
    // Moves on the wheel one unit a frame, up or down.
    void turnWheel(int steps, bool up, float fromY) {
        w.h.press({kWheelAt.x, fromY});
        for (int i = 1; i <= steps; ++i) w.h.move({kWheelAt.x, fromY + float(up ? i : -i)});
        w.h.release({kWheelAt.x, fromY + float(up ? steps : -steps)});
    }
    // Shutter, then the spin-in of the frame and its buttons.
    void takePhoto() {
        w.h.tap(kShutterAt);
        w.h.advance(2.2);
    }

    PhotoWorld w;
};

TEST_F(PhotoshootTest, BuildsTheCoupleBeforeTwentyOneBackdrops) {
    Photoshoot* p = open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pages()->pageCount(), 21);
    EXPECT_FALSE(p->pages()->isBounceEnabled());
    EXPECT_EQ(p->couple()->getPosition(), vel::Vec2(50, 0));
    EXPECT_EQ(p->groom()->getPosition(), vel::Vec2(186, 536));
    // The groom first, then the bride's full figure, all in the couple's container.
    EXPECT_EQ(p->couple()->getChildren().front().get(), p->groom());
    EXPECT_NE(vel::testing::findNode(p->couple(), vel::testing::byPicture("DV_Body_1.png")), nullptr);
    EXPECT_FLOAT_EQ(p->nextButton()->getScale(), 1.0f);
    EXPECT_EQ(p->nextButton()->getLocalZOrder(), 200);
    for (vel::Sprite* n : {p->focus(), p->shutter(), p->wheel(), p->frame(), p->saveButton()})
        EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(PhotoshootTest, BackdropChangesEveryFiveSecondsUntilATapAndAgainAfterClose) {
    Photoshoot* p = open();
    // Each change is a page move, seen as the pages' slide.
    auto changesWithin = [&](double seconds) {
        int changes = 0;
        bool sliding = false;
        for (int f = 0; f < int(seconds * 60); ++f) {
            w.h.advanceFrames(1);
            bool now = p->pages()->getNumberOfRunningActions() > 0;
            changes += now && !sliding;
            sliding = now;
        }
        return changes;
    };
    EXPECT_EQ(changesWithin(4.2), 1);  // at 5 s
    EXPECT_EQ(changesWithin(10.0), 2);
    // A tap lets the pages settle on their page too; that is no change.
    w.h.tap(kEmptySpot);
    w.h.advance(0.5);
    EXPECT_EQ(changesWithin(12.0), 0);

    tapAndSettle(kCameraViewAt);
    takePhoto();
    EXPECT_EQ(changesWithin(6.0), 0);
    // The close button's bounce (0.4 s) schedules the changes again: the first 5 s later.
    w.h.tap(kCloseAt);
    w.h.advance(0.5);
    EXPECT_EQ(changesWithin(4.7), 0);
    EXPECT_EQ(changesWithin(0.5), 1);
    EXPECT_EQ(changesWithin(5.0), 1);
}

TEST_F(PhotoshootTest, WheelZoomsTheCoupleBetweenItsCaps) {
    Photoshoot* p = openCamera();
    ASSERT_TRUE(p->isCameraMode());
    turnWheel(100, true, 110);
    EXPECT_NEAR(p->couple()->getScale(), 2.0f, 1e-3f);
    EXPECT_NEAR(p->couple()->getPositionY(), -350, 0.1f);
    turnWheel(1, true, 110);
    EXPECT_FLOAT_EQ(p->couple()->getScale(), 2.0f);
    EXPECT_EQ(p->couple()->getPosition(), vel::Vec2(0, -350));

    turnWheel(60, false, 260);
    EXPECT_NEAR(p->couple()->getScale(), 1.4f, 1e-3f);
    EXPECT_NEAR(p->couple()->getPositionY(), -140, 0.1f);
    EXPECT_FLOAT_EQ(p->couple()->getPositionX(), 0);
    turnWheel(45, false, 260);
    EXPECT_FLOAT_EQ(p->couple()->getScale(), 1.0f);
    EXPECT_EQ(p->couple()->getPosition(), vel::Vec2(50, 0));
    // One click at most per 0.2 s, however fast the wheel turns.
    EXPECT_LE(w.effectsPlayed("plucker hair pick.mp3"), 20);
    EXPECT_GE(w.effectsPlayed("plucker hair pick.mp3"), 5);
}

TEST_F(PhotoshootTest, WheelFramesRunUpOneWayAndDownTheOther) {
    Photoshoot* p = openCamera();
    std::vector<int> frames;
    w.h.press({kWheelAt.x, 150});
    for (int i = 1; i <= 4; ++i) {
        w.h.move({kWheelAt.x, 150.f + float(i)});
        frames.push_back(p->wheel()->getTag());
    }
    for (int i = 3; i >= 0; --i) {
        w.h.move({kWheelAt.x, 150.f + float(i)});
        frames.push_back(p->wheel()->getTag());
    }
    w.h.release({kWheelAt.x, 150});
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 1, 2, 1, 3, 2, 1}));
    EXPECT_EQ(p->wheel()->getPictureName(), "PSV_Zoom_scrolling_01.png");

    // A finger that lands above the wheel and slides down onto it turns it down.
    w.h.press({kWheelAt.x, 300});
    w.h.move({kWheelAt.x, 250});
    EXPECT_EQ(p->wheel()->getTag(), 3);
    w.h.release({kWheelAt.x, 250});
}

TEST_F(PhotoshootTest, CameraModeStopsSwipesAndOpensOnAStillMiniature) {
    Photoshoot* p = openCamera();
    EXPECT_EQ(p->cameraViewButton()->getOpacity(), 0);
    vel::Node* miniature = p->getChildByTag(Photoshoot::kViewfinderTag);
    ASSERT_NE(miniature, nullptr);
    EXPECT_EQ(miniature->getPosition(), vel::Vec2(338, 191));
    EXPECT_EQ(miniature->getContentSize(), vel::Size(220, 170));
    float x = p->pages()->getPositionX();
    w.h.drag({600, 600}, {200, 600}, 0.3);
    w.h.advance(0.5);
    EXPECT_FLOAT_EQ(p->pages()->getPositionX(), x);
    EXPECT_EQ(p->pages()->currentPage(), 1);
}

TEST_F(PhotoshootTest, PhotoHoldsTheTopBarUntilClosed) {
    Photoshoot* p = openCamera();
    turnWheel(30, true, 110);
    takePhoto();
    EXPECT_FALSE(p->isCameraMode());
    EXPECT_EQ(p->dim()->getOpacity(), 150);
    EXPECT_FLOAT_EQ(p->frame()->getScale(), 0.8f);
    EXPECT_EQ(p->couple()->getPosition(), vel::Vec2(50, 0));
    EXPECT_FLOAT_EQ(p->couple()->getScale(), 1.0f);
    ASSERT_EQ(p->frame()->getChildrenCount(), 1u);
    auto* photo = static_cast<vel::Sprite*>(p->frame()->getChildren().front().get());
    EXPECT_TRUE(photo->isFlippedY());
    EXPECT_EQ(photo->getLocalZOrder(), -1);
    // Both are above the quad size limit, yet they spin through quads built on the workers.
    w.h.renderFrame();
    vel::TextureCache::getInstance()->waitForPrefetches();
    EXPECT_NE(photo->getTexture()->neighbourQuads(), nullptr);
    EXPECT_NE(p->frame()->getTexture()->neighbourQuads(), nullptr);

    tapAndSettle(kNextAt);
    tapAndSettle(kCameraViewAt);
    EXPECT_EQ(w.sceneName(), "Photoshoot");
    EXPECT_FALSE(p->isCameraMode());

    // Closed early, while the buttons still spin in: they must not grow back.
    p->cameraClick();
    w.h.advance(1.5);
    w.h.tap(kCloseAt);
    w.h.advance(1.2);
    for (vel::Sprite* b : {p->closeButton(), p->shareButton(), p->saveButton()})
        EXPECT_FLOAT_EQ(b->getScale(), 0);
    EXPECT_EQ(p->frame()->getOpacity(), 0);
    w.h.tap(kNextAt);
    w.h.advance(1.5);
    EXPECT_EQ(w.sceneName(), "CarDecoration");
}

TEST_F(PhotoshootTest, FrameAndButtonsEachDrawTheirOwnTurn) {
    std::set<std::vector<bool>> seen;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        Photoshoot* p = openCamera();
        vel::seedRandom(seed);
        w.h.tap(kShutterAt);
        w.h.advance(0.25);
        std::vector<bool> clockwise{p->frame()->getRotation() > 0};
        w.h.advance(1.0);
        for (vel::Sprite* b : {p->closeButton(), p->shareButton(), p->saveButton()})
            clockwise.push_back(b->getRotation() > 0);
        seen.insert(clockwise);
    }
    // One draw shared by all four could only give all-clockwise or all-anticlockwise.
    bool mixed = false;
    for (const auto& s : seen) mixed |= std::set<bool>(s.begin(), s.end()).size() > 1;
    EXPECT_TRUE(mixed);
    EXPECT_GE(seen.size(), 3u);
}

// The picture a file holds, and a pixel of it at design (x, y), y up.
struct Picture {
    vel::RefPtr<vel::Texture2D> t;
    explicit Picture(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        t = vel::decodeImage(bytes);
    }
    uint32_t at(int x, int y) const { return t->argb()[(t->height() - 1 - y) * t->width() + x]; }
};

int channelGap(uint32_t a, uint32_t b) {
    int gap = 0;
    for (int shift : {0, 8, 16, 24})
        gap = std::max(gap, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return gap;
}

// What the photo texture shows at design (x, y): rows are stored bottom-up.
uint32_t photoPixel(const Photoshoot* p, int x, int y) {
    auto* photo = static_cast<vel::Sprite*>(p->frame()->getChildren().front().get());
    const vel::Texture2D* t = photo->getTexture();
    return t->argb()[y * t->width() + x];
}

TEST_F(PhotoshootTest, SavedAndSharedPicturesShowTheFullFrameWithoutButtons) {
    Photoshoot* p = openCamera();
    takePhoto();
    tapAndSettle(kSaveAt);
    tapAndSettle(kShareAt);
    EXPECT_EQ(w.hostCalls("saveToGallary"), 1);
    EXPECT_EQ(w.hostCalls("openShare"), 1);
    ASSERT_EQ(w.host->calls().size() >= 1, true);
    for (const std::string& file : {w.h.writablePath() + "saveImage.png", game::shareImagePath()}) {
        Picture pic(file);
        ASSERT_TRUE(pic.t) << file;
        ASSERT_EQ(pic.t->width(), 768);
        // At full scale the frame's window shows the photo one to one, buttons or not.
        for (vel::Vec2 b : {kSaveAt, kShareAt, kCloseAt, vel::Vec2(384, 512), vel::Vec2(30, 512)}) {
            EXPECT_LE(channelGap(pic.at(int(b.x), int(b.y)), photoPixel(p, int(b.x), int(b.y))), 2)
                << file << " at " << b.x << "," << b.y;
        }
        // The frame's border, which at 0.8 would lie 40 units further in.
        EXPECT_GT(channelGap(pic.at(5, 512), photoPixel(p, 5, 512)), 20) << file;
    }
    // The live scene is as it was.
    EXPECT_FLOAT_EQ(p->frame()->getScale(), 0.8f);
    for (vel::Sprite* b : {p->closeButton(), p->shareButton(), p->saveButton()}) EXPECT_TRUE(b->isVisible());
}

TEST_F(PhotoshootTest, NoGalleryCopyWhenThePictureCannotBeWritten) {
    Photoshoot* p = openCamera();
    takePhoto();
    // A folder where the picture should go: the write cannot land.
    std::filesystem::create_directory(w.h.writablePath() + "saveImage.png");
    // The write runs off the main thread; the host hears of it at a fixed later frame.
    auto saveAndSettle = [&] {
        EXPECT_TRUE(p->savePhoto());
        EXPECT_TRUE(p->savePending());
        EXPECT_TRUE(w.h.advanceUntil([&] { return !p->savePending(); }, 1.0));
    };
    saveAndSettle();
    EXPECT_EQ(w.hostCalls("saveToGallary"), 0);
    std::filesystem::remove(w.h.writablePath() + "saveImage.png");
    saveAndSettle();
    EXPECT_EQ(w.hostCalls("saveToGallary"), 1);
}

TEST_F(PhotoshootTest, CameraViewDropsOnlyPicturesNothingShows) {
    Photoshoot* p = open();
    vel::TextureCache* cache = vel::TextureCache::getInstance();
    cache->addImage("LS_level_1.png");  // held by nothing
    ASSERT_NE(cache->getTextureForKey("LS_level_1.png"), nullptr);
    vel::Texture2D* groom = p->groom()->getTexture();
    tapAndSettle(kCameraViewAt);
    EXPECT_EQ(cache->getTextureForKey("LS_level_1.png"), nullptr);
    // The pictures on show keep their one decoded copy: asking for them again decodes nothing,
    // and the wheel's first frame comes back from the cache after frames 2 and 3.
    uint64_t decoded = cache->counters().decodedOnRequest;
    EXPECT_EQ(cache->addImage("PSV_Boy.png").get(), groom);
    vel::Texture2D* firstFrame = p->wheel()->getTexture();
    turnWheel(3, true, 150);
    EXPECT_EQ(p->wheel()->getTexture(), firstFrame);
    EXPECT_EQ(cache->counters().decodedOnRequest - decoded, 2u);
}

}  // namespace
