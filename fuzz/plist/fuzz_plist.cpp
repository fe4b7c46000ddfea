// Particle definition files are outside input: parse, clamp, unpack the embedded picture and
// run the result for a few frames. Nothing may crash or grow without bound.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/log.h"
#include "engine/particles/particle_emitter.h"
#include "engine/particles/plist.h"
#include "engine/render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        vel::setLogSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    auto dict = vel::parsePlist(std::span<const uint8_t>(data, size), nullptr);
    if (!dict) return 0;
    vel::ParticleDefinition def = vel::particleDefinitionFromPlist(*dict);
    if (!def.textureImageData.empty()) {
        if (auto png = vel::decodeEmbeddedImage(def.textureImageData, nullptr)) vel::decodeImage(*png);
    }
    vel::ParticleEmitter emitter(def.config);
    for (int frame = 0; frame < 8; ++frame) emitter.update(1.f / 60.f, {float(frame), 0.f});
    if (emitter.particleCount() > vel::kMaxParticles) __builtin_trap();
    return 0;
}
