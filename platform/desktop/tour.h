// --tour DIR: walks through every scene with the taps a player would make, a screenshot of
// each plus contact_sheet.png, with progress on standard output.
#pragma once

#include <string>

namespace desktop {

class Session;

// Returns the exit status: 0 when every stop was reached and every picture written.
int runTour(Session& session, const std::string& dir);

}  // namespace desktop
