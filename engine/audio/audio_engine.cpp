/*
 * Holds the process-wide current audio engine and the helpers that engines share. A silent engine
 * is there from the first use and comes back when null is installed, so getInstance() has an
 * object to return. Swapping and reading the current engine go through one mutex, which does not
 * cover calls made on the engine afterwards.
 */
#include "engine/audio/audio_engine.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

namespace vel {
namespace {

// Silence that still hands out ids and keeps volumes, so game logic runs the same.
class SilentAudioEngine final : public AudioEngine {
public:
    void playMusic(const std::string&, bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic() override {}
    void setMusicVolume(float v) override { music_ = clampVolume(v); }
    float getMusicVolume() const override { return music_; }
    unsigned playEffect(const std::string&, bool, float, float, float) override { return nextEffectId(); }
    void stopEffect(unsigned) override {}
    bool isEffectPlaying(unsigned) const override { return false; }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float v) override { effects_ = clampVolume(v); }
    float getEffectsVolume() const override { return effects_; }
    void end() override {}

private:
    float music_ = 1.0f, effects_ = 1.0f;
};

struct Current {
    std::mutex mutex;
    std::shared_ptr<AudioEngine> engine = std::make_shared<SilentAudioEngine>();
};

Current& current() {
    static Current* c = new Current;  // engines may be asked for during static teardown
    return *c;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    Current& c = current();
    std::lock_guard lock(c.mutex);
    // The raw pointer does not keep the engine alive: once setInstance() replaces it, it lasts
    // only as long as someone holds the returned shared_ptr.
    return c.engine.get();
}

std::shared_ptr<AudioEngine> AudioEngine::setInstance(std::shared_ptr<AudioEngine> engine) {
    if (!engine) engine = std::make_shared<SilentAudioEngine>();
    Current& c = current();
    std::lock_guard lock(c.mutex);
    std::swap(c.engine, engine);
    return engine;
}

unsigned AudioEngine::nextEffectId() {
    static std::atomic<unsigned> next{1};
    // Counting starts at 1 because 0 means that nothing plays.
    return next.fetch_add(1);
}

float AudioEngine::clampVolume(float volume) {
    // NaN fails every comparison, so the negated test sends it to 0 along with negative values;
    // volume < 0 would let it through.
    if (!(volume >= 0.0f)) return 0.0f;
    return std::min(volume, 1.0f);
}

}  // namespace vel
