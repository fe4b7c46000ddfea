// The wedding car both car scenes show: the body with its parts and three decorations, and
// the looks the player chose, which outlive the scenes.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "game/kit/activity_frame.h"

namespace game {

// The look chosen per decoration kind (index kind - 1): 0 none, 1 to 5 a look. Indices 3 and 4
// are unused. Lives for the process, never stored.
extern int carMaintain[5];

inline constexpr int kDecorationKinds = 3;
inline constexpr int kCarLooks = 5;

// The picture of look `look` (0 to 5) for decoration kind `kind` (1 to 3).
std::string decorationPicture(int kind, int look);

struct CarFigure {
    // Body, part 2, part 3, part 4, part 5.
    NodeList parts;
    // Decoration 3, decoration 2, decoration 1, as they draw; each tag holds its look.
    NodeList decorations;

    vel::Sprite* body() const { return parts.empty() ? nullptr : parts[0].get(); }
    // Part n, 1 (the body) to 5.
    vel::Sprite* part(int n) const { return parts[std::size_t(n - 1)].get(); }
    // Decoration of kind 1 to 3.
    vel::Sprite* decoration(int kind) const {
        return decorations[std::size_t(kDecorationKinds - kind)].get();
    }
};

// Builds the car on `layer` with its body at bodyAt: decorations hidden at look 0, parts 3 and
// 4 swaying about their bottom edge for ever.
CarFigure buildCar(vel::Node* layer, vel::Vec2 bodyAt);

}  // namespace game
