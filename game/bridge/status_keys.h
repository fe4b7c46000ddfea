// The settings keys through which the host answers the game.
#pragma once

namespace game::keys {

inline constexpr const char* kFullScreenAdStatus = "FullScreenAdStatus";
inline constexpr const char* kRewardedVideoAdStatus = "RewardedVideoAdStatus";
inline constexpr const char* kVideoCompleted = "isVideoCompleted";
inline constexpr const char* kVideoClosed = "isVideoClosed";
inline constexpr const char* kAdScaleRatio = "AdScaleRatio";

}  // namespace game::keys
