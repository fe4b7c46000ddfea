// Activity 6: the bride throws her bouquet after a countdown and five girls in turn try to
// catch it: the player drags the name panel under the falling bouquet. A catch celebrates and
// leads on to the photoshoot; five misses turn the next arrow into a replay.
#pragma once

#include <string>
#include <vector>

#include "engine/text/label.h"
#include "game/kit/activity_frame.h"

namespace game {

class BukeyView final : public ActivityFrame {
public:
    static vel::RefPtr<vel::Scene> createScene();
    // What its build shows of the player's choices (the bride's look), appended to into.
    static void choicePictures(std::vector<std::string>& into);
    BukeyView();

    void createFrontView();
    void create321Screen();
    // One girl's turn, or the replay once all five have had theirs.
    void setGirl();

    bool onTouchesBegan(vel::Touch* touch, vel::Event* event) override;
    void onTouchesMoved(vel::Touch* touch, vel::Event* event) override;
    void onTouchesEnded(vel::Touch* touch, vel::Event* event) override;
    // While the panel is dragged: the catch test.
    void update(float dt) override;

    int bouquetNumber() const { return bouquet_; }
    int girlCount() const { return girlCount_; }
    vel::Node* frontView() const { return frontView_; }
    vel::Sprite* raisedArm() const { return raisedArm_; }
    vel::Sprite* handBouquet() const { return handBouquet_; }
    vel::Sprite* thrownBouquet() const { return thrown_; }
    vel::Sprite* throwingHand() const { return throwingHand_; }
    vel::Sprite* namePanel() const { return panel_; }
    vel::Sprite* hand(bool right) const { return right ? rightHand_ : leftHand_; }
    vel::Sprite* caughtBouquet() const { return caught_; }
    vel::Label* nameLabel() const { return name_; }
    // Where this turn's bouquet comes down, and after how long a flight.
    vel::Vec2 landing() const { return landing_; }
    float flightSeconds() const { return flight_; }
    bool isCatchable() const;

protected:
    void buildContent() override;
    void startState() override;
    void onActivityTouch() override;
    vel::RefPtr<vel::Scene> nextScene() override;

private:
    void buildBackView();
    void buildNamePanel();
    void throwBouquet();
    void releaseBouquet();
    void setUpTurn();
    void fly();
    void catchBouquet();
    void pulseNext();
    bool onCatchArea(vel::Vec2 p) const;

    int bouquet_ = 1;
    int girlCount_ = 0;
    vel::Node* frontView_ = nullptr;
    vel::Sprite* raisedArm_ = nullptr;
    vel::Sprite* handBouquet_ = nullptr;
    vel::Sprite* thrown_ = nullptr;
    vel::Sprite* throwingHand_ = nullptr;
    vel::Sprite* panel_ = nullptr;
    vel::Sprite* rightHand_ = nullptr;
    vel::Sprite* leftHand_ = nullptr;
    vel::Sprite* caught_ = nullptr;
    vel::Label* name_ = nullptr;
    vel::Vec2 landing_;
    float flight_ = 0;
};

}  // namespace game
