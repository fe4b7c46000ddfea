// The built-in looks behind ParticleSystem::createSun and createFlower, and the pictures used
// when a system has none. Private to engine/particles.
#pragma once

#include "engine/core/ref.h"
#include "engine/particles/particle_config.h"
#include "engine/render/texture.h"

namespace vel {

// Our two built-in looks. sun: a warm glow spreading from its centre; flower: petals thrown out
// in all directions. Endless until a duration is set.
ParticleConfig sunPreset(int totalParticles);
ParticleConfig flowerPreset(int totalParticles);

// Pictures made in code, used when no picture is given or the named one is missing.
RefPtr<Texture2D> builtinGlowTexture();
RefPtr<Texture2D> builtinPetalTexture();

}  // namespace vel
