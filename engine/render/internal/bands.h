// Rows of a big frame drawn at once on a few threads of the compositor's own and the caller.
// Private to engine/render.
#pragma once

namespace vel::detail {

// The threads that help (none where the process may use one processor only: there they would
// only add switches to the same work).
int bandHelpers();

// Runs fn(context, band) once for every band in [0, count), on the helpers and the caller, and
// returns when all have run. Bands are claimed one at a time, so a helper the system keeps
// waiting leaves its share to the others. Main thread; nothing is allocated.
void runBands(void (*fn)(void* context, int band), void* context, int count);

}  // namespace vel::detail
