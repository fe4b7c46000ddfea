/*
 * Holds the salon's tools, pages and tool kinds as tables, and builds and resets the bottom panel
 * from them. createPanel makes a sprite for every tool once, all at scale zero; setPanel then
 * brings up those of the current page. A page change sets panelPage_ and calls setPanel, which
 * also clears the hair of bubbles and drops, drops the chosen tool and sends the treatment machine
 * in or out. Tools are known by their row number everywhere, so the tables have to change
 * together.
 */
#include "game/activities/hair_salon/hair_panel.h"

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "game/activities/hair_salon/hair_salon.h"
#include "game/kit/node_state.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace game {

// The row number is the tool's identity: the page lists, kTreatmentTool, kFirstColourBottle and
// the blower test in activateTool all rely on it, so a row inserted in the middle shifts them.
// Rows 4 and 10 share picture and kind and differ only by number and place. The treatment has kind
// None because it works on the tap itself, not by a stroke.
const PanelTool kPanelToolTable[kPanelTools] = {
    {"HV_PanelShampoo.png", 170, ToolKind::Shampoo},
    {"Spa_Shower_PanelTool.png", 560, ToolKind::Shower},
    {"Spa_Towel_PanelTool.png", 342, ToolKind::Towel},
    {"Spa_Steamer_PanelTool.png", 250, ToolKind::Steamer},
    {"HV_blower.png", 495, ToolKind::Blower},
    {"HV_Scissor.png", 215, ToolKind::Scissors},
    {"HV_Trimmer.png", 400, ToolKind::Trimmer},
    {"HV_Razor.png", 590, ToolKind::Razor},
    {"HV_HairGrower.png", 175, ToolKind::Grower},
    {"HV_Comb.png", 340, ToolKind::Comb},
    {"HV_blower.png", 561, ToolKind::Blower},
    {"HV_CURLER.png", 196, ToolKind::Curler},
    {"HV_STRAIGHTNER.png", 384, ToolKind::Straightener},
    {"HV_SOFTCURLER.png", 576, ToolKind::SoftCurler},
    // Bottles 14-25: four per colour page; 26 (white) and 27 (dark) on all three.
    {"HV_Color_bottle.png", 142, ToolKind::Colour},
    {"HV_Color_bottle.png", 238, ToolKind::Colour},
    {"HV_Color_bottle.png", 335, ToolKind::Colour},
    {"HV_Color_bottle.png", 431, ToolKind::Colour},
    {"HV_Color_bottle.png", 142, ToolKind::Colour},
    {"HV_Color_bottle.png", 238, ToolKind::Colour},
    {"HV_Color_bottle.png", 335, ToolKind::Colour},
    {"HV_Color_bottle.png", 431, ToolKind::Colour},
    {"HV_Color_bottle.png", 142, ToolKind::Colour},
    {"HV_Color_bottle.png", 238, ToolKind::Colour},
    {"HV_Color_bottle.png", 335, ToolKind::Colour},
    {"HV_Color_bottle.png", 431, ToolKind::Colour},
    {"HV_Color_bottle.png", 528, ToolKind::Colour},
    {"HV_Color_bottle.png", 626, ToolKind::Colour},
    {"HV_HairTreatment_PanelTool.png", 384, ToolKind::None},
};

namespace {

constexpr int kPage0[] = {28};
constexpr int kPage1[] = {0, 1, 2};
constexpr int kPage2[] = {3, 4};
constexpr int kPage3[] = {5, 6, 7};
constexpr int kPage4[] = {8, 9, 10};
constexpr int kPage5[] = {11, 12, 13};
// The three colour pages reuse the same four x places, which works because only one page is scaled
// up at a time.
constexpr int kPage6[] = {14, 15, 16, 17, 26, 27};
constexpr int kPage7[] = {18, 19, 20, 21, 26, 27};
constexpr int kPage8[] = {22, 23, 24, 25, 26, 27};

// Each kind has either a loop or a rubbing sound, not both; the last column is the least time in
// seconds between two rubs and counts only with a rub.
const KindRow kKinds[kToolKinds] = {
    {ToolKind::Shampoo, 1, true, Follower::None, nullptr, "rubSound_3.mp3", 0.5f},
    {ToolKind::Shower, 1, true, Follower::Shower, "shower.mp3", nullptr, 0},
    {ToolKind::Towel, 0, false, Follower::Towel, nullptr, "towel RUB.mp3", 0.75f},
    {ToolKind::Steamer, 0, false, Follower::Steamer, "steam machine.mp3", nullptr, 0},
    {ToolKind::Blower, 2, true, Follower::Blower, "Blower.mp3", nullptr, 0},
    {ToolKind::Scissors, 0, true, Follower::None, nullptr, "scissor cut.mp3", 0.55f},
    {ToolKind::Trimmer, 0, true, Follower::None, "Trimmer.mp3", nullptr, 0},
    {ToolKind::Razor, 0, true, Follower::None, nullptr, "razer.mp3", 0.5f},
    {ToolKind::Grower, 0, false, Follower::Sparkle, nullptr, "rubSound_3.mp3", 0.5f},
    {ToolKind::Comb, 0, false, Follower::Sparkle, nullptr, "towel RUB.mp3", 0.75f},
    {ToolKind::Curler, 0, false, Follower::Sparkle, nullptr, "HairStraightnerCurler.mp3", 1.45f},
    {ToolKind::Straightener, 0, false, Follower::Sparkle, nullptr, "HairStraightnerCurler.mp3", 1.45f},
    {ToolKind::SoftCurler, 0, false, Follower::Sparkle, nullptr, "HairStraightnerCurler.mp3", 1.45f},
    {ToolKind::Colour, 0, false, Follower::Sparkle, nullptr, "EyeBlackRemover.mp3", 1.75f},
};

// With mode 0, no follower and null sounds, this row makes the callers skip every effect.
const KindRow kNoKind{ToolKind::None, 0, false, Follower::None, nullptr, nullptr, 0};

constexpr OrientedPoint kPanelAt{{512, 0}, {384, 0}};
constexpr float kPreviousArrowX = 50;
// 974 and 718 lie 50 in from widths of 1024 and 768, mirroring the previous arrow. Only x is read;
// the height comes from the panel.
constexpr OrientedPoint kNextArrowAt{{974, 0}, {718, 0}};
constexpr float kScaleInSeconds = 0.3f;

// Where the machine waits on page 0, and where it goes off screen.
constexpr vel::Vec2 kMachineIn{702, 150};
// Also the place where buildMachine first puts the base, so on the first page it slides in from
// here.
constexpr vel::Vec2 kMachineOut{1202, 150};
constexpr float kMachineSeconds = 1.0f;

}  // namespace

const PanelPage kPanelPageTable[kPanelPages] = {
    {kPage0}, {kPage1}, {kPage2}, {kPage3}, {kPage4}, {kPage5}, {kPage6}, {kPage7}, {kPage8},
};

// Searches by kind, so the order of kKinds is free. The reference is to a static row and stays
// valid.
const KindRow& kindRow(ToolKind kind) {
    for (const KindRow& row : kKinds) {
        if (row.kind == kind) return row;
    }
    return kNoKind;
}

void hairSalon::createPanel() {
    panel_ = createSprite(this, "BottomPanel.png", kPanelAt.here(), kPanelZ, 1, 1);
    // Anchored at the bottom centre, so the panel's y is its lower edge, from which tools and
    // arrows are measured.
    panel_->setAnchorPoint({0.5f, 0.0f});
    float panelY = panel_->getPositionY();
    previousArrow_ =
        createSprite(this, "PanelNext.png", {kPreviousArrowX, panelY + kArrowRise}, kPanelZ, 1, 1);
    previousArrow_->setFlippedX(true);
    previousArrow_->setOpacity(kDimmed);
    nextArrow_ =
        createSprite(this, "PanelNext.png", {kNextArrowAt.here().x, panelY + kArrowRise}, kPanelZ, 1, 1);
    for (int i = 0; i < kPanelTools; ++i) {
        const PanelTool& row = kPanelToolTable[i];
        // Made at scale zero and in table order: panelTools_[i] has to be row i, and nothing shows
        // until setPanel picks a page.
        vel::Sprite* tool = createSprite(this, row.picture, {row.x, panelY + kToolRise}, kPanelZ, 0, 0);
        tool->setAnchorPoint({0.5f, 0.0f});
        panelTools_.emplace_back(tool);
        if (row.kind != ToolKind::Colour) continue;
        vel::Size size = tool->getContentSize();
        createSprite(tool, "HV_Color_bottle_cap.png", {size.width / 2, size.height / 2}, 0, 1, 1);
        // getHairColor takes no argument and reads the index set here. The bottle in row 14 gives
        // 14 - 13 = 1, the one in row 27 gives 14. setPanel puts the index back to 0 afterwards.
        hairColorIndex = i - (kFirstColourBottle - 1);
        tool->setColor(getHairColor());
    }
    panelPage_ = 0;
    setPanel();
}

// Resets everything as if no page were shown, then applies what the current page needs. Later
// steps override earlier ones, so the order matters.
void hairSalon::setPanel() {
    float panelY = panel_->getPositionY();
    for (const auto& tool : panelTools_) {
        // Ends the chosen tool's jump and any unfinished scaling; the height is set again because
        // a jump may stop in mid-air.
        tool->stopAllActions();
        tool->setScale(0);
        tool->setPositionY(panelY + kToolRise);
    }
    previousArrow_->setOpacity(kUsable);
    nextArrow_->setOpacity(kUsable);

    // Everything on the hair comes off; a wet strand that loses its drops counts as dry.
    for (AttachmentPool* pool : {&bubblesFront, &bubblesBack, &dropsFront, &dropsBack}) {
        // Strand numbers count within one side of the hair, so each pool has to be matched with
        // its own list.
        const NodeList& strands = (pool == &bubblesFront || pool == &dropsFront) ? frontHair_ : backHair_;
        // Runs from the last entry down, so a removal cannot make the loop skip one that is still
        // to come.
        for (int k = pool->count() - 1; k >= 0; --k) {
            int strand = pool->strandOf(k);
            if (strand >= 0 && strand < int(strands.size())) clearWetMark(strands[std::size_t(strand)].get());
            pool->remove(k);
        }
    }
    hairColorIndex = 0;
    // With no tool chosen, strokes on the hair do nothing until a tool of the new page is tapped.
    selectedTool_ = -1;
    vel::AudioEngine::getInstance()->stopEffect(steamSoundId_);

    machine_.base->stopAllActions();
    // The base waits one second while the arm swings back to 0, then takes another second to
    // leave.
    machine_.base->runAction(vel::Sequence::create({
        vel::DelayTime::create(kMachineSeconds),
        vel::MoveTo::create(kMachineSeconds, kMachineOut),
    }));
    machine_.arm->stopAllActions();
    machine_.arm->runAction(vel::RotateTo::create(kMachineSeconds, 0));
    for (vel::ParticleSystem* steam : machine_.steam) steam->stopSystem();

    // While a tool grows it has a running action, so tapTool passes over it until it has full
    // size.
    for (int index : kPanelPageTable[panelPage_].tools) {
        panelTools_[std::size_t(index)]->runAction(vel::ScaleTo::create(kScaleInSeconds, 1));
    }
    if (panelPage_ == 0) {
        previousArrow_->setOpacity(kDimmed);
        // The departure queued above has to be cancelled first, or it would pull the machine away
        // again.
        machine_.base->stopAllActions();
        machine_.base->runAction(vel::MoveTo::create(kMachineSeconds, kMachineIn));
    }
    if (panelPage_ == kPanelPages - 1) nextArrow_->setOpacity(kDimmed);
}

}  // namespace game
