// A minimal activity scene for activities whose own scene is not built yet: the activity
// frame with the activity's backdrop and nothing else. Its home button and the back key
// return through the loading screen to the level screen, as every activity does. The story
// table declares one class of it per activity, so logs and dumps show the activity's name.
#pragma once

#include <string_view>

#include "game/kit/activity_frame.h"

namespace game {

class StandinActivity : public ActivityFrame {
public:
    StandinActivity(std::string_view activity, const char* backdrop)
        : ActivityFrame(FrameParams{.activity = activity, .backdrop = backdrop}) {}
};

}  // namespace game
