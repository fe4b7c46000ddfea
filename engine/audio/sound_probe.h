// A cheap check that bytes are a sound the mixer can decode: the container's header, and for
// MP3 the first frame and the header that follows it. For the recording engine, which plays
// nothing but should still notice a damaged file as the window does.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vel {

// True when the bytes look playable; otherwise false and why.
bool probeSound(std::span<const uint8_t> bytes, std::string& why);

}  // namespace vel
