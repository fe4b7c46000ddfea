// Sound on and off is a volume change, never skipped playback.
#pragma once

namespace game {

// The smallest positive normal float: silent, yet still a volume.
inline constexpr float kSilentVolume = 1.17549435e-38f;

// Music and effects together.
void setAllVolumes(float volume);

}  // namespace game
