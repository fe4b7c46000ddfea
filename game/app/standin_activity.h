// A minimal activity scene for activities whose own scene is not built yet: the activity
// frame with the activity's backdrop and nothing else. Its home button and the back key
// return through the loading screen to the level screen, as every activity does.
#pragma once

#include "game/kit/activity_frame.h"

namespace game {

class StandinActivity : public ActivityFrame {
public:
    StandinActivity(ActivityId activity, const char* backdrop)
        : ActivityFrame(FrameParams{activity, backdrop}) {}
};

}  // namespace game
