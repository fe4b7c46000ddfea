/*
 * Builds the scene of every story row, keeps those whose layer is a StandinActivity and leaves
 * each by both exits, the home button and the back button. Each exit gets its own GameWorld,
 * because the first one ends on the loading screen.
 */
#include "game/app/standin_activity.h"

#include <gtest/gtest.h>

#include "engine/audio/recording_audio_engine.h"
#include "game/app/loading_screen.h"
#include "game/app/story.h"
#include "game_world.h"

namespace {

using apptest::GameWorld;

constexpr vel::Vec2 kHome{55, 969};

// Every activity that is still a stand-in leaves the way real activities do.
TEST(StandinActivities, HomeAndBackReturnThroughTheLoadingScreen) {
    int standins = 0;
    for (const game::StoryRow& entry : game::story()) {
        {
            GameWorld w;
            w.h.run(entry.create());
            if (!w.layer<game::StandinActivity>()) continue;
            ++standins;
            SCOPED_TRACE(std::string(entry.name));
            EXPECT_EQ(w.sceneName(), entry.name);
            // At 1.9 s the tap does nothing; the same tap at 2.0 s counts. The single
            // TapButton.mp3 covers both taps.
            w.h.advance(1.9);
            w.h.tap(kHome);
            EXPECT_EQ(w.sceneName(), entry.name);
            w.h.advance(0.1);
            w.h.tap(kHome);
            EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 1);
            // The scene still stands 0.35 s after the tap and has changed by 0.45 s.
            w.h.advance(0.35);
            EXPECT_EQ(w.sceneName(), entry.name);
            w.h.advance(0.1);
            ASSERT_NE(w.layer<game::LoadingScreen>(), nullptr);
            EXPECT_EQ(w.layer<game::LoadingScreen>()->destination(), game::LoadingLayer::kToLevelScreen);
        }
        {
            GameWorld w;
            w.h.run(entry.create());
            w.h.advance(2.0);
            // Started just before back, so its handle shows whether leaving stops sounds.
            unsigned line = w.h.audio().playEffect("line.mp3");
            w.h.pressBack();
            EXPECT_FALSE(w.h.audio().isEffectPlaying(line));
            ASSERT_NE(w.layer<game::LoadingScreen>(), nullptr);
            EXPECT_TRUE(w.h.director().isInTransition());
        }
    }
    EXPECT_GT(standins, 0);
}

}  // namespace
