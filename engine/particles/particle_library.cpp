/*
 * Turns a particle definition's bytes into settings plus a texture, and caches the result by name.
 * loadParticleFile() reads the bytes, particlesFromBytes() parses them and resolveTexture() finds
 * a picture, each adding what went wrong to one shared list that is logged at the end as a single
 * line. Unreadable or unparsable input yields the sun preset instead of an error, so callers still
 * get something to draw.
 */
#include "engine/particles/internal/particle_library.h"

#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/particles/internal/presets.h"
#include "engine/particles/plist.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"

namespace vel {
namespace {

constexpr int kFallbackParticles = 50;
constexpr std::size_t kMaxListedProblems = 6;

// Keeps the trailing slash so a file name can be appended directly: "fx/fire.plist" gives "fx/",
// and a bare name gives an empty string.
std::string folderOf(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The picture beside the plist, then on the asset path, then the embedded one.
RefPtr<Texture2D> resolveTexture(std::string_view plistName, const ParticleDefinition& def,
                                 std::vector<std::string>& problems) {
    FileUtils* files = FileUtils::getInstance();
    if (!def.textureFileName.empty()) {
        for (const std::string& candidate :
             {folderOf(plistName) + def.textureFileName, def.textureFileName}) {
            if (files->isFileExist(candidate)) return TextureCache::getInstance()->addImage(candidate);
        }
    }
    // Reached when no named file was found; embedded data then stands in without a note about the
    // missing file.
    if (!def.textureImageData.empty()) {
        std::string error;
        if (auto png = decodeEmbeddedImage(def.textureImageData, &error)) {
            if (RefPtr<Texture2D> t = decodeImage(*png, &error)) {
                t->setName(std::string(plistName) + "#textureImageData");
                return t;
            }
            // This prefix is for decodeImage() failures only; a decodeEmbeddedImage() error is
            // passed on as it stands.
            error = "textureImageData: " + error;
        }
        problems.push_back(error);
    } else if (!def.textureFileName.empty()) {
        problems.push_back("texture \"" + def.textureFileName + "\" is missing");
    } else {
        problems.push_back("names no texture");
    }
    return builtinGlowTexture();
}

void logProblems(std::string_view plistName, const std::vector<std::string>& problems) {
    if (problems.empty()) return;
    std::string line = "particles: " + std::string(plistName) + ": ";
    for (std::size_t i = 0; i < problems.size() && i < kMaxListedProblems; ++i) {
        if (i) line += "; ";
        line += problems[i];
    }
    // With 8 problems, six are listed and the line ends in "and 2 more".
    if (problems.size() > kMaxListedProblems)
        line += "; and " + std::to_string(problems.size() - kMaxListedProblems) + " more";
    logOnce("particles:" + std::string(plistName), line);
}

LoadedParticles fallback() { return {sunPreset(kFallbackParticles), builtinGlowTexture(), true}; }

}  // namespace

LoadedParticles particlesFromBytes(std::string_view plistName, std::span<const uint8_t> bytes,
                                   std::vector<std::string>& problems) {
    std::string error;
    auto dict = parsePlist(bytes, &error);
    if (!dict) {
        problems.push_back(error + "; using the default sun emitter");
        return fallback();
    }
    ParticleDefinition def = particleDefinitionFromPlist(*dict);
    // Bad settings do not fail the load; the config already holds their replacements and the list
    // only reports them.
    problems.insert(problems.end(), def.problems.begin(), def.problems.end());
    LoadedParticles out;
    out.config = def.config;
    out.texture = resolveTexture(plistName, def, problems);
    return out;
}

const LoadedParticles& loadParticleFile(std::string_view plistName) {
    // Allocated once and not freed, so the map is not destroyed at exit. Entries keep their
    // address when others are inserted, which the returned reference relies on.
    static auto* cache = new std::map<std::string, LoadedParticles, std::less<>>;
    if (auto it = cache->find(plistName); it != cache->end()) return it->second;
    std::vector<std::string> problems;
    LoadedParticles loaded;
    std::string why;
    if (auto bytes = FileUtils::getInstance()->getDataFromFile(plistName, kMaxDataFileBytes, &why)) {
        loaded = particlesFromBytes(plistName, *bytes, problems);
    } else {
        problems.push_back((why == kFileNotFound ? std::string("missing") : why) +
                           "; using the default sun emitter");
        loaded = fallback();
    }
    logProblems(plistName, problems);
    // Fallback results are cached as well, so a missing file is not looked up again on later
    // calls.
    return cache->emplace(std::string(plistName), std::move(loaded)).first->second;
}

}  // namespace vel
