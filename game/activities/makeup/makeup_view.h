// Activity 3: the bride's close-up and a bounded panel of ten makeup tools, two a page.
// Each use advances the tool's makeup category; tools 6 to 10 wait behind a video. Done once
// every tool has been used.
#pragma once

#include <string>
#include <vector>

#include "game/bride/bride.h"
#include "game/kit/activity_frame.h"
#include "game/kit/item_panel.h"

namespace game {

class MakeupView final : public ActivityFrame {
public:
    static vel::RefPtr<vel::Scene> createScene();
    // What its build shows of the player's choices (the bride's look), appended to into.
    static void choicePictures(std::vector<std::string>& into);
    // What its next tool use can show of her look, whichever tool it is.
    static void nextTapPictures(std::vector<std::string>& into);
    MakeupView();

    void createCharacter();
    void createPanel();
    void setPanel() { panel_.setPanel(); }

    void onTouchesMoved(vel::Touch* touch, vel::Event* event) override;
    void onTouchesEnded(vel::Touch* touch, vel::Event* event) override;

    const Figure& figure() const { return figure_; }
    const ItemPanel& panel() const { return panel_; }

protected:
    void buildContent() override;
    void startState() override;
    void onActivityTouch() override;

private:
    void useTool(int index);

    Figure figure_;
    ItemPanel panel_;
};

}  // namespace game
