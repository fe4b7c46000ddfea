// The engine tests use: plays nothing, records every call and keeps the state a listener
// would hear, so a test can ask what is playing.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_engine.h"

namespace vel {

struct AudioCall {
    enum class Op {
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
        SetMusicVolume,
        PlayEffect,
        StopEffect,
        PauseAllEffects,
        ResumeAllEffects,
        StopAllEffects,
        SetEffectsVolume,
        End,
    };
    Op op;
    std::string file;  // PlayMusic, PlayEffect
    unsigned id = 0;   // PlayEffect (the id returned), StopEffect
    bool loop = false;
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
    float volume = 0.0f;  // Set*Volume
};

class RecordingAudioEngine : public AudioEngine {
public:
    struct Effect {
        unsigned id;
        std::string file;
        bool loop;
        float pitch, pan, gain;
        bool paused;
    };

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void end() override;

    const std::vector<AudioCall>& calls() const { return calls_; }
    std::vector<AudioCall> callsOf(AudioCall::Op op) const;
    void clearCalls() { calls_.clear(); }

    // As if the effect's sound had finished by itself.
    void markEffectEnded(unsigned id);
    const std::vector<Effect>& playingEffects() const { return effects_; }
    const std::string& musicFile() const { return musicFile_; }  // "" when stopped
    bool isMusicPlaying() const { return !musicFile_.empty() && !musicPaused_; }
    bool isMusicPaused() const { return musicPaused_; }
    bool musicLoops() const { return musicLoop_; }

    // When on, a sound missing from the asset folders or damaged (its header and first frame
    // probed once) logs once and plays nothing, as on a real device (the headless program turns
    // this on). Off by default.
    void setCheckFiles(bool check) { checkFiles_ = check; }

private:
    bool exists(const std::string& file);

    std::vector<AudioCall> calls_;
    std::vector<Effect> effects_;
    std::unordered_map<std::string, bool> checked_;  // name -> playable
    std::string musicFile_;
    bool musicPaused_ = false, musicLoop_ = false, checkFiles_ = false;
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
};

}  // namespace vel
