// The SDL_mixer engine: music on the music stream, effects on mixing channels.
#pragma once

#include <memory>

#include "engine/audio/audio_engine.h"

namespace vel {

// Opens the audio device; null (with a log line) when there is none. Pitch is not applied:
// the mixer has no resampling per channel.
std::shared_ptr<AudioEngine> createSdlAudioEngine();

}  // namespace vel
