// --monkey EVENTS: random taps, drags and back presses over the whole game, never leaving it
// through the exit popup. Reports the scenes it saw.
#pragma once

#include <cstdint>

namespace desktop {

class Session;

// Returns the exit status (0 unless the game could not be started again).
int runMonkey(Session& session, int64_t events, uint32_t seed);

}  // namespace desktop
