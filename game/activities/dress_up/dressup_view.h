// Activity 4: the bride full-length with a side panel of six thumbnails, three a page. Four
// change the dress-up categories, two the hair and the necklace; the last three wait behind a
// video. A tap beside the panel slides it away; a small arrow brings it back. Done once every
// thumbnail has been used.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "game/bride/bride.h"
#include "game/kit/activity_frame.h"
#include "game/kit/item_panel.h"

namespace game {

class DressupView final : public ActivityFrame {
public:
    static vel::RefPtr<vel::Scene> createScene();
    // What its build shows of the player's choices (the bride's look), appended to into.
    static void choicePictures(std::vector<std::string>& into);
    // What its next tool use can show of her look, whichever tool it is.
    static void nextTapPictures(std::vector<std::string>& into);
    DressupView();

    void createCharacter();
    void createPanel();
    void setPanel() { panel_.setPanel(); }

    void onTouchesMoved(vel::Touch* touch, vel::Event* event) override;
    void onTouchesEnded(vel::Touch* touch, vel::Event* event) override;

    enum class PanelState { Shown, SlidingOff, Hidden, SlidingBack };
    PanelState panelState() const { return panelState_; }

    const Figure& figure() const { return figure_; }
    const ItemPanel& panel() const { return panel_; }
    vel::Node* panelContainer() const { return container_; }
    vel::Sprite* sidePanel() const { return sidePanel_; }
    vel::Sprite* reopenArrow() const { return reopen_; }

protected:
    void buildContent() override;
    void startState() override;
    void onActivityTouch() override;

private:
    void slidePanel(bool away);
    void useThumbnail(int index);

    Figure figure_;
    ItemPanel panel_;
    vel::Node* container_ = nullptr;
    vel::Sprite* sidePanel_ = nullptr;
    vel::Sprite* reopen_ = nullptr;
    PanelState panelState_ = PanelState::Shown;
};

}  // namespace game
