#include "game/activities/car/car_figure.h"

#include <optional>

#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "engine/scene/sprite.h"
#include "game/kit/scene_helpers.h"

namespace game {

int carMaintain[5] = {};

namespace {

constexpr const char* kBodyPicture = "Car_1.png";
const char* const kLookFormats[kDecorationKinds] = {
    "CD_UseItem_1_%d.png",
    "CD_UseItem_2_%d.png",
    "CD_UseItem_3_%d.png",
};

// The body's children in drawing order. A part is placed at the body's centre when it has no
// position of its own.
struct CarChild {
    const char* picture;
    std::optional<vel::Vec2> at;
    int part;        // 2 to 5, or 0 for a decoration
    int decoration;  // 1 to 3, or 0 for a part
};
const CarChild kChildren[] = {
    {"CD_UseItem_3_1.png", vel::Vec2(384, 584.5f), 0, 3},
    {"Car_2.png", std::nullopt, 2, 0},
    {"Car_3.png", vel::Vec2(254, 363.5f), 3, 0},
    {"Car_4.png", vel::Vec2(527, 382.5f), 4, 0},
    {"Car_5.png", std::nullopt, 5, 0},
    {"CD_UseItem_2_1.png", vel::Vec2(384, 215.5f), 0, 2},
    {"CD_UseItem_1_5.png", vel::Vec2(384, 422.5f), 0, 1},
};

// Sway angles (rotation skew X) of parts 3 and 4, each step back to 0 after it.
struct Sway {
    float first;
    float second;
};
constexpr Sway kSway3{5, 5};
constexpr Sway kSway4{-5, -10};

// 0.8 to 1.2 s.
float swayStep() { return 0.8f + float(double(vel::random32()) * 0.4 / 4294967295.0); }

// The four step durations, drawn once when the car is built; both parts sway with them.
struct SwayTimes {
    float t[4];
};

SwayTimes drawSwayTimes() {
    SwayTimes times{};
    for (float& t : times.t) t = swayStep();
    return times;
}

void swayForever(vel::Sprite* part, Sway sway, const SwayTimes& times) {
    part->setAnchorPoint({0.5f, 0.0f});
    part->runAction(vel::RepeatForever::create(vel::Sequence::create({
        vel::RotateTo::create(times.t[0], sway.first, 0),
        vel::RotateTo::create(times.t[1], 0, 0),
        vel::RotateTo::create(times.t[2], sway.second, 0),
        vel::RotateTo::create(times.t[3], 0, 0),
    })));
}

}  // namespace

std::string decorationPicture(int kind, int look) {
    if (kind < 1 || kind > kDecorationKinds) return {};
    return formatted(kLookFormats[kind - 1], look);
}

CarFigure buildCar(vel::Node* layer, vel::Vec2 bodyAt) {
    CarFigure car;
    vel::Sprite* body = createSprite(layer, kBodyPicture, bodyAt, 0, 1, 1);
    vel::Size size = body->getContentSize();
    vel::Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    car.parts.resize(5);
    car.decorations.resize(kDecorationKinds);
    car.parts[0] = body;
    for (const CarChild& c : kChildren) {
        vel::Sprite* child = createSprite(body, c.picture, c.at.value_or(centre), 0, 1, 1);
        if (c.part) car.parts[std::size_t(c.part - 1)] = child;
        if (c.decoration) car.decorations[std::size_t(kDecorationKinds - c.decoration)] = child;
    }
    for (const auto& decoration : car.decorations) {
        decoration->setVisible(false);
        decoration->setTag(0);
    }
    SwayTimes times = drawSwayTimes();
    swayForever(car.part(3), kSway3, times);
    swayForever(car.part(4), kSway4, times);
    return car;
}

}  // namespace game
