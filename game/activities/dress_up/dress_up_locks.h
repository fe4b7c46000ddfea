// The dress-up panel's six category thumbnails: the first three free, the rest each behind a
// rewarded video.
#pragma once

#include "game/kit/item_panel.h"

namespace game {

inline constexpr LockTable kDressupLocks{
    .itemFormat = "DV_MainThumb_%d.png",
    .itemCount = 6,
    .keyFormat = "videoDressup_%d",
    .firstLocked = 3,
    .lockedLook = {150, 150, 150},
    .badgeScale = 1.0f,
};

}  // namespace game
