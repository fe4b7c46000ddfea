// One unsigned 32-bit generator for the whole game, seedable for tests and replays.
#pragma once

#include <cstdint>

namespace vel {

uint32_t random32();
void seedRandom(uint64_t seed);
// Fraction in [0, 1]: value / 4294967295.
inline double randomFraction() { return random32() / 4294967295.0; }

}  // namespace vel
