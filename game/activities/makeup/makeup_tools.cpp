#include "game/activities/makeup/makeup_tools.h"

namespace game {

// clang-format off
const std::array<MakeupTool, kMakeupTools> kMakeupToolTable{{
    {{252, 117},  1, {{{416, 843}}},               1},
    {{541, 144},  2, {{{523, 461}, {270, 461}}},   2},
    {{240, 132},  3, {{{514, 676}, {296, 676}}},   2},
    // The eyes' base positions, right then left.
    {{552, 172},  4, {{{505, 576}, {298, 576}}},   2},
    {{215, 178},  5, {{{571, 585}, {237, 585}}},   2},
    {{528, 161},  6, {{{525, 648}, {295, 648}}},   2},
    // The lips.
    {{198, 171},  7, {{{401, 397}}},               1},
    {{551, 171},  8, {{{401, 397}}},               1},
    {{216, 145},  9, {{{599, 460}, {204, 460}}},   2},
    // The necklace.
    {{562, 157}, 10, {{{398, 155}}},               1},
}};
// clang-format on

}  // namespace game
