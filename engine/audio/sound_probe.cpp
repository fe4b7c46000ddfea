#include "engine/audio/sound_probe.h"

#include <cstring>
#include <optional>

namespace vel {
namespace {

struct FrameHeader {
    int version;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    int layer;    // 1..3
    int sampleRate;
    size_t length;  // bytes, header included; 0 for a free-format stream
};

// One MPEG audio frame header at p (4 bytes available), or nothing.
std::optional<FrameHeader> frameHeader(const uint8_t* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    int version = (p[1] >> 3) & 3;
    int layerBits = (p[1] >> 1) & 3;
    int bitrateIndex = p[2] >> 4;
    int rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3) return std::nullopt;
    int layer = 4 - layerBits;
    static constexpr int kRates[3] = {44100, 48000, 32000};
    int sampleRate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    // kbit/s by [MPEG-1?][layer - 1][index].
    static constexpr int kBitrates[2][3][15] = {
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}}};
    int bitrate = kBitrates[version == 3][layer - 1][bitrateIndex] * 1000;
    size_t padding = (p[2] >> 1) & 1;
    size_t length = 0;
    if (bitrate > 0) {
        if (layer == 1)
            length = (size_t(12 * bitrate / sampleRate) + padding) * 4;
        else if (layer == 3 && version != 3)
            length = size_t(72 * bitrate / sampleRate) + padding;
        else
            length = size_t(144 * bitrate / sampleRate) + padding;
    }
    return FrameHeader{version, layer, sampleRate, length};
}

size_t id3v2Size(std::span<const uint8_t> b) {
    if (b.size() < 10 || std::memcmp(b.data(), "ID3", 3) != 0) return 0;
    size_t size = 0;
    for (int i = 6; i < 10; ++i) size = (size << 7) | (b[size_t(i)] & 0x7F);
    return 10 + size + ((b[5] & 0x10) ? 10 : 0);
}

bool startsWith(std::span<const uint8_t> b, size_t at, const char* magic) {
    size_t n = std::strlen(magic);
    return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

// How far a decoder would look for the first frame past leading junk.
constexpr size_t kSyncWindow = 64 * 1024;

bool probeMp3(std::span<const uint8_t> b, std::string& why) {
    size_t start = id3v2Size(b);
    if (start >= b.size()) {
        why = start ? "a tag and no audio" : "empty file";
        return false;
    }
    size_t end = std::min(b.size(), start + kSyncWindow);
    for (size_t i = start; i + 4 <= end; ++i) {
        auto h = frameHeader(b.data() + i);
        if (!h) continue;
        if (h->length == 0) {  // free format: only a header right at the start counts
            if (i == start) return true;
            continue;
        }
        size_t next = i + h->length;
        if (next == b.size()) return true;  // a single whole frame
        if (next + 4 > b.size()) continue;  // a cut-off frame, or a false sync
        if (startsWith(b, next, "TAG") || startsWith(b, next, "APETAGEX")) return true;
        auto h2 = frameHeader(b.data() + next);
        if (h2 && h2->version == h->version && h2->layer == h->layer && h2->sampleRate == h->sampleRate)
            return true;
    }
    why = "no MPEG audio frame found";
    return false;
}

}  // namespace

bool probeSound(std::span<const uint8_t> b, std::string& why) {
    if (b.empty()) {
        why = "empty file";
        return false;
    }
    // The other containers the mixer reads are recognised by their header alone.
    if ((startsWith(b, 0, "RIFF") && startsWith(b, 8, "WAVE")) || startsWith(b, 0, "OggS") ||
        startsWith(b, 0, "fLaC"))
        return true;
    return probeMp3(b, why);
}

}  // namespace vel
