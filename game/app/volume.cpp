/*
 * Sends one volume to both music and effects on the shared audio engine.
 */
#include "game/app/volume.h"

#include "engine/audio/audio_engine.h"

namespace game {

void setAllVolumes(float volume) {
    vel::AudioEngine* audio = vel::AudioEngine::getInstance();
    audio->setMusicVolume(volume);
    audio->setEffectsVolume(volume);
}

}  // namespace game
