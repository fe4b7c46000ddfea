/*
 * Stands in for a sound device by writing each engine call to a list and updating a small model of
 * what would be heard. The two are separate: a call is recorded even if it changes nothing, while
 * music and effects enter the model only if exists() accepts the file. Time plays no part, so an
 * effect stays in the model until a call removes it.
 */
#include "engine/audio/recording_audio_engine.h"

#include <algorithm>

#include "engine/audio/sound_probe.h"
#include "engine/core/log.h"
#include "engine/platform/file_utils.h"

namespace vel {

using Op = AudioCall::Op;

bool RecordingAudioEngine::exists(const std::string& file) {
    if (!checkFiles_) return true;
    if (auto it = checked_.find(file); it != checked_.end()) return it->second;
    // Read and probed once per name, as the mixer decodes a sound once and keeps it.
    std::string why;
    auto bytes = FileUtils::getInstance()->getDataFromFile(file, kMaxSoundFileBytes, &why);
    // The && keeps a failed read from being dereferenced. why then holds the reason from whichever
    // step failed.
    bool ok = bytes && probeSound(*bytes, why);
    if (!bytes && why == kFileNotFound)
        logOnce("sound:" + file, "sound missing or unreadable: " + file);
    else if (!ok)
        logOnce("sound:" + file, "sound unreadable: " + file + ": " + why);
    // Failures are remembered too, so a file that is added or repaired later is still refused by
    // this engine object.
    checked_.emplace(file, ok);
    return ok;
}

void RecordingAudioEngine::playMusic(const std::string& file, bool loop) {
    calls_.push_back({.op = Op::PlayMusic, .file = file, .loop = loop});
    bool ok = exists(file);
    // An unplayable file also ends the music that was playing before.
    musicFile_ = ok ? file : "";
    musicLoop_ = ok && loop;
    musicPaused_ = false;
}

void RecordingAudioEngine::pauseMusic() {
    calls_.push_back({.op = Op::PauseMusic});
    // Without music there is nothing to pause, so isMusicPaused() stays false.
    if (!musicFile_.empty()) musicPaused_ = true;
}

void RecordingAudioEngine::resumeMusic() {
    calls_.push_back({.op = Op::ResumeMusic});
    musicPaused_ = false;
}

void RecordingAudioEngine::stopMusic() {
    calls_.push_back({.op = Op::StopMusic});
    musicFile_.clear();
    musicPaused_ = false;
}

void RecordingAudioEngine::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    // Records the volume as passed, not as clamped: for 1.5 the call shows 1.5 while
    // getMusicVolume() returns 1.
    calls_.push_back({.op = Op::SetMusicVolume, .volume = volume});
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                          float gain) {
    // Chosen before recording because the call stores the id. A refused file is recorded with id 0
    // and never joins effects_.
    unsigned id = exists(file) ? nextEffectId() : 0;
    calls_.push_back({.op = Op::PlayEffect,
                      .file = file,
                      .id = id,
                      .loop = loop,
                      .pitch = pitch,
                      .pan = pan,
                      .gain = gain});
    if (id) effects_.push_back({id, file, loop, pitch, pan, gain, false});
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    calls_.push_back({.op = Op::StopEffect, .id = id});
    markEffectEnded(id);
}

bool RecordingAudioEngine::isEffectPlaying(unsigned id) const {
    // Being in the list is what counts as playing, so paused effects are included.
    return std::any_of(effects_.begin(), effects_.end(), [id](const Effect& e) { return e.id == id; });
}

void RecordingAudioEngine::pauseAllEffects() {
    calls_.push_back({.op = Op::PauseAllEffects});
    for (auto& e : effects_) e.paused = true;
}

void RecordingAudioEngine::resumeAllEffects() {
    calls_.push_back({.op = Op::ResumeAllEffects});
    for (auto& e : effects_) e.paused = false;
}

void RecordingAudioEngine::stopAllEffects() {
    calls_.push_back({.op = Op::StopAllEffects});
    effects_.clear();
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    calls_.push_back({.op = Op::SetEffectsVolume, .volume = volume});
}

// Volumes, recorded calls and file check results survive, so a test can still inspect them
// afterwards.
void RecordingAudioEngine::end() {
    calls_.push_back({.op = Op::End});
    effects_.clear();
    musicFile_.clear();
    musicPaused_ = false;
}

std::vector<AudioCall> RecordingAudioEngine::callsOf(AudioCall::Op op) const {
    std::vector<AudioCall> out;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
                 [op](const AudioCall& c) { return c.op == op; });
    return out;
}

// Adds no entry to calls_, unlike stopEffect(), which records its call and then uses this. An
// unknown id removes nothing.
void RecordingAudioEngine::markEffectEnded(unsigned id) {
    std::erase_if(effects_, [id](const Effect& e) { return e.id == id; });
}

}  // namespace vel
