/*
 * Plays one music stream and many overlapping effects through SDL_mixer. An effect goes from file
 * name to a cached decoded chunk, then to an idle channel, and the caller gets an id that later
 * calls turn back into a channel by searching. Volumes are stored even while the device is closed
 * and applied when it opens or when a sound starts. The two play calls may reopen the device after
 * end(); the other controls leave the mixer alone while it is closed.
 */
#include "engine/audio/sdl_audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"

namespace vel {
namespace {

constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;

// Scales a 0 to 1 volume to the mixer's 0 to 128: 0.5 gives 64.
int mixVolume(float v) { return int(std::lround(v * MIX_MAX_VOLUME)); }

// Uses the same log key as the decoding errors, so one file is reported once, whichever way it
// failed.
void logMissing(const std::string& file, const std::string& why) {
    if (why == kFileNotFound)
        logOnce("sound:" + file, "sound missing: " + file);
    else
        logOnce("sound:" + file, "sound unreadable: " + file + ": " + why);
}

class SdlAudioEngine final : public AudioEngine {
public:
    bool open();
    ~SdlAudioEngine() override { end(); }

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override {
        if (open_) Mix_PauseMusic();
    }
    void resumeMusic() override {
        if (open_) Mix_ResumeMusic();
    }
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override { return channelOf(id) >= 0; }
    void pauseAllEffects() override {
        if (open_) Mix_Pause(-1);
    }
    void resumeAllEffects() override {
        if (open_) Mix_Resume(-1);
    }
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void end() override;

private:
    struct Channel {
        unsigned id = 0;  // the effect last started here; it is over once the channel is idle
        float gain = 1.0f;
    };

    Mix_Chunk* chunk(const std::string& file);
    int freeChannel();
    int channelOf(unsigned id) const;

    // The device opens again on the next play after end(): a host that recreates its activity
    // ends the old application object, and the new one must still be heard.
    bool ready() { return open_ || (ended_ && open()); }

    bool open_ = false;
    // Set by end() alone and cleared by a successful open(). If reopening fails it stays set, so
    // the next play tries again.
    bool ended_ = false;
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: missing, asked once
    std::vector<Channel> channels_;
    Mix_Music* music_ = nullptr;
    std::vector<uint8_t> musicData_;  // the music stream reads from it while playing
};

bool SdlAudioEngine::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine(std::string("no sound: cannot start audio: ") + SDL_GetError());
        return false;
    }
    // Not fatal: without MP3 support the other formats can still play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logLine(std::string("no MP3 decoder: ") + Mix_GetError());
    // Signed 16-bit stereo at 44100 Hz. A buffer of 1024 frames lasts about 23 ms, which bounds
    // how soon a new sound can be heard.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        logLine(std::string("no sound: cannot open the audio device: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The index in channels_ is the mixer's channel number, so the table takes the count the mixer
    // really allocated.
    channels_.resize(size_t(Mix_AllocateChannels(kStartChannels)));
    Mix_VolumeMusic(mixVolume(musicVolume_));
    open_ = true;
    ended_ = false;
    return true;
}

Mix_Chunk* SdlAudioEngine::chunk(const std::string& file) {
    // A stored null is returned as well, so a bad file is not read again until end() empties the
    // cache.
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string why;
    if (auto data = FileUtils::getInstance()->getDataFromFile(file, kMaxSoundFileBytes, &why)) {
        // The mixer decodes the whole sound into memory of its own, so data may go away after
        // this. The final 1 makes it close the SDL stream too.
        c = Mix_LoadWAV_RW(SDL_RWFromConstMem(data->data(), int(data->size())), 1);
        if (!c) logOnce("sound:" + file, "sound unreadable: " + file + ": " + Mix_GetError());
    } else {
        logMissing(file, why);
    }
    chunks_.emplace(file, c);
    return c;
}

int SdlAudioEngine::freeChannel() {
    int ch = Mix_GroupAvailable(-1);
    if (ch >= 0 || int(channels_.size()) >= kMaxChannels) return ch;
    // Every channel busy (many looping tool sounds): grow rather than cut one off.
    size_t old = channels_.size();
    // The first added channel has the old count as its index: 32 busy channels become 64 and the
    // sound gets channel 32. If the mixer adds none, the answer is -1.
    channels_.resize(size_t(Mix_AllocateChannels(int(old * 2))));
    return channels_.size() > old ? int(old) : -1;
}

// Finished sounds leave their id in the slot, hence the Mix_Playing test. The mixer counts a
// paused channel as playing, so a paused effect keeps its id. Id 0 marks a slot without an effect
// and never matches.
int SdlAudioEngine::channelOf(unsigned id) const {
    if (!open_ || id == 0) return -1;
    for (size_t ch = 0; ch < channels_.size(); ++ch) {
        if (channels_[ch].id == id && Mix_Playing(int(ch))) return int(ch);
    }
    return -1;
}

unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop, float, float pan, float gain) {
    if (!ready()) return 0;
    Mix_Chunk* c = chunk(file);
    if (!c) return 0;
    int ch = freeChannel();
    if (ch < 0) {
        logOnce("sound:channels", "too many sounds at once; dropping " + file);
        return 0;
    }
    Channel& slot = channels_[size_t(ch)];
    // Kept apart from the effects volume so that setEffectsVolume can work out the product again
    // later.
    slot.gain = clampVolume(gain);
    Mix_Volume(ch, mixVolume(slot.gain * effectsVolume_));
    pan = std::isfinite(pan) ? std::fmax(-1.0f, std::fmin(1.0f, pan)) : 0.0f;
    // Lowers only the side the sound moves away from: pan 0 gives 255 and 255, pan 0.5 gives 128
    // on the left and 255 on the right.
    Mix_SetPanning(ch, Uint8(std::lround(255 * std::fmin(1.0f, 1.0f - pan))),
                   Uint8(std::lround(255 * std::fmin(1.0f, 1.0f + pan))));
    if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
        slot.id = 0;
        return 0;
    }
    // Set only once the channel has started, so a failed start hands out no id.
    slot.id = nextEffectId();
    return slot.id;
}

void SdlAudioEngine::stopEffect(unsigned id) {
    int ch = channelOf(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channels_[size_t(ch)].id = 0;
}

void SdlAudioEngine::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& c : channels_) c.id = 0;
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    if (!open_) return;
    // Each channel keeps its own gain: gain 0.5 at effects volume 0.5 gives mixer volume 32.
    for (size_t ch = 0; ch < channels_.size(); ++ch)
        Mix_Volume(int(ch), mixVolume(channels_[ch].gain * effectsVolume_));
}

void SdlAudioEngine::playMusic(const std::string& file, bool loop) {
    if (!ready()) return;
    // The old stream reads from musicData_, so it must be freed before that buffer is replaced. A
    // new file that fails to load therefore leaves silence.
    stopMusic();
    std::string why;
    auto data = FileUtils::getInstance()->getDataFromFile(file, kMaxSoundFileBytes, &why);
    if (!data) {
        logMissing(file, why);
        return;
    }
    musicData_ = std::move(*data);
    music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(musicData_.data(), int(musicData_.size())), 1);
    if (!music_) {
        logOnce("sound:" + file, "sound unreadable: " + file + ": " + Mix_GetError());
        musicData_.clear();
        return;
    }
    Mix_VolumeMusic(mixVolume(musicVolume_));
    // Music counts plays where effects count repeats, so 1 is a single pass here and 0 is for
    // effects.
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlAudioEngine::stopMusic() {
    if (!open_ || !music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicData_.clear();
}

void SdlAudioEngine::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (open_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

// Sounds stop first, then chunks are freed while the mixer is still open, and the device closes
// last. A second call, such as the destructor's, returns at once.
void SdlAudioEngine::end() {
    if (!open_) return;
    stopAllEffects();
    stopMusic();
    for (auto& [name, c] : chunks_) {
        if (c) Mix_FreeChunk(c);
    }
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    ended_ = true;
}

}  // namespace

std::shared_ptr<AudioEngine> createSdlAudioEngine() {
    auto engine = std::make_shared<SdlAudioEngine>();
    // Opening is kept out of the constructor so that failure can be returned as null; the
    // destructor then finds nothing open to close.
    if (!engine->open()) return nullptr;
    return engine;
}

}  // namespace vel
