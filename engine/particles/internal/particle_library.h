// Particle definition files, read once per name and shared by every system made from them.
// Private to engine/particles: other modules go through ParticleSystem::create.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/particles/particle_config.h"
#include "engine/render/texture.h"

namespace vel {

struct LoadedParticles {
    ParticleConfig config;
    RefPtr<Texture2D> texture;  // never null
    bool fallback = false;      // the file could not be used at all
};

// Reads the file through FileUtils the first time a name is asked for. Whatever had to be
// fixed is logged in one line naming the file.
const LoadedParticles& loadParticleFile(std::string_view plistName);

// Same, from bytes already in memory (the cache is not involved). problems receives what
// would be logged.
LoadedParticles particlesFromBytes(std::string_view plistName, std::span<const uint8_t> bytes,
                                   std::vector<std::string>& problems);

}  // namespace vel
