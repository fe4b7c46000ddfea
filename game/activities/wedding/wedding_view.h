// The church wedding: the priest, the groom and the bride walk in, then a chain of 33 actions
// plays the ceremony: 26 spoken dialogues typed into a popup (one a YES/NO question), the
// design of both rings, each ring put on, and the arras handed over; at the end a burst and
// the next arrow to the bouquet. The player taps on through the popup arrow, the answer
// buttons, the ring panels and the rings.
//
// Busy marks: the backdrop runs the spoken sequence and short delays after each tap, and while
// it runs any action the popup, the answers and the interludes ignore touches; a child tagged
// kCoverTag (a black or dim cover) blocks every touch.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/text/label.h"
#include "game/activities/wedding/ceremony_script.h"
#include "game/activities/wedding/wedding_figures.h"
#include "game/kit/activity_frame.h"

namespace game {

class WeddingView final : public ActivityFrame {
public:
    static vel::RefPtr<vel::Scene> createScene();
    // What its build shows of the player's choices (the bride's look), appended to into.
    static void choicePictures(std::vector<std::string>& into);
    WeddingView();

    // One step of the chain at the current action index, which then moves on.
    void setAction();

    // The script: popup in, lines spoken, passage typed; the arrow (or the answer) ends it.
    void setDialogue();
    void writeDialogue(std::string text);
    void reSetDialogue();

    // Interludes: each opens and closes behind a black cover; each close moves the chain on.
    void openRingView();
    void closeRingView();
    void openRingCeremony();
    void closeRingCeremony();
    void openArrasView();

    // Lips for a line of d seconds.
    void createGirlLipsing(float seconds);
    void createBoyLipsing(float seconds);
    void createPriestLipsing(float seconds);

    bool onTouchesBegan(vel::Touch* touch, vel::Event* event) override;

    // What tests and the tour look at.
    int actionIndex() const { return action_; }
    int dialogueIndex() const { return dialogue_; }
    bool consent() const { return consent_; }
    int ringMode() const { return ringMode_; }
    int ringCeremonyMode() const { return ceremonyMode_; }
    const CeremonyFigures& figures() const { return figures_; }
    vel::Sprite* popup() const { return popup_; }
    vel::Label* label() const { return label_; }
    vel::Sprite* popupArrow() const { return arrow_; }
    vel::Sprite* yesButton() const { return yes_; }
    vel::Sprite* noButton() const { return no_; }
    vel::Layer* ringView() const { return ringView_; }
    vel::Layer* ringCeremony() const { return ceremony_; }
    vel::Sprite* doneButton() const { return done_; }
    // Ring mode 1 is the groom's ring, 2 the bride's.
    vel::Sprite* ringBox(int mode) const { return mode == 1 ? boxes_[0] : boxes_[1]; }
    vel::Sprite* ringPart(int mode, int part) const;
    vel::Sprite* ringPanel(int p) const { return panels_[std::size_t(p - 1)]; }
    // Hands of the ring ceremony: 1 = the bride's hand 1, 2 = the groom's hand 1, 3 = the
    // groom's hand 2, 4 = the bride's hand 2.
    vel::Sprite* ceremonyHand(int i) const { return hands_[std::size_t(i - 1)]; }
    vel::Sprite* coin(bool groom) const { return groom ? coinBoy_ : coinGirl_; }
    // Where a design tap's trail ends, and where the rings and coins come to rest.
    static constexpr vel::Vec2 kTrailEnd{377, 613};
    static constexpr vel::Vec2 kByTheGroom{176, 657};
    static constexpr vel::Vec2 kByTheBride{389, 581};

protected:
    void buildContent() override;
    void startState() override;
    void onActivityTouch() override;
    void onLeave() override;

private:
    void buildPopup();
    void createRingView();
    void createRingCeremony();
    void entrance();
    void finale();
    void handOverCoin(bool groom);
    void speak(const SpokenLine& line);
    void spokenSequence(const Dialogue& dialogue);
    void offerAnswers();
    void answer(bool yes);
    void dismissButton(vel::Sprite* button);
    void busyFor(float seconds);

    bool touchRingView(vel::Vec2 p);
    void chooseDesign(int panel);
    void touchRingCeremony(vel::Vec2 p);

    CeremonyFigures figures_;
    vel::Sprite* popup_ = nullptr;
    vel::Label* label_ = nullptr;
    vel::Sprite* arrow_ = nullptr;
    vel::Sprite* yes_ = nullptr;
    vel::Sprite* no_ = nullptr;

    vel::Layer* ringView_ = nullptr;
    std::array<vel::Sprite*, 2> boxes_{};  // the groom's, the bride's
    std::array<vel::Sprite*, 3> panels_{};
    vel::Sprite* done_ = nullptr;
    vel::Layer* ceremony_ = nullptr;
    std::array<vel::Sprite*, 4> hands_{};
    vel::Sprite* coinBoy_ = nullptr;
    vel::Sprite* coinGirl_ = nullptr;

    int action_ = 0;
    int dialogue_ = 1;
    bool consent_ = true;
    int ringMode_ = 0;
    int ceremonyMode_ = 0;
};

}  // namespace game
