// The makeup panel's ten tools: the first five free, the rest each behind a rewarded video.
#pragma once

#include "game/kit/item_panel.h"

namespace game {

inline constexpr LockTable kMakeupLocks{
    .itemFormat = "MV_PanelTool_%d.png",
    .itemCount = 10,
    .keyFormat = "videoMakeup_%d",
    .firstLocked = 5,
};

}  // namespace game
