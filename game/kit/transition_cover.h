// The black cover behind which a scene swaps what it shows (an interlude opening or closing,
// the bouquet turning round): a full-screen black layer that fades in, runs atBlack while the
// screen is black, fades out, runs atEnd and removes itself. It carries kCoverTag, the tag a
// scene looks for to ignore touches while a cover stands, so no tap lands on half-built content.
#pragma once

#include <functional>

namespace vel {
class LayerColor;
class Node;
}  // namespace vel

namespace game {

// A full-screen cover or popup: while a child with this tag exists the scene ignores touches.
inline constexpr int kCoverTag = 333;
inline constexpr int kCoverZ = 1000;
inline constexpr float kCoverFadeIn = 0.5f;
// Opening lifts the cover quickly; closing lets the scene come back slowly.
inline constexpr float kCoverFadeOutShort = 0.5f;
inline constexpr float kCoverFadeOutLong = 2.5f;

// Adds the cover to parent (z kCoverZ, tag kCoverTag, scaled 5 so it hides the whole screen
// whatever the parent's squeeze) and runs it. Either callback may be empty. Returns the cover,
// which parent owns.
vel::LayerColor* runBlackCover(vel::Node* parent, float fadeOut, std::function<void()> atBlack,
                               std::function<void()> atEnd = {});

// Whether parent holds a cover (or any other full-screen child tagged kCoverTag).
bool hasCover(const vel::Node* parent);

}  // namespace game
