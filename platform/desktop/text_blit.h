// Plain text straight into pixels with the bundled font, for the program's own pictures (the
// contact sheet's labels, the advertisement cover) that live outside any scene.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/render/texture.h"

namespace desktop {

// Pixels wide the text would be.
int textWidth(std::string_view text, float pixels);
// Draws ASCII text with its pen starting at (x, baseline), blending rgb over the opaque target.
void drawText(vel::Texture2D& target, int x, int baseline, std::string_view text, float pixels,
              uint32_t rgb = 0xffffff);

}  // namespace desktop
