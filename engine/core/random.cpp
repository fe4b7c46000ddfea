/*
 * Hands out numbers from one generator shared by the whole process. The same seed repeats the same
 * sequence, and without a seed each run starts alike. Nothing locks the state, so threads must not
 * call in at the same time.
 */
#include "engine/core/random.h"

namespace vel {
namespace {

// PCG32 (XSH RR): small, fast and reproducible across platforms.
struct Pcg32 {
    uint64_t state = 0x853c49e6748fea9bULL;
    static constexpr uint64_t kInc = 0xda3e39cb94b95bdbULL;

    uint32_t next() {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + kInc;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        // Rotates right by rot. The mask keeps the left shift at 0 when rot is 0, as shifting by
        // 32 would be undefined.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    void seed(uint64_t s) {
        state = 0;
        next();
        state += s;
        next();
    }
};

Pcg32& gen() {
    static Pcg32 g;
    return g;
}

}  // namespace

uint32_t random32() { return gen().next(); }
void seedRandom(uint64_t seed) { gen().seed(seed); }

}  // namespace vel
