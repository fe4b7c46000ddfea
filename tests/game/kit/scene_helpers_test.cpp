/*
 * Checks the helpers that put sprites, sounds, sparkles and a mirrored backdrop into a scene. Each
 * test runs a layer inside a scene, calls a helper, then reads the layer's children and the play
 * calls noted by the recording audio engine. The sound tests share the global game::SFX, which
 * holds the id of the effect that the next playSFX will cut. Tests that depend on the window size
 * build their own harness, while the others use the fixture's portrait one.
 */
#include "game/kit/scene_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/recording_audio_engine.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"
#include "game/globals/globals.h"

namespace {

using vel::testing::Harness;

class SceneHelpers : public ::testing::Test {
protected:
    explicit SceneHelpers(vel::Size window = {768, 1024}) : h_(window) {
        // The id is global and outlives a test. Left over from an earlier one, it would name an
        // effect this harness never played.
        game::SFX = 0;
        layer_ = vel::Layer::create();
        vel::RefPtr<vel::Scene> scene = game::sceneHolding(layer_);
        h_.run(scene.get());
    }

    // File names in the order they were played, whichever helper started them.
    std::vector<std::string> effectFiles() const {
        std::vector<std::string> files;
        for (const vel::AudioCall& c : h_.audio().callsOf(vel::AudioCall::Op::PlayEffect))
            files.push_back(c.file);
        return files;
    }

    // Keeps the order of the layer's children, so in the trail tests the trail comes first and its
    // burst second. The pointers hold no reference: a system that is removed from the layer may be
    // freed.
    std::vector<vel::ParticleSystem*> particles() const {
        std::vector<vel::ParticleSystem*> out;
        for (const auto& child : layer_->getChildren()) {
            if (auto* p = dynamic_cast<vel::ParticleSystem*>(child.get())) out.push_back(p);
        }
        return out;
    }

    // Declared ahead of the layer, so the harness is built first and destroyed last.
    Harness h_;
    vel::RefPtr<vel::Layer> layer_;
};

TEST_F(SceneHelpers, CreateSpriteWithAllOnesZDrawsBehindItsParent) {
    vel::Sprite* button = game::createSprite(layer_.get(), "MS_play.png", {115, 465}, 0, 1, 1);
    // All bits set is 4294967295 as an unsigned number and -1 as a signed 32-bit one. The last two
    // arguments scale x and y separately, and a negative value flips the picture.
    vel::Sprite* ray = game::createSprite(button, "MS_play_ray.png", {10, 20}, ~0u, 0.5f, -2.f);
    EXPECT_EQ(ray->getLocalZOrder(), -1);
    EXPECT_EQ(ray->getParent(), button);
    EXPECT_EQ(ray->getPosition(), vel::Vec2(10, 20));
    EXPECT_FLOAT_EQ(ray->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(ray->getScaleY(), -2.f);

    std::vector<vel::Node*> order;
    // Children with a negative order are visited before their parent, so the ray comes out ahead
    // of the button although it was added later.
    button->forEachInDrawOrder([&](vel::Node& n) { order.push_back(&n); });
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], ray);
    EXPECT_EQ(order[1], button);
}

TEST_F(SceneHelpers, PlaySfxCutsThePreviousEffectButNotAPlaySound) {
    game::playSFX("line_1.mp3");
    unsigned first = game::SFX;
    game::playSound("TapItem.mp3");
    // The id comes from the recorded call, as playSound leaves game::SFX alone. If it stored its
    // own id there, the next playSFX would cut this sound and leave the first line running.
    unsigned loose = h_.audio().callsOf(vel::AudioCall::Op::PlayEffect).back().id;
    game::playSFX("line_2.mp3");
    unsigned second = game::SFX;

    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_FALSE(h_.audio().isEffectPlaying(first));
    EXPECT_TRUE(h_.audio().isEffectPlaying(loose));
    EXPECT_TRUE(h_.audio().isEffectPlaying(second));
    // Every helper plays once, unpitched, centred, at full gain.
    for (const vel::AudioCall& c : h_.audio().callsOf(vel::AudioCall::Op::PlayEffect)) {
        EXPECT_FALSE(c.loop);
        EXPECT_FLOAT_EQ(c.pitch, 1.f);
        EXPECT_FLOAT_EQ(c.pan, 0.f);
        EXPECT_FLOAT_EQ(c.gain, 1.f);
    }
}

TEST_F(SceneHelpers, PlaySfxWithNothingPlayingOrAnEndedEffectJustPlays) {
    game::playSFX("line_1.mp3");
    // The id in game::SFX now belongs to an effect that is already over, and the next call must
    // cope with that. The call before it covers the other case, an id of 0.
    h_.audio().markEffectEnded(game::SFX);
    game::playSFX("line_2.mp3");
    EXPECT_TRUE(h_.audio().isEffectPlaying(game::SFX));
    EXPECT_EQ(effectFiles(), (std::vector<std::string>{"line_1.mp3", "line_2.mp3"}));
}

TEST_F(SceneHelpers, PlaySfxWithAnEmptyNameOnlyStops) {
    game::playSFX("line_1.mp3");
    unsigned first = game::SFX;
    game::playSFX("");
    EXPECT_FALSE(h_.audio().isEffectPlaying(first));
    // The id goes back to 0 along with the stop, so a later call has no old effect to cut.
    EXPECT_EQ(game::SFX, 0u);
    EXPECT_EQ(effectFiles(), (std::vector<std::string>{"line_1.mp3"}));
}

TEST_F(SceneHelpers, TapSoundsPlayTheirFiles) {
    game::TapItem();
    game::TapButton();
    EXPECT_EQ(effectFiles(), (std::vector<std::string>{"TapItem.mp3", "TapButton.mp3"}));
}

// The rows fill these fields by position, so their order matters. The asked and expected points
// differ for a completion burst, which goes to the middle of the screen wherever it was requested.
struct BurstCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }
    vel::Size window;
    bool completion;
    vel::Vec2 asked;
    vel::Vec2 expected;
    int count;
    vel::Vec2 positionVariance;
    float duration;
};

class Bursts : public ::testing::TestWithParam<BurstCase> {};

TEST_P(Bursts, SparkleBurstSettings) {
    const BurstCase& c = GetParam();
    // The window differs from case to case, which the fixture's fixed portrait harness could not
    // offer.
    Harness h(c.window);
    vel::RefPtr<vel::Layer> layer = vel::Layer::create();
    h.run(game::sceneHolding(layer).get());

    game::setParticle(layer.get(), c.asked, c.completion);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* burst = dynamic_cast<vel::ParticleSystem*>(layer->getChildren()[0].get());
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), c.expected);
    EXPECT_EQ(burst->getLocalZOrder(), 1000);
    EXPECT_EQ(burst->getTotalParticles(), c.count);
    EXPECT_EQ(burst->getPosVar(), c.positionVariance);
    EXPECT_FLOAT_EQ(burst->getDuration(), c.duration);
    EXPECT_EQ(burst->getTexture()->name(), "star1.png");
    const vel::ParticleConfig& cfg = burst->getConfig();
    const vel::Color4F white{1, 1, 1, 1};
    EXPECT_EQ(cfg.startColor, white);
    EXPECT_EQ(cfg.startColorVar, white);
    EXPECT_EQ(cfg.endColor, white);
    EXPECT_EQ(cfg.endColorVar, white);
    EXPECT_FLOAT_EQ(cfg.startSpinVar, 180.f);
    EXPECT_FLOAT_EQ(cfg.endSpinVar, 180.f);

    std::vector<vel::AudioCall> sounds = h.audio().callsOf(vel::AudioCall::Op::PlayEffect);
    // One burst makes exactly one sound. The file is fixed for a completion and picked from two
    // for a small burst, so the small case accepts either name.
    ASSERT_EQ(sounds.size(), 1u);
    if (c.completion) {
        EXPECT_EQ(sounds[0].file, "ViewDone.mp3");
    } else {
        EXPECT_TRUE(sounds[0].file == "Sparkle_1.mp3" || sounds[0].file == "Sparkle_2.mp3") << sounds[0].file;
    }

    // Once it has burst, the emitter stays behind as an idle child.
    h.advance(c.duration + 3.0);
    // Three seconds beyond the emitting time leave room for the last particles to fade. Since the
    // emitter is not removed, repeated bursts add up as children of the layer.
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_FALSE(burst->isActive());
}

// The large burst lands at half the window, 768 / 2 = 384 and 1024 / 2 = 512, and the two values
// swap in landscape. The small one stays at the point asked for, with half the particles and a
// much shorter run.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Bursts,
    ::testing::Values(
        BurstCase{"large_portrait", {768, 1024}, true, {100, 100}, {384, 512}, 100, {500, 800}, 2.0f},
        BurstCase{"large_landscape", {1024, 768}, true, {100, 100}, {512, 384}, 100, {500, 800}, 2.0f},
        BurstCase{"small", {768, 1024}, false, {100, 100}, {100, 100}, 50, {100, 100}, 0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneHelpers, SmallBurstsPickEitherSparkleSound) {
    // Forty tries make a chance failure negligible: with an even pick, only one run in 2^39 would
    // miss one of the two files. The sum of 40 shows that no call was silent or played anything
    // else.
    for (int i = 0; i < 40; ++i) game::setParticle(layer_.get(), {1, 1}, false);
    std::vector<std::string> files = effectFiles();
    EXPECT_NE(std::count(files.begin(), files.end(), "Sparkle_1.mp3"), 0);
    EXPECT_NE(std::count(files.begin(), files.end(), "Sparkle_2.mp3"), 0);
    EXPECT_EQ(std::count(files.begin(), files.end(), "Sparkle_1.mp3") +
                  std::count(files.begin(), files.end(), "Sparkle_2.mp3"),
              40);
}

TEST_F(SceneHelpers, FollowParticleWithNoDurationBurstsAtTheEndAtOnceAndGoesAfterTwoSeconds) {
    // Even with a zero duration nothing happens inside the call itself: the trail is still at its
    // start until the first frame runs.
    game::FollowParticle(layer_.get(), {10, 10}, {300, 400}, 0.f);
    std::vector<vel::ParticleSystem*> systems = particles();
    ASSERT_EQ(systems.size(), 1u);
    vel::ParticleSystem* trail = systems[0];
    EXPECT_EQ(trail->getPosition(), vel::Vec2(10, 10));
    EXPECT_EQ(trail->getLocalZOrder(), 1000);
    // The layer drops the trail later in this test. Without a reference of its own the test would
    // then ask a freed object for its parent.
    vel::RefPtr<vel::ParticleSystem> keep(trail);

    h_.advanceFrames(1);
    EXPECT_EQ(trail->getPosition(), vel::Vec2(300, 400));
    EXPECT_FALSE(trail->isActive());
    systems = particles();
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[1]->getPosition(), vel::Vec2(300, 400));
    EXPECT_EQ(systems[1]->getTotalParticles(), 50);

    // The removal is due two seconds after arrival. 1.9 seconds in, the trail is still a child,
    // and at 2.1 it is gone.
    h_.advance(1.9);
    EXPECT_EQ(trail->getParent(), layer_.get());
    h_.advance(0.2);
    EXPECT_EQ(trail->getParent(), nullptr);
    EXPECT_EQ(particles().size(), 1u);  // the burst stays
}

TEST_F(SceneHelpers, FollowParticleFliesForItsDuration) {
    game::FollowParticle(layer_.get(), {0, 0}, {600, 0}, 1.0f);
    vel::ParticleSystem* trail = particles()[0];
    h_.advance(0.5);
    // Covering 600 units in one second, the trail is at 300 after half of it. The tolerance of 15
    // equals 0.025 seconds of flight, which allows for frame steps.
    EXPECT_NEAR(trail->getPositionX(), 300.f, 15.f);
    EXPECT_EQ(particles().size(), 1u);
    h_.advance(0.55);
    EXPECT_EQ(trail->getPosition(), vel::Vec2(600, 0));
    // The trail has arrived but its two seconds are not over, so both it and the burst are
    // counted.
    EXPECT_EQ(particles().size(), 2u);
}

struct BackdropCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const BackdropCase& c, std::ostream* os) { *os << c.name; }
    vel::Size window;
    vel::Vec2 centre;
};

class MirroredBackdrop : public ::testing::TestWithParam<BackdropCase> {};

// The copy is anchored at its top edge and scaled by -1 in y, so it unfolds upwards. For a picture
// of height H, its row y lands at 2H - y in the backdrop's coordinates: row H meets the backdrop's
// top edge and row 0 ends up at 2H.
TEST_P(MirroredBackdrop, CopyHangsMirroredFromTheTopEdge) {
    const BackdropCase& c = GetParam();
    Harness h(c.window);
    vel::RefPtr<vel::Layer> layer = vel::Layer::create();
    h.run(game::sceneHolding(layer).get());

    vel::Sprite* backdrop = game::createMirroredBackdrop(layer.get(), "MS_bg.png");
    EXPECT_EQ(backdrop->getParent(), layer.get());
    EXPECT_EQ(backdrop->getPosition(), c.centre);
    EXPECT_EQ(backdrop->getLocalZOrder(), 0);
    ASSERT_EQ(backdrop->getChildrenCount(), 1u);
    auto* mirror = dynamic_cast<vel::Sprite*>(backdrop->getChildren()[0].get());
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->getPictureName(), "MS_bg.png");
    EXPECT_EQ(mirror->getLocalZOrder(), 1);
    EXPECT_EQ(mirror->getAnchorPoint(), vel::Vec2(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(mirror->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(mirror->getScaleY(), -1.f);

    // In the layer, the copy covers the band just above the backdrop, as wide as it.
    vel::Rect below = backdrop->getBoundingBox();
    // The copy is a child of the backdrop, so its own transform only reaches the backdrop's space.
    // Combining it with the backdrop's gives coordinates comparable with the bounding box taken
    // above.
    vel::AffineTransform toLayer = backdrop->getNodeToParentTransform() * mirror->getNodeToParentTransform();
    // The resulting rectangle has the same edges whether the copy is flipped or upright, so the
    // sign of the vertical scale is checked separately at the end.
    vel::Rect above = toLayer.applyRect({{0, 0}, mirror->getContentSize()});
    EXPECT_FLOAT_EQ(above.getMinX(), below.getMinX());
    EXPECT_FLOAT_EQ(above.getMaxX(), below.getMaxX());
    EXPECT_FLOAT_EQ(above.getMinY(), below.getMaxY());
    EXPECT_FLOAT_EQ(above.size.height, below.size.height);
    // Mirrored: the copy's bottom row is the backdrop's top row.
    EXPECT_LT(toLayer.d, 0.f);
}

INSTANTIATE_TEST_SUITE_P(Orientations, MirroredBackdrop,
                         ::testing::Values(BackdropCase{"portrait", {768, 1024}, {384, 512}},
                                           BackdropCase{"landscape", {1024, 768}, {512, 384}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
