// The SDL_mixer engine through SDL's "disk" audio driver, which writes the mixed output to a file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/sdl_audio_engine.h"
#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// 44.1 kHz, 16-bit stereo: what the engine asks the device for.
constexpr size_t kBytesPerSecond = 44100 * 2 * 2;

// Gives each test a temporary folder, search paths that reach the sample sounds and that folder,
// and the log lines in log_. record() does the main work: it turns a script of engine calls into
// the samples that came out.
class SdlDiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = temp_.path();
        ASSERT_FALSE(dir_.empty());
        // Starts like a WAV file but holds no sound, so playing it fails on its content and not
        // because the file is missing.
        std::ofstream(dir_ / "broken.wav", std::ios::binary) << "RIFF but not really a sound";
        saved_ = vel::FileUtils::getInstance()->getSearchPaths();
        vel::FileUtils::getInstance()->setSearchPaths(
            {VEL_SOURCE_DIR "/tests/engine/audio/data", dir_.string()});
        // SDL reads these when audio is opened, so they have to be set before record() creates an
        // engine.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIODELAY", "4", 1);  // a few times faster than real time
        vel::resetLogOnce();
        // The observer captures this fixture, so TearDown() has to remove it before the fixture is
        // destroyed.
        logId_ = vel::addLogObserver([this](std::string_view l) { log_.emplace_back(l); });
    }
    void TearDown() override {
        vel::removeLogObserver(logId_);
        vel::FileUtils::getInstance()->setSearchPaths(saved_);
    }

    // Opens the engine writing to a fresh file, runs `script`, lets `seconds` of output be
    // written and returns the samples.
    std::vector<int16_t> record(const std::function<void(vel::AudioEngine&)>& script, double seconds = 0.6) {
        // A new name for each run keeps the output of an earlier case out of the size check and
        // the samples.
        std::string out = (dir_ / ("out" + std::to_string(runs_++) + ".raw")).string();
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        auto engine = vel::createSdlAudioEngine();
        // ASSERT can't be used in a function that returns a value, so the failure is added by hand
        // and the caller gets no samples.
        if (!engine) {
            ADD_FAILURE() << "no disk audio device";
            return {};
        }
        script(*engine);
        waitFor([&] {
            std::error_code ec;
            // Waits for an amount of output and not for a time, since the disk driver doesn't run
            // at real speed. The default 0.6 s means 0.6 * 176400 = 105840 bytes.
            return fs::file_size(out, ec) >= size_t(seconds * kBytesPerSecond);
        });
        // The engine is ended before the file is read, so that the output is no longer growing.
        engine->end();
        std::ifstream in(out, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // Left and right samples alternate, so the count covers both channels. An odd last byte
        // would be dropped by the division.
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
    // Polls every 5 ms and gives up with false after about 5 s. The condition is tested first, so
    // one that already holds costs no wait.
    static bool waitFor(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    static size_t loudSamples(const std::vector<int16_t>& s) {
        size_t n = 0;
        // Counts samples beyond 1000 in either direction, out of a 16-bit range of about 32767, so
        // faint residue isn't taken for sound.
        for (int16_t v : s) n += std::abs(int(v)) > 1000;
        return n;
    }

    testsupport::TempDir temp_{"audio"};
    fs::path dir_;
    std::vector<std::string> log_;

private:
    std::vector<std::string> saved_;
    int logId_ = 0;
    int runs_ = 0;
};

TEST_F(SdlDiskAudio, PlaysSoundsAndStaysSilentWhenItShould) {
    struct Case {
        const char* what;
        std::function<void(vel::AudioEngine&)> script;
        bool audible;
    };
    const Case cases[] = {
        {"mp3 effect", [](vel::AudioEngine& e) { EXPECT_NE(e.playEffect("tone.mp3"), 0u); }, true},
        {"wav effect",
         [](vel::AudioEngine& e) { EXPECT_NE(e.playEffect("tone.wav", false, 1, 0.5f, 0.8f), 0u); }, true},
        {"mp3 music", [](vel::AudioEngine& e) { e.playMusic("tone.mp3", true); }, true},
        {"nothing", [](vel::AudioEngine&) {}, false},
        {"played again after end",
         [](vel::AudioEngine& e) {
             // The engine has to open its audio again after end(). The output path is still set,
             // so the sound goes to the file that record() reads.
             e.end();
             EXPECT_NE(e.playEffect("tone.mp3"), 0u);
         },
         true},
        {"missing effect", [](vel::AudioEngine& e) { EXPECT_EQ(e.playEffect("nothere_sdl.mp3"), 0u); },
         false},
        {"damaged effect", [](vel::AudioEngine& e) { EXPECT_EQ(e.playEffect("broken.wav"), 0u); }, false},
        {"missing music", [](vel::AudioEngine& e) { e.playMusic("nothere_music.mp3", true); }, false},
        {"muted",
         [](vel::AudioEngine& e) {
             // The volumes are tiny but not 0, and must still give no audible sample with both an
             // effect and music looping.
             e.setEffectsVolume(1.17549435e-38f);
             e.setMusicVolume(1.17549435e-38f);
             e.playEffect("tone.mp3", true);
             e.playMusic("tone.mp3", true);
         },
         false},
        {"stopped at once",
         [](vel::AudioEngine& e) {
             e.stopEffect(e.playEffect("tone.wav", true));
             e.playMusic("tone.mp3", true);
             e.stopMusic();
         },
         false},
    };
    for (const auto& c : cases) {
        std::vector<int16_t> s = record(c.script);
        // At least 0.5 * 176400 / 2 = 44100 samples must exist. Without this, a silent case would
        // pass on an empty recording.
        ASSERT_GT(s.size(), 0.5 * kBytesPerSecond / 2) << c.what;
        if (c.audible)
            EXPECT_GT(loudSamples(s), 2000u) << c.what;
        else
            EXPECT_EQ(loudSamples(s), 0u) << c.what;
    }
    int missing = 0;
    for (const auto& l : log_)
        missing += l.find("nothere_") != std::string::npos || l.find("broken.wav") != std::string::npos;
    // One line each for the missing effect, the damaged effect and the missing music, collected
    // over all the cases.
    EXPECT_EQ(missing, 3);
}

TEST_F(SdlDiskAudio, EndedEffectIdNeverStopsTheEffectThatReusedItsChannel) {
    record(
        [&](vel::AudioEngine& e) {
            unsigned first = e.playEffect("tone.wav");
            ASSERT_TRUE(e.isEffectPlaying(first));
            // The first sound has to end by itself, which frees its channel for the next play.
            ASSERT_TRUE(waitFor([&] { return !e.isEffectPlaying(first); }));  // 0.25 s of sound ran out
            unsigned second = e.playEffect("tone.wav", true);
            // Ids grow and aren't channel numbers, which is why stopping first below can't reach
            // the second effect.
            EXPECT_GT(second, first);
            e.stopEffect(first);
            e.stopEffect(0);
            EXPECT_TRUE(e.isEffectPlaying(second));
            e.pauseAllEffects();
            EXPECT_TRUE(e.isEffectPlaying(second));  // paused, not over
            e.resumeAllEffects();
            e.stopEffect(second);
            EXPECT_FALSE(e.isEffectPlaying(second));
            // Nothing is left to stop here, and the call has to cope with that.
            e.stopAllEffects();
        },
        0.1);
}

}  // namespace
