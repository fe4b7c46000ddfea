// Reads particle definitions in the property-list format that particle design tools write.
// Files are outside input: every number is checked and clamped before it is used, and a
// damaged file yields a usable fallback and one log line.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/particles/particle_config.h"

namespace vel {

// The top-level dictionary: numbers (real, integer, true/false, empty elements as 0) and texts.
using PlistValue = std::variant<double, std::string>;
using PlistDict = std::map<std::string, PlistValue, std::less<>>;

// Null with a reason when the bytes are not a property list holding a dictionary.
std::optional<PlistDict> parsePlist(std::span<const uint8_t> bytes, std::string* error);

struct ParticleDefinition {
    ParticleConfig config;
    std::string textureFileName;
    std::string textureImageData;  // base64, as in the file
    // What had to be fixed or ignored; empty for a clean file.
    std::vector<std::string> problems;
};

// Settings from a dictionary, with nonsense clamped (and noted in problems).
ParticleDefinition particleDefinitionFromPlist(const PlistDict& dict);

// The picture embedded in textureImageData: base64 of a PNG, usually gzip- or zlib-compressed.
// Output is capped, so a small file cannot claim a huge picture.
std::optional<std::vector<uint8_t>> decodeEmbeddedImage(std::string_view base64, std::string* error);

}  // namespace vel
