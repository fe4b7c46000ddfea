// Activity 8: the wedding car is decorated from a three-tool panel, each tool cycling its
// decoration through five looks and off again. Done once every kind has been applied.
#pragma once

#include "game/activities/car/car_figure.h"
#include "game/kit/activity_frame.h"
#include "game/kit/item_panel.h"

namespace game {

class CarDecoration final : public ActivityFrame {
public:
    static vel::RefPtr<vel::Scene> createScene();
    CarDecoration();

    void createPanel();
    void setPanel() { panel_.setPanel(); }

    const CarFigure& car() const { return car_; }
    const ItemPanel& panel() const { return panel_; }

protected:
    void buildContent() override;
    void startState() override;
    void onActivityTouch() override;

private:
    void useTool(int kind);
    void applyDecoration(int kind);

    CarFigure car_;
    ItemPanel panel_;
};

}  // namespace game
