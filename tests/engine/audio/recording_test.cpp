/*
 * Checks an audio engine that keeps a list of the calls made to it along with the music and effect
 * state they lead to. The tests compare the two: callsOf() gives calls as they were asked,
 * including those that changed nothing, while the getters give the state that results. Tests that
 * check files change the shared search paths and add a log observer, and put both back before
 * their last checks. A separate test feeds raw bytes to the sound probe, and the last one swaps
 * the shared engine instance and ends on the fallback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recording_audio_engine.h"
#include "engine/audio/sound_probe.h"
#include "engine/core/log.h"
#include "engine/platform/file_utils.h"

namespace {

using vel::AudioCall;
using Op = AudioCall::Op;

TEST(RecordingAudio, EffectIdsAreFreshAndStopOnlyTouchesLiveEffects) {
    vel::RecordingAudioEngine rec;
    unsigned a = rec.playEffect("SFX_brush.mp3", true);
    unsigned b = rec.playEffect("SFX_tap.mp3", false, 1.5f, -0.5f, 0.25f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(a, b);
    // Zero is what a refused play returns, and b + 1000 was not handed out here. Neither call may
    // touch the two live effects.
    rec.stopEffect(0);
    rec.stopEffect(b + 1000);
    EXPECT_TRUE(rec.isEffectPlaying(a));
    EXPECT_TRUE(rec.isEffectPlaying(b));
    rec.markEffectEnded(a);
    rec.stopEffect(a);  // already over: the other one keeps playing
    EXPECT_FALSE(rec.isEffectPlaying(a));
    EXPECT_TRUE(rec.isEffectPlaying(b));

    vel::RecordingAudioEngine next;  // a new engine in the same run never hands out an old id
    unsigned c = next.playEffect("SFX_tap.mp3");
    // Ids keep growing across engines, so an id kept from an earlier engine can't match an effect
    // of a later one.
    EXPECT_GT(c, b);

    auto plays = rec.callsOf(Op::PlayEffect);
    // Two, not three: the play made on next is recorded by that engine only.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].file, "SFX_brush.mp3");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(plays[0].id, a);
    EXPECT_EQ(plays[1].file, "SFX_tap.mp3");
    EXPECT_FALSE(plays[1].loop);
    // Exact comparison works because 1.5, -0.5 and 0.25 have exact float values and are only
    // stored and read back.
    EXPECT_EQ(plays[1].pitch, 1.5f);
    EXPECT_EQ(plays[1].pan, -0.5f);
    EXPECT_EQ(plays[1].gain, 0.25f);
    auto stops = rec.callsOf(Op::StopEffect);
    // The stops with unknown ids are recorded too, in call order: 0, b + 1000, a.
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[0].id, 0u);
    EXPECT_EQ(stops[2].id, a);
}

TEST(RecordingAudio, MusicAndEffectStateFollowsEachCall) {
    vel::RecordingAudioEngine rec;
    unsigned loopId = 0;
    // One call and the state expected after it. The paused effects are counted among the effects
    // as well, so 1 and 1 means a single effect that is paused.
    struct Step {
        const char* what;
        std::function<void()> call;
        std::string music;
        bool playing, paused;
        size_t effects, pausedEffects;
    };
    // The rows run in order on one engine, each starting from the state the row before left, so
    // they can't be reordered. loopId is captured by reference: the "effect" row sets it and "stop
    // one" reads it later.
    const Step steps[] = {
        {"start", [&] { rec.playMusic("music.mp3", true); }, "music.mp3", true, false, 0, 0},
        {"effect", [&] { loopId = rec.playEffect("SFX_dryer.mp3", true); }, "music.mp3", true, false, 1, 0},
        {"background",
         [&] {
             rec.pauseMusic();
             // Pausing reaches only the effects live at this moment. The one started in the next
             // row plays on, which gives 2 effects with 1 paused.
             rec.pauseAllEffects();
         },
         "music.mp3", false, true, 1, 1},
        {"effect while paused", [&] { rec.playEffect("SFX_tap.mp3"); }, "music.mp3", false, true, 2, 1},
        {"foreground",
         [&] {
             rec.resumeMusic();
             rec.resumeAllEffects();
         },
         "music.mp3", true, false, 2, 0},
        {"stop one", [&] { rec.stopEffect(loopId); }, "music.mp3", true, false, 1, 0},
        {"stop all", [&] { rec.stopAllEffects(); }, "music.mp3", true, false, 0, 0},
        {"new music", [&] { rec.playMusic("wedding.mp3", false); }, "wedding.mp3", true, false, 0, 0},
        {"stop music", [&] { rec.stopMusic(); }, "", false, false, 0, 0},
        {"pause nothing", [&] { rec.pauseMusic(); }, "", false, false, 0, 0},
        {"end",
         [&] {
             // Music and an effect are started first, so that the empty state afterwards is the
             // work of end() and not left over from the rows before.
             rec.playMusic("music.mp3", true);
             rec.playEffect("x.mp3");
             rec.end();
         },
         "", false, false, 0, 0},
    };
    for (const auto& s : steps) {
        s.call();
        EXPECT_EQ(rec.musicFile(), s.music) << s.what;
        EXPECT_EQ(rec.isMusicPlaying(), s.playing) << s.what;
        EXPECT_EQ(rec.isMusicPaused(), s.paused) << s.what;
        EXPECT_EQ(rec.playingEffects().size(), s.effects) << s.what;
        size_t paused = 0;
        // The flag adds 1 for a paused effect and 0 for a running one.
        for (const auto& e : rec.playingEffects()) paused += e.paused;
        EXPECT_EQ(paused, s.pausedEffects) << s.what;
    }
    EXPECT_EQ(rec.callsOf(Op::End).size(), 1u);
    // Index 1 is the wedding.mp3 call, the second of the three playMusic() calls above.
    EXPECT_FALSE(rec.callsOf(Op::PlayMusic)[1].loop);
}

TEST(RecordingAudio, VolumesAreRecordedAsAskedAndHeldInRange) {
    vel::RecordingAudioEngine rec;
    // A tiny positive volume has to come through unchanged rather than be rounded down to 0.
    const float nearZero = 1.17549435e-38f;
    struct Case {
        float asked, held;
    };
    // Held values stay within 0 to 1: 2 becomes 1, -1 becomes 0. NaN has to become 0, since a NaN
    // that was kept would compare unequal to everything.
    const Case cases[] = {{nearZero, nearZero}, {1.0f, 1.0f},  {0.5f, 0.5f},
                          {2.0f, 1.0f},         {-1.0f, 0.0f}, {NAN, 0.0f}};
    for (const auto& c : cases) {
        rec.setMusicVolume(c.asked);
        rec.setEffectsVolume(c.asked);
        EXPECT_EQ(rec.getMusicVolume(), c.held) << c.asked;
        EXPECT_EQ(rec.getEffectsVolume(), c.held) << c.asked;
    }
    auto music = rec.callsOf(Op::SetMusicVolume);
    ASSERT_EQ(music.size(), std::size(cases));
    EXPECT_EQ(music[0].volume, nearZero);
    // The call list keeps the 2.0 that was asked for, although the getter returned 1.0 for the
    // same case.
    EXPECT_EQ(music[3].volume, 2.0f);
    EXPECT_EQ(rec.callsOf(Op::SetEffectsVolume)[0].volume, nearZero);
}

TEST(RecordingAudio, CheckedFilesLogAMissingSoundOnceAndPlayNothing) {
    auto* fu = vel::FileUtils::getInstance();
    auto saved = fu->getSearchPaths();
    fu->setSearchPaths({VEL_SOURCE_DIR "/tests/engine/audio/data"});
    // The test counts a line that is logged once per sound, so the record of earlier lines is
    // cleared first.
    vel::resetLogOnce();
    std::vector<std::string> lines;
    int id = vel::addLogObserver([&](std::string_view l) { lines.emplace_back(l); });

    vel::RecordingAudioEngine rec;
    rec.setCheckFiles(true);
    EXPECT_EQ(rec.playEffect("nothere_rec.mp3"), 0u);
    EXPECT_EQ(rec.playEffect("nothere_rec.mp3"), 0u);
    rec.playMusic("nothere_rec.mp3", true);
    unsigned ok = rec.playEffect("tone.mp3");

    // The observer writes to the local lines vector, so it has to go before that vector does. The
    // checks that can return early come after this cleanup.
    vel::removeLogObserver(id);
    fu->setSearchPaths(saved);
    EXPECT_NE(ok, 0u);
    EXPECT_EQ(rec.playingEffects().size(), 1u);
    EXPECT_FALSE(rec.isMusicPlaying());
    // Two refused plays and the good one. The music request is a different kind of call and isn't
    // counted here.
    EXPECT_EQ(rec.callsOf(Op::PlayEffect).size(), 3u);  // still recorded
    // Two effect plays and one music play of the same missing name share a single line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nothere_rec.mp3"), std::string::npos);
}

// Reads a whole file. EXPECT is used because ASSERT needs a void function, so a file that can't be
// opened fails the test and yields an empty vector.
std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SoundProbe, PassesPlayableFilesAndNamesWhatIsWrongWithDamagedOnes) {
    const std::vector<uint8_t> mp3 = bytesOf(VEL_SOURCE_DIR "/tests/engine/audio/data/tone.mp3");
    const std::vector<uint8_t> wav = bytesOf(VEL_SOURCE_DIR "/tests/engine/audio/data/tone.wav");
    std::vector<uint8_t> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
    // The ten header bytes declare a body of 20, so 30 bytes make a complete tag with no audio
    // after it.
    tagged.resize(30, 0);
    std::vector<uint8_t> taggedMp3 = tagged;
    taggedMp3.insert(taggedMp3.end(), mp3.begin(), mp3.end());
    std::vector<uint8_t> noise(4096);
    uint32_t x = 12345;
    // A generator with a fixed seed gives the same noise on each run. Unsigned overflow wraps by
    // definition, and the top byte is taken because the low bits of such a generator repeat
    // quickly.
    for (auto& b : noise) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool playable;
        const char* why;
    } cases[] = {
        {"mp3", mp3, true, ""},
        {"mp3 behind a tag", taggedMp3, true, ""},
        {"wav", wav, true, ""},
        {"first frame cut off", {mp3.begin(), mp3.begin() + 50}, false, "no MPEG audio frame found"},
        {"empty", {}, false, "empty file"},
        {"a tag and nothing else", tagged, false, "a tag and no audio"},
        {"noise", noise, false, "no MPEG audio frame found"},
        {"a picture", png, false, "no MPEG audio frame found"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so an empty reason for a playable file can't be hidden by text from
        // the case before.
        std::string why;
        EXPECT_EQ(vel::probeSound(c.bytes, why), c.playable) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
    }
}

TEST(RecordingAudio, CheckedFilesLogADamagedSoundOnceAsTheWindowDoes) {
    auto* fu = vel::FileUtils::getInstance();
    auto saved = fu->getSearchPaths();
    std::string dir = (std::filesystem::path(VEL_BINARY_DIR) / "test_tmp" / "damaged-sounds").string();
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // engine looks for it.
    std::ofstream(dir + "/broken_rec.mp3", std::ios::binary) << "not a sound at all, just text";
    // Both folders are needed: the broken file is in the first and tone.mp3 in the second.
    fu->setSearchPaths({dir, VEL_SOURCE_DIR "/tests/engine/audio/data"});
    vel::resetLogOnce();
    std::vector<std::string> lines;
    int id = vel::addLogObserver([&](std::string_view l) { lines.emplace_back(l); });

    vel::RecordingAudioEngine rec;
    rec.setCheckFiles(true);
    EXPECT_EQ(rec.playEffect("broken_rec.mp3"), 0u);
    rec.playMusic("broken_rec.mp3", true);
    EXPECT_NE(rec.playEffect("tone.mp3"), 0u);

    vel::removeLogObserver(id);
    fu->setSearchPaths(saved);
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(rec.isMusicPlaying());
    // The whole line is compared, reason included, and the music request for the same file adds no
    // second one.
    EXPECT_EQ(lines, std::vector<std::string>{"sound unreadable: broken_rec.mp3: no MPEG audio frame found"});
}

TEST(AudioInstance, SwapsEnginesAndFallsBackToSilence) {
    vel::AudioEngine* silent = vel::AudioEngine::getInstance();
    ASSERT_NE(silent, nullptr);
    EXPECT_NE(silent->playEffect("any.mp3"), 0u);  // game logic still gets ids
    auto rec = std::make_shared<vel::RecordingAudioEngine>();
    auto previous = vel::AudioEngine::setInstance(rec);
    // The swap hands back the engine it replaced, and previous keeps it alive while the pointers
    // are compared.
    EXPECT_EQ(previous.get(), silent);
    EXPECT_EQ(vel::AudioEngine::getInstance(), rec.get());
    vel::AudioEngine::getInstance()->playMusic("music.mp3", true);
    EXPECT_EQ(rec->musicFile(), "music.mp3");
    // Installing null returns the recorder and brings in a fallback, so getInstance() still gives
    // callers an engine.
    EXPECT_EQ(vel::AudioEngine::setInstance(nullptr), rec);
    EXPECT_NE(vel::AudioEngine::getInstance(), nullptr);
    EXPECT_NE(vel::AudioEngine::getInstance(), rec.get());
}

}  // namespace
