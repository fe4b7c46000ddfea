// Background music and sound effects. One current engine per process; tests swap in the
// recording engine, the desktop installs the SDL_mixer one, and until then sound is silent.
#pragma once

#include <memory>
#include <string>

namespace vel {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // The current engine; never null.
    static AudioEngine* getInstance();
    // Installs `engine` (null: the silent default) and returns the one it replaces.
    static std::shared_ptr<AudioEngine> setInstance(std::shared_ptr<AudioEngine> engine);

    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0..1
    virtual float getMusicVolume() const = 0;

    // Returns the effect's id: never 0 and never reused within the process, even across
    // engines. 0 when nothing plays (a missing sound). pitch 1 is natural, pan -1..1, gain 0..1.
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    // Id 0, an unknown id or an effect that has ended: nothing happens.
    virtual void stopEffect(unsigned id) = 0;
    virtual bool isEffectPlaying(unsigned id) const = 0;  // paused effects count as playing
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1, scales every effect's gain
    virtual float getEffectsVolume() const = 0;

    // Stops everything and lets the device go; the next play opens it again.
    virtual void end() = 0;

protected:
    static unsigned nextEffectId();
    // Into 0..1; anything that is not a number is silence.
    static float clampVolume(float volume);
};

}  // namespace vel
