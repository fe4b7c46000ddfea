/*
 * Drives the ceremony as a table of 33 steps that setAction() takes one at a time. Each step but
 * the finale leads to the next setAction() call: the entrance when the bride has arrived, a
 * dialogue when its popup has slid away after a tap, an interlude when it has closed. action_
 * counts steps and dialogue_ counts dialogues separately, so adding or removing a dialogue row
 * shifts every later pairing. Speech and short waits run as actions on the backdrop, which doubles
 * as the busy mark for touches.
 */
#include "game/activities/wedding/wedding_view.h"

#include <iterator>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "game/activities/wedding/ceremony_passages.h"
#include "game/bride/bride.h"
#include "game/kit/node_state.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"
#include "game/kit/transition_cover.h"

namespace game {
namespace {

// No done count: the next arrow comes only from the finale.
const FrameParams kFrame{
    .activity = "WeddingView",
    .backdrop = "WV_Bg.png",
};

// ---- The chain ----------------------------------------------------------------------------

enum class Step { Entrance, Dialogue, RingView, RingCeremony, Arras, GroomCoin, BrideCoin, Finale };

// One step of the chain. setAction() copies mode into ringMode_ or ceremonyMode_ before opening
// the interlude; the other steps leave it at 0.
struct ChainRow {
    Step step;
    // Ring view: 1 the groom's ring, 2 the bride's. Ring ceremony: 1 the groom gives, 2 the bride.
    int mode = 0;
};

// Holds no dialogue number: which dialogue plays depends on dialogue_ when the step runs.
constexpr ChainRow D{Step::Dialogue};

// clang-format off
const ChainRow kChain[] = {
    {Step::Entrance},                          // 0
    D, D, D, D, D,                             // 1-5: dialogues 1-5
    {Step::RingView, 2}, {Step::RingView, 1},  // 6, 7: the bride's ring, then the groom's
    D, D, D, D, D, D, D,                       // 8-14: dialogues 6-12, 7 the question
    {Step::RingCeremony, 1},                   // 15: the groom puts the ring on
    D,                                         // 16: dialogue 13
    {Step::RingCeremony, 2},                   // 17: the bride puts the ring on
    {Step::Arras},                             // 18
    D, D,                                      // 19, 20: dialogues 14, 15
    {Step::GroomCoin},                         // 21: and dialogue 16
    {Step::BrideCoin},                         // 22: and dialogue 17
    D, D, D, D, D, D, D, D, D,                 // 23-31: dialogues 18-26
    {Step::Finale},                            // 32
};
// clang-format on
static_assert(std::size(kChain) == 33);

// ---- Layout ---------------------------------------------------------------------------------

constexpr float kEntranceShift = 1000;
constexpr float kPopupInY = 222;
// 1000 below the resting height, where the popup is built and where it returns after each
// dialogue.
constexpr float kPopupOutY = -778;
constexpr float kPopupEase = 0.8f;
const vel::Size kLabelBox{670, 330};
constexpr float kLabelSize = 50;
const vel::Color4B kLabelColour{150, 0, 0, 255};
const vel::Color4B kOutlineColour{255, 255, 255, 255};
constexpr int kOutlineWidth = 2;
constexpr const char* kFont = "ROCCB___.ttf";
const vel::Vec2 kArrowAt{705, 472.5f};
// Two alternative places, 128 apart in x. here() is asked once, in buildPopup(), so the choice is
// fixed when the view is built.
const OrientedPoint kYesAt{{362, 100}, {234, 100}};
const OrientedPoint kNoAt{{662, 100}, {534, 100}};

// The spoken sequence starts a second after the popup; one byte is typed every 0.073 s.
constexpr float kSpeechDelay = 1.0f;
// Equal to the popup's one-second slide, so the first byte appears as the popup arrives.
constexpr float kTypeDelay = 1.0f;
constexpr float kTypeStep = 0.073f;
// Busy marks after a tap.
constexpr float kAfterTap = 1.0f;

// Two scale steps that leave the node at large. Looped, they make a pulse; with large at 0, as in
// dismissButton(), they make a button swell and vanish.
vel::RefPtr<vel::ActionInterval> pulse(float down, float up, float small, float large) {
    return vel::Sequence::create({vel::ScaleTo::create(down, small), vel::ScaleTo::create(up, large)});
}

vel::RefPtr<vel::Action> forever(vel::RefPtr<vel::ActionInterval> a) {
    return vel::RepeatForever::create(a.get());
}

}  // namespace

void WeddingView::choicePictures(std::vector<std::string>& into) { girlPictures(into); }

vel::RefPtr<vel::Scene> WeddingView::createScene() { return activityScene<WeddingView>(); }

WeddingView::WeddingView() : ActivityFrame(kFrame) {}

// Returns null for a box not yet built or a part outside 1 to 3. Parts are found by the tag set in
// createRingView().
vel::Sprite* WeddingView::ringPart(int mode, int part) const {
    vel::Sprite* box = ringBox(mode);
    if (!box || part < 1 || part > 3) return nullptr;
    return dynamic_cast<vel::Sprite*>(box->getChildByTag(part));
}

// ---- Building -------------------------------------------------------------------------------

void WeddingView::buildContent() {
    figures_.priest = createPriest(this);
    figures_.groom = createBoy(this);
    figures_.bride = createGirl(this);
    // The ring layers sit at a higher z than the popup built after them, so an open interlude
    // covers it.
    createRingView();
    createRingCeremony();
    buildPopup();
}

void WeddingView::buildPopup() {
    vel::Size area = designArea();
    popup_ = createSprite(this, "WV_TextPopup.png", {area.width / 2, kPopupOutY}, 0, 1, 1);
    vel::RefPtr<vel::Label> label = vel::Label::createWithTTF(
        "", kFont, kLabelSize, kLabelBox, vel::TextHAlignment::CENTER, vel::TextVAlignment::CENTER);
    // Long passages are shrunk to fit the fixed label box instead of running over it.
    label->setOverflow(vel::Label::Overflow::SHRINK);
    vel::Size popupSize = popup_->getContentSize();
    label->setPosition(popupSize.width / 2, popupSize.height / 2);
    popup_->addChild(label.get());
    label_ = label.get();
    // The arrow and the label are children of the popup and slide with it. YES and NO below belong
    // to the view itself, so they neither move with the popup nor share its coordinates.
    arrow_ = createSprite(popup_, "setting_Back.png", kArrowAt, 1, 1, 1);
    arrow_->setScale(0);
    yes_ = createSprite(this, "WV_YES.png", kYesAt.here(), 1, 1, 1);
    yes_->setScale(0);
    no_ = createSprite(this, "WV_NO.png", kNoAt.here(), 1, 1, 1);
    no_->setScale(0);
}

// Sets the counters to the start of the script and schedules the first step for the moment given
// by inputAfter; from then on the steps call each other.
void WeddingView::startState() {
    action_ = 0;
    dialogue_ = 1;
    consent_ = true;
    scheduleOnce([this](float) { setAction(); }, params().inputAfter, "setAction");
    scheduleUpdate();
}

// ---- The chain ------------------------------------------------------------------------------

void WeddingView::setAction() {
    int index = action_;
    if (index >= int(std::size(kChain))) return;
    // Moved on before the step runs, so that whatever the step starts finds the next row when it
    // calls setAction(). After the last row the index stays at 33 and further calls do nothing.
    ++action_;
    const ChainRow& row = kChain[index];
    switch (row.step) {
        case Step::Entrance:
            entrance();
            break;
        case Step::Dialogue:
            setDialogue();
            break;
        case Step::RingView:
            // The mode has to be set first, because openRingView() reads it and gives up on 0.
            ringMode_ = row.mode;
            openRingView();
            break;
        case Step::RingCeremony:
            ceremonyMode_ = row.mode;
            openRingCeremony();
            break;
        case Step::Arras:
            openArrasView();
            break;
        case Step::GroomCoin:
            // The coin and the dialogue start together, but only the dialogue moves the chain on,
            // so this step ends with the player's tap.
            handOverCoin(true);
            setDialogue();
            break;
        case Step::BrideCoin:
            handOverCoin(false);
            setDialogue();
            break;
        case Step::Finale:
            finale();
            break;
    }
}

// All moves are relative, so the figures must be built 1000 units away from their places: the
// priest and the groom to the left, the bride to the right. The priest walks first; the couple
// start after 1 s and arrive at 3 s, when the bride's sequence starts the first dialogue.
void WeddingView::entrance() {
    playSound("cheer 2.mp3");
    auto walk = [](float seconds, float dx, float period) {
        return vel::EaseElasticOut::create(vel::MoveBy::create(seconds, {dx, 0}), period);
    };
    figures_.priest.body->runAction(walk(1.0f, kEntranceShift, 0.8f));
    figures_.groom.body->runAction(
        vel::Sequence::create({vel::DelayTime::create(1.0f), walk(2.0f, kEntranceShift, 2.0f)}));
    figures_.bride.body->runAction(vel::Sequence::create({
        vel::DelayTime::create(1.0f),
        walk(2.0f, -kEntranceShift, 2.0f),
        vel::CallFunc::create([this] { setAction(); }),
    }));
}

void WeddingView::handOverCoin(bool groom) {
    vel::Sprite* hand = groom ? figures_.groom.hand : figures_.bride.hand;
    hand->setTexture(groom ? kGroomHandFree : kBrideHandFree);
    vel::Sprite* coin = groom ? coinBoy_ : coinGirl_;
    // The coins exist only once openArrasView() has made them.
    if (!coin) return;
    // The coin glides towards the other partner while fading: the groom's goes from x 176 to 432,
    // the bride's from 389 to 133. It is then placed far away rather than removed, so coinBoy_ and
    // coinGirl_ stay valid.
    coin->runAction(vel::Sequence::create({
        vel::Spawn::create({
            vel::MoveBy::create(1.0f, {groom ? 256.0f : -256.0f, 0}),
            vel::FadeOut::create(1.0f),
        }),
        vel::Place::create({100000, 100000}),
    }));
}

void WeddingView::finale() {
    // A next button already in motion means the finale has run, so the burst and the pulse are not
    // started twice.
    if (!isIdle(nextButton())) return;
    vel::Size area = designArea();
    setParticle(this, {area.width / 2, area.height / 2}, true);
    nextButton()->runAction(pulseForever());
}

// ---- The script -----------------------------------------------------------------------------

void WeddingView::setDialogue() {
    // consent_ lets the script choose between wordings. With no dialogue for this number the
    // method returns at once, and the chain waits without a popup.
    const Dialogue* dialogue = ceremonyDialogue(dialogue_, consent_);
    if (!dialogue) return;
    // Must be emptied first, because writeDialogue() appends to whatever the label holds.
    label_->setString("");
    label_->setTTFFont(kFont);
    label_->setFontSize(kLabelSize);
    label_->setTextColor(kLabelColour);
    label_->enableOutline(kOutlineColour, kOutlineWidth);
    popup_->runAction(vel::EaseElasticOut::create(
        vel::MoveTo::create(1.0f, {designArea().width / 2, kPopupInY}), kPopupEase));
    // The question appears whole, with no speech and no arrow; YES and NO take the arrow's place
    // in moving the chain on.
    if (dialogue->number == kQuestionDialogue) {
        label_->setString(kQuestionText);
        offerAnswers();
    } else {
        spokenSequence(*dialogue);
        const CeremonyPassage* passage = findCeremonyPassage(dialogue->passage);
        // An unknown passage is typed as empty text, which still brings up the arrow, so the
        // player can go on.
        writeDialogue(passage ? std::string(passage->text) : std::string());
    }
    ++dialogue_;
}

// Puts all lines into one backdrop sequence, where a line's then is the gap before the next line
// starts. With gaps of 2 and 3 s, three lines start at 1, 3 and 6 s. The backdrop stays busy until
// the last line has started, so an arrow that shows earlier does not respond yet.
void WeddingView::spokenSequence(const Dialogue& dialogue) {
    if (dialogue.lines.empty()) return;
    std::vector<vel::RefPtr<vel::FiniteTimeAction>> steps{vel::DelayTime::create(kSpeechDelay)};
    for (std::size_t i = 0; i < dialogue.lines.size(); ++i) {
        // The callbacks keep this pointer, so the dialogue must outlive the whole sequence.
        const SpokenLine* line = &dialogue.lines[i];
        if (i > 0) steps.push_back(vel::DelayTime::create(dialogue.lines[i - 1].then));
        steps.push_back(vel::CallFunc::create([this, line] { speak(*line); }));
    }
    backdrop()->runAction(vel::Sequence::create(std::move(steps)));
}

void WeddingView::speak(const SpokenLine& line) {
    // The files of a line start together, and empty slots are skipped. A mouth moves only when its
    // figure's value is above 0.
    for (const char* file : line.files) {
        if (file) playSound(file);
    }
    if (line.priest > 0) createPriestLipsing(line.priest);
    if (line.groom > 0) createBoyLipsing(line.groom);
    if (line.bride > 0) pulseMouthOverlayCycles(figures_.bride.mouth, line.bride);
}

// Starts one delayed action per byte, all side by side on the popup, each adding its byte to the
// end of the label. The rising delays alone keep the text in order.
void WeddingView::writeDialogue(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char byte = text[i];
        popup_->runAction(vel::Sequence::create({
            vel::DelayTime::create(kTypeDelay + kTypeStep * float(i)),
            vel::CallFunc::create([this, byte] {
                std::string now = label_->getString();
                now.push_back(byte);
                label_->setString(now);
            }),
        }));
    }
    // The moment of the last byte: 101 bytes give 1 + 0.073 * 100 = 8.3 s. Empty text gives 1 s,
    // and the test keeps size() - 1 from wrapping round.
    float typed = kTypeDelay + kTypeStep * float(text.empty() ? 0 : text.size() - 1);
    arrow_->runAction(vel::Sequence::create({
        vel::DelayTime::create(typed),
        vel::CallFunc::create([this] { arrow_->runAction(pulseForever()); }),
    }));
}

void WeddingView::offerAnswers() {
    for (vel::Sprite* b : {yes_, no_}) {
        // Clears what the buttons were doing, so the pulse grows from nothing and is the only
        // action on their scale.
        b->stopAllActions();
        b->setScale(0);
        b->runAction(forever(pulse(0.2f, 0.5f, 1.0f, 0.9f)));
    }
}

// Slides the popup out and takes the next step only once it is gone, so a new dialogue never
// fights the old movement.
void WeddingView::reSetDialogue() {
    popup_->runAction(vel::Sequence::create({
        vel::EaseElasticIn::create(vel::MoveTo::create(1.0f, {designArea().width / 2, kPopupOutY}),
                                   kPopupEase),
        vel::CallFunc::create([this] { setAction(); }),
    }));
}

void WeddingView::dismissButton(vel::Sprite* button) {
    // The endless pulse has to stop first, or it would go on setting the scale while the button
    // shrinks.
    button->stopAllActions();
    button->runAction(pulse(0.3f, 0.1f, 1.1f, 0.0f));
}

void WeddingView::answer(bool yes) {
    TapButton();
    // The first answer closes the question: a second tap in the buttons' shrink would start
    // dialogues 8 and 9 at once.
    busyFor(kAfterTap);
    dismissButton(yes_);
    dismissButton(no_);
    // YES clears the flag and NO leaves it as it was; every later setDialogue() passes it to the
    // script.
    if (yes) consent_ = false;
    reSetDialogue();
}

// The delay does nothing by itself; a running action on the backdrop is what counts as busy.
void WeddingView::busyFor(float seconds) { backdrop()->runAction(vel::DelayTime::create(seconds)); }

// ---- Lips -----------------------------------------------------------------------------------

void WeddingView::createPriestLipsing(float seconds) {
    speakTwoPictures(figures_.priest.lips, kPriestLipsClosed, kPriestLipsOpen, seconds);
}

void WeddingView::createBoyLipsing(float seconds) {
    speakTwoPictures(figures_.groom.lips, kGroomLipsClosed, kGroomLipsOpen, seconds);
}

void WeddingView::createGirlLipsing(float seconds) { pulseMouthOverlay(figures_.bride.mouth, seconds); }

// ---- Touches --------------------------------------------------------------------------------

bool WeddingView::onTouchesBegan(vel::Touch* touch, vel::Event* event) {
    // While the view is leaving or a cover is up, the touch is consumed here and never reaches the
    // frame, so the home button is blocked too.
    if (isLeaving() || hasCover(this)) return true;
    // The menu stops every sound before it leaves (the back key does so in the frame).
    if (isInputLive() && hits(homeButton(), convertTouchToNodeSpace(touch))) {
        vel::AudioEngine::getInstance()->stopAllEffects();
    }
    return ActivityFrame::onTouchesBegan(touch, event);
}

// Sends a tap to the one thing that may take it. An interlude counts as open when its layer is at
// the origin and its mode is not 0, and it then keeps the tap even if nothing in it was hit, so
// the popup beneath cannot react.
void WeddingView::onActivityTouch() {
    if (isLeaving()) return;
    vel::Vec2 p = touchLocation();
    if (ringView_->getPosition() == vel::Vec2{0, 0} && ringMode_ != 0) {
        touchRingView(p);
        return;
    }
    if (ceremony_->getPosition() == vel::Vec2{0, 0} && ceremonyMode_ != 0) {
        touchRingCeremony(p);
        return;
    }
    if (hits(yes_, p)) {
        answer(true);
    } else if (hits(no_, p)) {
        // The arrow lives inside the popup, so the point is converted into the popup's space,
        // unlike the tests for YES and NO.
        answer(false);
    } else if (hits(arrow_, popup_->convertToNodeSpace(convertToWorldSpace(p)))) {
        TapButton();
        busyFor(kAfterTap);
        dismissButton(arrow_);
        reSetDialogue();
    }
}

void WeddingView::onLeave() {
    // Menu, next, back key, or the scene's end: the leaving bounce and fade take a while, and
    // no line of the spoken sequence may start talking over the loading screen meanwhile.
    if (backdrop()) backdrop()->stopAllActions();
}

}  // namespace game
