// The car show after the decoration: the decorated car drives in, a black flash reveals its
// balloons, a sparkle, and it drives off into the distance. 14.1 s, then only the backdrop
// and the home button are left.
#pragma once

#include "game/activities/car/car_figure.h"
#include "game/kit/activity_frame.h"

namespace game {

class CarView final : public ActivityFrame {
public:
    static vel::RefPtr<vel::Scene> createScene();
    CarView();

    const CarFigure& car() const { return car_; }

    // Tag of the flash, a full-screen cover.
    static constexpr int kFlashTag = 333;

protected:
    void buildContent() override;
    void startState() override;

private:
    void driveShow();
    void flash();

    CarFigure car_;
};

}  // namespace game
