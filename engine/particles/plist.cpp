/*
 * Decodes XML property lists into particle settings and unpacks the picture they may carry.
 * parsePlist() flattens the top-level dictionary into keys with number or text values, and
 * particleDefinitionFromPlist() runs the three read functions over it through one SettingsReader.
 * Damaged XML fails with an error text, while a bad setting is replaced or clamped and noted in
 * the definition's problems. decodeEmbeddedImage() works separately on the stored text: base64
 * first, then gzip or zlib if the bytes look compressed.
 */
#include "engine/particles/plist.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <pugixml.hpp>

namespace vel {
namespace {

constexpr double kBig = 1e6;  // no sane setting is larger than this
constexpr std::size_t kMaxBase64 = 16u << 20;
// A small compressed block can expand about a thousandfold, so the output needs its own limit.
constexpr std::size_t kMaxInflated = 32u << 20;

std::string_view trim(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<double> parseNumber(std::string_view text) {
    text = trim(text);
    if (text.empty()) return 0.0;  // an empty element means 0
    // std::from_chars does not accept a leading plus sign.
    if (text.front() == '+') text.remove_prefix(1);
    double v = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed, so "12px" is not read as 12. Texts such as "inf" and "nan"
    // do pass, which is why number() tests for finite values.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<PlistValue> readValue(const pugi::xml_node& node) {
    std::string_view name = node.name();
    if (name == "real" || name == "integer") {
        if (auto v = parseNumber(node.child_value())) return PlistValue(*v);
        return PlistValue(std::string(node.child_value()));  // kept as text: reported as not a number
    }
    if (name == "true") return PlistValue(1.0);
    if (name == "false") return PlistValue(0.0);
    if (name == "string") return PlistValue(std::string(node.child_value()));
    return std::nullopt;  // arrays, nested dictionaries, dates: not part of a particle definition
}

std::string shortNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Reads settings out of the dictionary, noting everything it had to fix.
class SettingsReader {
public:
    // Keeps references to both arguments, which must outlive the reader.
    SettingsReader(const PlistDict& dict, std::vector<std::string>& problems)
        : dict_(dict), problems_(problems) {}

    bool has(std::string_view key) const { return dict_.find(key) != dict_.end(); }

    double number(std::string_view key, double fallback) {
        auto it = dict_.find(key);
        if (it == dict_.end()) return fallback;
        std::optional<double> v;
        if (const double* d = std::get_if<double>(&it->second))
            v = *d;
        else
            v = parseNumber(std::get<std::string>(it->second));  // some tools write numbers as text
        if (!v) {
            problems_.push_back(std::string(key) + " is not a number");
            return fallback;
        }
        // Stopping NaN here matters to clampNoted() too, since NaN would pass both of its range
        // comparisons unnoticed.
        if (!std::isfinite(*v)) {
            problems_.push_back(std::string(key) + " is not finite");
            return fallback;
        }
        return *v;
    }

    float ranged(std::string_view key, double fallback, double lo, double hi) {
        return clampNoted(key, number(key, fallback), lo, hi);
    }

    float clampNoted(std::string_view key, double v, double lo, double hi) {
        if (v < lo || v > hi) {
            // A startParticleSize of 5000 becomes 4096 and is noted as "startParticleSize 5000
            // clamped to 4096".
            double c = std::clamp(v, lo, hi);
            problems_.push_back(std::string(key) + " " + shortNumber(v) + " clamped to " + shortNumber(c));
            v = c;
        }
        return float(v);
    }

    float any(std::string_view key, double fallback = 0.0) { return ranged(key, fallback, -kBig, kBig); }

    std::string text(std::string_view key) {
        auto it = dict_.find(key);
        if (it == dict_.end()) return {};
        if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
        problems_.push_back(std::string(key) + " is not text");
        return {};
    }

    void note(std::string p) { problems_.push_back(std::move(p)); }

private:
    const PlistDict& dict_;
    std::vector<std::string>& problems_;
};

// Compares with the enum's numeric values exactly, so 1.5 or an unlisted code finds nothing.
std::optional<BlendFactor> blendFactor(double v) {
    static constexpr BlendFactor kKnown[] = {BlendFactor::Zero,     BlendFactor::One,
                                             BlendFactor::SrcColor, BlendFactor::OneMinusSrcColor,
                                             BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha,
                                             BlendFactor::DstAlpha, BlendFactor::OneMinusDstAlpha,
                                             BlendFactor::DstColor, BlendFactor::OneMinusDstColor};
    for (BlendFactor f : kKnown)
        if (v == double(uint16_t(f))) return f;
    return std::nullopt;
}

BlendFactor readBlend(SettingsReader& r, std::string_view key, BlendFactor fallback) {
    if (!r.has(key)) return fallback;
    // For unreadable text, number() notes the problem and returns the fallback's own code, which
    // then matches, so no second note follows.
    double v = r.number(key, double(uint16_t(fallback)));
    if (auto f = blendFactor(v)) return *f;
    r.note(std::string(key) + " " + shortNumber(v) + " is not a blend factor");
    return fallback;
}

// Builds keys such as "startColorRed"; variances use the same 0 to 1 range as colours.
Color4F readColor(SettingsReader& r, const char* prefix, Color4F fallback) {
    std::string p(prefix);
    return {r.ranged(p + "Red", fallback.r, 0.0, 1.0), r.ranged(p + "Green", fallback.g, 0.0, 1.0),
            r.ranged(p + "Blue", fallback.b, 0.0, 1.0), r.ranged(p + "Alpha", fallback.a, 0.0, 1.0)};
}

void readGeneral(SettingsReader& r, ParticleConfig& c) {
    // Without this key the count is 0 and nothing is emitted.
    c.totalParticles = int(std::lround(r.ranged("maxParticles", 0, 0, kMaxParticles)));
    double duration = r.ranged("duration", -1, -kBig, kBig);
    if (duration < 0.0 && duration != -1.0) r.note("duration " + shortNumber(duration) + " taken as endless");
    // Every negative duration is stored as -1; only negatives other than -1 earn a note.
    c.duration = duration < 0.0 ? -1.f : float(duration);

    double type = r.number("emitterType", 0);
    if (type != 0.0 && type != 1.0) r.note("emitterType " + shortNumber(type) + " is neither 0 nor 1");
    c.mode = type == 1.0 ? ParticleConfig::Mode::Radius : ParticleConfig::Mode::Gravity;

    double position = r.number("positionType", 0);
    if (position != 0.0 && position != 1.0 && position != 2.0) {
        r.note("positionType " + shortNumber(position) + " is not 0, 1 or 2");
        position = 0.0;
    }
    // The test above leaves only 0, 1 or 2 here, so the cast drops no fraction.
    c.positionType = ParticleConfig::PositionType(int(position));

    c.life = r.ranged("particleLifespan", 1, 0, 1e4);
    c.lifeVar = r.ranged("particleLifespanVariance", 0, -1e4, 1e4);
    c.angle = r.any("angle");
    c.angleVar = r.any("angleVariance");
    c.posVar = {std::fabs(r.any("sourcePositionVariancex")), std::fabs(r.any("sourcePositionVariancey"))};
    // Needs totalParticles and life, read above: 100 particles with life 2 give 50 per second. The
    // result is not negative, so effectiveEmissionRate() uses it directly and duration plays no
    // part in it.
    if (r.has("emissionRate"))
        c.emissionRate = r.ranged("emissionRate", 0, 0, kBig);
    else
        c.emissionRate = c.life > 0.f ? float(c.totalParticles) / c.life : 0.f;
}

// Settings of both modes are read whatever the mode is, so switching modes later finds them filled
// in. Keys must stay exactly as spelled: the base values say Acceleration, their variances Accel.
void readMotion(SettingsReader& r, ParticleConfig& c) {
    c.gravity = {r.any("gravityx"), r.any("gravityy")};
    c.speed = r.any("speed");
    c.speedVar = r.any("speedVariance");
    c.radialAccel = r.any("radialAcceleration");
    c.radialAccelVar = r.any("radialAccelVariance");
    c.tangentialAccel = r.any("tangentialAcceleration");
    c.tangentialAccelVar = r.any("tangentialAccelVariance");
    // The file's maximum is where the radius starts and its minimum is where it ends.
    c.startRadius = r.any("maxRadius");
    c.startRadiusVar = r.any("maxRadiusVariance");
    c.endRadius = r.any("minRadius");
    c.endRadiusVar = r.any("minRadiusVariance");
    c.rotatePerSecond = r.any("rotatePerSecond");
    c.rotatePerSecondVar = r.any("rotatePerSecondVariance");
}

void readLook(SettingsReader& r, ParticleConfig& c) {
    constexpr double kMaxSize = 4096;
    c.startSize = r.ranged("startParticleSize", 10, 0, kMaxSize);
    c.startSizeVar = r.ranged("startParticleSizeVariance", 0, -kMaxSize, kMaxSize);
    // -1, also the value for a missing key, means same as start. It is tested before clamping,
    // which would turn it into 0.
    double finish = r.number("finishParticleSize", -1);
    c.endSize = finish == -1.0 ? ParticleConfig::kSameAsStart
                               : r.clampNoted("finishParticleSize", finish, 0, kMaxSize);
    c.endSizeVar = r.ranged("finishParticleSizeVariance", 0, -kMaxSize, kMaxSize);
    c.startSpin = r.any("rotationStart");
    c.startSpinVar = r.any("rotationStartVariance");
    c.endSpin = r.any("rotationEnd");
    c.endSpinVar = r.any("rotationEndVariance");
    c.startColor = readColor(r, "startColor", {1, 1, 1, 1});
    c.startColorVar = readColor(r, "startColorVariance", {0, 0, 0, 0});
    c.endColor = readColor(r, "finishColor", {1, 1, 1, 0});
    c.endColorVar = readColor(r, "finishColorVariance", {0, 0, 0, 0});
    c.blend.src = readBlend(r, "blendFuncSource", BlendFactor::SrcAlpha);
    c.blend.dst = readBlend(r, "blendFuncDestination", BlendFactor::OneMinusSrcAlpha);
}

// Accepts the standard alphabet and the URL form with - and _; -1 marks any other character.
int base64Digit(unsigned char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+' || ch == '-') return 62;
    if (ch == '/' || ch == '_') return 63;
    return -1;
}

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text, std::string* error) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned char ch : text) {
        if (ch == '=') break;
        if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        int d = base64Digit(ch);
        if (d < 0) {
            *error = "textureImageData is not base64";
            return std::nullopt;
        }
        // Each digit adds six bits, and a byte leaves once eight are held: 'T' (19) and 'W' (22)
        // make 1238, and shifting out the 4 spare bits gives 77. Older bits run off the top of acc
        // or are cut by the cast.
        acc = (acc << 6) | uint32_t(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
        }
    }
    // Up to six leftover bits are dropped, so missing padding is accepted.
    return out;
}

bool isCompressed(const std::vector<uint8_t>& b) {
    if (b.size() >= 2 && b[0] == 0x1F && b[1] == 0x8B) return true;                // gzip
    // For example, 0x78 0x9C has low nibble 8, and 0x789C is 30876, or 31 times 996. A PNG begins
    // with 0x89 and fails the nibble test.
    return b.size() >= 2 && (b[0] & 0x0F) == 8 && ((b[0] << 8) | b[1]) % 31 == 0;  // zlib
}

std::optional<std::vector<uint8_t>> inflateCapped(const std::vector<uint8_t>& in, std::string* error) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) {  // +32: gzip or zlib header, told apart by zlib
        *error = "cannot start zlib";
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        std::size_t produced = sizeof chunk - z.avail_out;
        // Checked before appending, so out stays within the limit. Z_MEM_ERROR is borrowed as the
        // marker for this case and picks the message below.
        if (out.size() + produced > kMaxInflated) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_OK && produced == 0 && z.avail_in == 0) rc = Z_BUF_ERROR;  // truncated stream
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        *error = rc == Z_MEM_ERROR ? "textureImageData unpacks to more than 32 MB"
                                   : "textureImageData is damaged compressed data";
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<PlistDict> parsePlist(std::span<const uint8_t> bytes, std::string* error) {
    std::string ignored;
    // Lets the code below write errors without testing for a null pointer.
    if (!error) error = &ignored;
    if (bytes.empty()) {
        *error = "empty file";
        return std::nullopt;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
    if (!res) {
        *error =
            std::string("not XML (") + res.description() + " at byte " + std::to_string(res.offset) + ")";
        return std::nullopt;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    // Accepts a bare dictionary without the plist element around it.
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        *error = "no top-level <dict>";
        return std::nullopt;
    }
    PlistDict out;
    // Pairs each key with the next element, skipping text and comments between. For keys a and b
    // followed by one value, a is dropped and b gets the value on the next turn.
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || std::string_view(n.name()) != "key") continue;
        pugi::xml_node value = n.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        if (!value || std::string_view(value.name()) == "key") continue;  // a key without a value
        // A repeated key keeps its last readable value, and an unsupported type adds nothing.
        if (auto v = readValue(value))
            out.insert_or_assign(std::string(trim(n.child_value())), std::move(*v));
        n = value;
    }
    return out;
}

ParticleDefinition particleDefinitionFromPlist(const PlistDict& dict) {
    ParticleDefinition def;
    SettingsReader r(dict, def.problems);
    readGeneral(r, def.config);
    readMotion(r, def.config);
    readLook(r, def.config);
    def.textureFileName = r.text("textureFileName");
    def.textureImageData = r.text("textureImageData");
    return def;
}

std::optional<std::vector<uint8_t>> decodeEmbeddedImage(std::string_view base64, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    // Tested before decoding, so an oversized text is refused without unpacking any of it.
    if (base64.size() > kMaxBase64) {
        *error = "textureImageData is larger than 16 MB";
        return std::nullopt;
    }
    auto raw = decodeBase64(base64, error);
    if (!raw) return std::nullopt;
    if (raw->empty()) {
        *error = "textureImageData is empty";
        return std::nullopt;
    }
    if (isCompressed(*raw)) return inflateCapped(*raw, error);
    // Uncompressed bytes go back as decoded; whether they form a picture is left to the caller.
    return raw;
}

}  // namespace vel
