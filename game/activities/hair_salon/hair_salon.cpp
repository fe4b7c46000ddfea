/*
 * Builds the hair salon's scene and turns touches into tool strokes on the hair. A new touch is
 * offered to the page arrows, then to the tools, and otherwise starts the chosen tool.
 * selectedTool_ outlives a stroke, while applying_ holds the kind only until the finger lifts;
 * moves read it to place the follower and pace the sounds. The build runs in a fixed order, since
 * the panel's reset at its end already uses the hair, the pools and the machine. Looping sounds
 * are held by id, so that leaving the salon can stop them.
 */
#include "game/activities/hair_salon/hair_salon.h"

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/random.h"
#include "engine/scene/sprite_batch_node.h"
#include "game/globals/globals.h"
#include "game/kit/node_state.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace game {
namespace {

const FrameParams kFrame{
    .activity = "hairSalon",
    .backdrop = "Spa_Bg.png",
    .nextAt = {{155, 713}, {155, 969}},
    .nextShown = true,
};

// A row's place in the table is also its index in figure_, so kLips, kEyeLid and the other part
// constants depend on this order.
struct FigurePart {
    const char* picture;
    vel::Vec2 at;
};
// Back to front; the eyes sit in the face's holes, the lid over them.
const FigurePart kFigure[hairSalon::kFigureParts] = {
    {"Girl_Body.png", {401, 106}},
    {"Girl_WhitePart.png", {402, 577}},
    {"MV_UseItem_4_0.png", {298, 576}},
    {"MV_UseItem_4_0.png", {505, 576}},
    {"Girl_WhitePartShadow.png", {402, 604}},
    {"Girl_Face.png", {400, 577}},
    {"MV_UseItem_5_0.png", {401, 598}},
    {"MV_UseItem_3_0.png", {404, 666}},
    {"Girl_EyeBlink_1.png", {402, 585}},
    {"Girl_Lips_1.png", {401, 397}},
};

// So far away that a sprite here is never in view; the towel is hidden by being moved here.
constexpr vel::Vec2 kParked{100000, 100000};
constexpr int kParticleZ = 9;
// Above the panel and its tools, which stand at kPanelZ, 10.
constexpr int kTowelZ = 15;
constexpr int kLooseBubbleZ = 10;
constexpr float kEyeFollow = kEyeFollowScene;
// The comb's limits: how far from the finger a strand's box may lie, how far from its centre line
// the finger may be, and the least vertical scale that can still be grabbed.
constexpr float kCombReach = 50;
constexpr float kCombCentreLine = 20;
constexpr float kCombShortest = 0.2f;

constexpr float kToolJumpHeight = 10;
constexpr float kToolJumpSeconds = 0.5f;
constexpr float kArrowBounce = 0.1f;
constexpr float kArmSeconds = 1.0f;
constexpr float kArmOverHead = -85;

// Fraction from a random value multiplied by 2^-32 (never 1).
float randomUnit() { return float(double(vel::random32()) * 0x1p-32); }

// Clamping gives the rectangle's point nearest to the centre; a centre inside gives distance zero.
// Touching counts: a point 30 and 40 away has 900 + 1600 = 2500, which is just within a radius of
// 50.
bool circleMeetsRect(vel::Vec2 centre, float radius, const vel::Rect& r) {
    float dx = centre.x - std::clamp(centre.x, r.getMinX(), r.getMaxX());
    float dy = centre.y - std::clamp(centre.y, r.getMinY(), r.getMaxY());
    return dx * dx + dy * dy <= radius * radius;
}

// The returned id is what stopEffect needs later, so a caller has to keep it.
unsigned playLoop(const char* file) {
    return vel::AudioEngine::getInstance()->playEffect(file, true, 1.0f, 0.0f, 1.0f);
}

}  // namespace

vel::RefPtr<vel::Scene> hairSalon::createScene() { return activityScene<hairSalon>(); }

hairSalon::hairSalon() : ActivityFrame(kFrame) {}

hairSalon::~hairSalon() = default;

// --- Build --------------------------------------------------------------------------

void hairSalon::buildContent() {
    // An empty node used as a timer: while a delay runs on it, paceRubbing stays silent.
    vel::RefPtr<vel::Node> pacer = vel::Node::create();
    addChild(pacer);
    soundPacer_ = pacer.get();
    createCharacter();
    setHair();
    // Restyles the strands that setHair has just made, so it has to follow it.
    setHairStyle();
    buildPools();
    buildMachine();
    towelPicture_ = createSprite(this, "Spa_Towel_Use.png", kParked, kTowelZ, 1, 1);
    buildParticles();
    // Comes last because it ends in setPanel, which walks the pools and moves the machine.
    createPanel();
}

void hairSalon::startState() {
    hairColorIndex = 0;
    selectedTool_ = -1;
    scheduleUpdate();
}

void hairSalon::createCharacter() {
    vel::RefPtr<vel::Layer> layer = vel::Layer::create();
    addChild(layer, kFigureZ);
    figureLayer_ = layer.get();
    for (const FigurePart& part : kFigure)
        figure_.emplace_back(createSprite(figureLayer_, part.picture, part.at, 0, 1, 1));
    figure_[kEyeLid]->setTag(1);
    eyeHomeLeft_ = figure_[kLeftEye]->getPosition();
    eyeHomeRight_ = figure_[kRightEye]->getPosition();
    // The squint lid lies exactly where the eyelid does, and it has to exist before face_ is built
    // from it.
    squintLid_ = ReactingFace::createSquintLid(figureLayer_, figure_[kEyeLid]->getPosition());
    blink_.attach(figure_[kEyeLid].get(), figure_[kBlinkLayer].get());
    face_ = ReactingFace(figure_[kLips].get(), figure_[kEyeLid].get(), squintLid_);
    startEyeBlink();
}

// Appends count strands in the order of roots, so a strand's list index is also its root's index.
// Returns the last one, or null when count is zero.
vel::Sprite* hairSalon::addStrands(NodeList& list, const vel::Vec2* roots, int count, int z) {
    vel::Sprite* last = nullptr;
    for (int i = 0; i < count; ++i) {
        last = createSprite(this, hairPicture(kStraightHair, 1), roots[i], unsigned(z), 1, 1);
        // The anchor is the point that stays on the root when the strand is turned or scaled.
        last->setAnchorPoint(kStrandAnchor);
        // The tag records which hairstyle the strand shows.
        last->setTag(kStraightHair);
        last->setColor(hairColour(kRegrowthColour));
        list.emplace_back(last);
    }
    return last;
}

void hairSalon::setHair() {
    addStrands(frontHair_, posFrontHair, kFrontStrands, kFrontHairZ);
    addStrands(backHair_, posBackHair, kBackStrands, kBackHairZ);
}

void hairSalon::setHairStyle() {
    constexpr vel::Color3B kArrivalColour{186, 122, 89};
    // Row numbers run through both sides, the front strands first; back strand 0 therefore uses
    // row kFrontStrands.
    auto style = [&](vel::Sprite* strand, int row) {
        strand->setRotation(HairRotation[row]);
        strand->setScale(HairScaleX[row], HairScaleY[row]);
        strand->setOpacity(uint8_t(HairOpacity[row]));
        strand->setTag(HairTag[row]);
        strand->setColor(kArrivalColour);
        // The picture is chosen by the same number that went into the tag, and the two have to
        // stay in step.
        strand->setTexture(hairPicture(HairTag[row], 1));
    };
    for (int i = 0; i < kFrontStrands; ++i) style(frontHair_[std::size_t(i)].get(), i);
    for (int i = 0; i < kBackStrands; ++i) style(backHair_[std::size_t(i)].get(), kFrontStrands + i);
}

// Fills the four pools with sprites made in advance. The sprites are children of the salon, not of
// the batch nodes, so each pool can lie at the depth of its side of the hair.
void hairSalon::buildPools() {
    vel::RefPtr<vel::SpriteBatchNode> bubbles = vel::SpriteBatchNode::create("Bubble.png", 29);
    vel::RefPtr<vel::SpriteBatchNode> drops = vel::SpriteBatchNode::create("waterDrop.png", 29);
    addChild(bubbles);
    addChild(drops);
    bubbleTexture_ = bubbles->getTexture();
    struct Slot {
        // A reference, so that adopt fills the member pool and not a copy.
        AttachmentPool& pool;
        vel::Texture2D* texture;
        int z;
    };
    // Interleaved, as the pools were always built.
    const Slot slots[] = {
        {bubblesFront, bubbles->getTexture(), kFrontHairZ},
        {bubblesBack, bubbles->getTexture(), kBackHairZ},
        {dropsFront, drops->getTexture(), kFrontHairZ},
        {dropsBack, drops->getTexture(), kBackHairZ},
    };
    // Each round gives every pool one sprite, so all four end with kSize.
    for (int i = 0; i < AttachmentPool::kSize; ++i) {
        for (const Slot& slot : slots) {
            vel::RefPtr<vel::Sprite> node = vel::Sprite::createWithTexture(slot.texture);
            addChild(node, slot.z);
            // A drop hangs from its top centre; bubbles keep the default anchor.
            if (slot.pool.kind() == AttachmentKind::Drop) node->setAnchorPoint({0.5f, 1.0f});
            slot.pool.adopt(node.get());
        }
    }
}

// Each part is a child of the one before: moving the base carries everything, and turning the arm
// swings the hood with its steam.
void hairSalon::buildMachine() {
    machine_.base = createSprite(this, "HV_HairTreatment_Use_1.png", {1202, 150}, 0, 1, 1);
    machine_.arm = createSprite(machine_.base, "HV_HairTreatment_Use_2.png", {131.5f, 969.5f}, 0, 1, 1);
    // The pivot lies near the picture's lower left corner, so the arm swings about that end and
    // not about its middle.
    machine_.arm->setAnchorPoint({0.14f, 0.04f});
    vel::Size arm = machine_.arm->getContentSize();
    machine_.hood =
        createSprite(machine_.arm, "HV_HairTreatment_Use_3.png", {arm.width / 2, arm.height / 2}, 0, 1, 1);
    // The hood comes in front of the hair and the figure wherever it is in the tree.
    machine_.hood->setGlobalZOrder(2);
    struct Emitter {
        vel::Vec2 at;
        float rotation;
    };
    // Two jets on the same vertical line of the hood, turned almost opposite ways.
    const Emitter emitters[] = {{{75.55f, 65.49f}, -85}, {{75.55f, 527}, 85}};
    for (std::size_t i = 0; i < 2; ++i) {
        vel::RefPtr<vel::ParticleSystem> steam = vel::ParticleSystem::create("DryerParticle.plist");
        machine_.hood->addChild(steam);
        // Above ordinary nodes, which stay at 0, and below the hood at 2, so the steam passes in
        // front of the hair but behind the hood.
        steam->setGlobalZOrder(1);
        steam->setTotalParticles(50);
        steam->setPosition(emitters[i].at);
        steam->setRotation(emitters[i].rotation);
        // Silent until startTreatment resets it.
        steam->stopSystem();
        machine_.steam[i] = steam.get();
    }
}

void hairSalon::buildParticles() {
    // Every system is stopped as soon as it is added; activateTool restarts the one that its tool
    // needs.
    auto add = [this](const char* plist) {
        vel::RefPtr<vel::ParticleSystem> system = vel::ParticleSystem::create(plist);
        addChild(system, kParticleZ);
        system->stopSystem();
        return system.get();
    };
    showerParticle_ = add("shower_view1_particle.plist");
    showerParticle_->setRotation(-45);
    steamerParticle_ = add("DryerParticle.plist");
    steamerParticle_->setRotation(-90);
    blowerParticle_ = add("DryerParticle.plist");
    // The blower shares the steamer's particle file; the strong pull to the left and the vertical
    // spread set its stream apart.
    blowerParticle_->setGravity({-1000, 0});
    blowerParticle_->setPosVar({0, 100});
    sparkleParticle_ = add("ToolCompletion.plist");
    sparkleParticle_->setScale(0.5f);
    const vel::Color4F white{1, 1, 1, 1};
    // Full variance around white: every sparkle takes its own colour.
    sparkleParticle_->setStartColor(white);
    // A channel of 1 with a variance of 1 can come out anywhere in the visible range.
    sparkleParticle_->setStartColorVar(white);
    sparkleParticle_->setEndColor(white);
    sparkleParticle_->setEndColorVar(white);
    sparkleParticle_->setTotalParticles(150);
}

// Derived from the kind being applied, so the pulse ends by itself when the finger lifts.
DropPulse hairSalon::dropPulse() const {
    if (applying_ == ToolKind::Shower) return DropPulse::Shower;
    if (applying_ == ToolKind::Steamer) return DropPulse::Steamer;
    return DropPulse::None;
}

// --- Face -----------------------------------------------------------------------------

void hairSalon::LipAction(int mode) { face_.LipAction(mode); }
void hairSalon::startEyeBlink() { blink_.startEyeBlink(); }
void hairSalon::startEyeBlinkFromStop() { blink_.startEyeBlinkFromStop(); }
void hairSalon::stopEyeBlink(bool close) { blink_.stopEyeBlink(close); }

// --- Touches --------------------------------------------------------------------------

bool hairSalon::onTouchesBegan(vel::Touch* touch, vel::Event* event) {
    ActivityFrame::onTouchesBegan(touch, event);
    touchPoint_ = touchLocation();
    return true;
}

void hairSalon::onActivityTouch() {
    touchPoint_ = touchLocation();
    // The home or the next button was hit just now: the salon is on its way out.
    if (isLeaving()) return;
    // The chain stops at the first taker, so one touch does one thing: a tap that chooses a tool
    // does not also apply it.
    if (!tapArrow(previousArrow_, -1) && !tapArrow(nextArrow_, +1) && !tapTool()) activateTool();
    // applying_ is cleared at every release, so it says Comb here only if this touch has just
    // started a comb stroke.
    if (applying_ == ToolKind::Comb) grabForComb();
}

bool hairSalon::tapArrow(vel::Sprite* arrow, int step) {
    if (!takesTap(arrow, touchPoint_)) return false;
    TapButton();
    arrow->runAction(vel::Sequence::create({
        vel::ScaleTo::create(kArrowBounce, 0.9f),
        vel::ScaleTo::create(kArrowBounce, 1.0f),
    }));
    // The clamp keeps the page between 0 and 8, which setPanel relies on when it indexes the page
    // table.
    panelPage_ = std::clamp(panelPage_ + step, 0, kPanelPages - 1);
    setPanel();
    return true;
}

bool hairSalon::tapTool() {
    int hit = -1;
    for (int i = 0; i < kPanelTools && hit < 0; ++i) {
        vel::Sprite* tool = panelTools_[std::size_t(i)].get();
        // A tool still growing in is not idle and is passed over. So is the chosen one, which
        // jumps without end, so tapping it again does not choose it twice.
        if (isIdle(tool) && hits(tool, touchPoint_)) hit = i;
    }
    if (hit < 0) return false;
    TapItem();
    float restY = panel_->getPositionY() + kToolRise;
    for (const auto& tool : panelTools_) {
        tool->stopAllActions();
        // The tool chosen before may have been stopped in mid-jump and has to be put back at its
        // resting height.
        tool->setPositionY(restY);
    }
    // The jump has no displacement and lands where it began, so repeating it does not shift the
    // tool.
    panelTools_[std::size_t(hit)]->runAction(
        vel::RepeatForever::create(vel::JumpBy::create(kToolJumpSeconds, {0, 0}, kToolJumpHeight, 1)));
    // The treatment starts at once on the tap; the other tools wait for a stroke on the hair.
    if (hit == kTreatmentTool) {
        startTreatment();
    } else {
        selectedTool_ = hit;
    }
    return true;
}

void hairSalon::startTreatment() {
    // Kept apart from the tool loops because it plays on after the finger lifts, until setPanel or
    // stopLoops ends it. The icon is jumping by then and so not idle, which keeps a second tap
    // from starting another loop over this id.
    steamSoundId_ = playLoop("steam machine.mp3");
    // All the hair hangs straight down under the hood, and none of it is wet.
    for (const NodeList* side : {&frontHair_, &backHair_}) {
        for (const auto& strand : *side) strand->setRotation(kDryHangingRotation);
    }
    machine_.arm->stopAllActions();
    machine_.arm->runAction(vel::RotateTo::create(kArmSeconds, kArmOverHead));
    for (vel::ParticleSystem* steam : machine_.steam) steam->resetSystem();
    // Leaves no tool chosen, so strokes under the hood do nothing.
    selectedTool_ = -1;
}

// Starts the chosen tool for one stroke: face, drops, particles and sound, then applying_, which
// the move handler reads. Without a choice, or with the finger on the panel, nothing starts.
void hairSalon::activateTool() {
    if (selectedTool_ < 0 || hits(panel_, touchPoint_)) return;
    // The first rubbing sound comes at once.
    soundPacer_->stopAllActions();
    const PanelTool& tool = kPanelToolTable[selectedTool_];
    const KindRow& row = kindRow(tool.kind);
    if (row.lipMode != 0) LipAction(row.lipMode);
    if (row.closeEyes) stopEyeBlink(true);
    // Only the first blower blows the drops away.
    if (selectedTool_ == 4) {
        // Counts down because every call takes a drop out of the pool being walked.
        for (int k = dropsFront.count() - 1; k >= 0; --k) removeShowerDropFront(k);
        for (int k = dropsBack.count() - 1; k >= 0; --k) removeShowerDropBack(k);
    }
    switch (row.follower) {
        case Follower::Shower:
            showerParticle_->resetSystem();
            break;
        case Follower::Steamer:
            steamerParticle_->resetSystem();
            break;
        case Follower::Blower:
            blowerParticle_->resetSystem();
            break;
        case Follower::Sparkle:
            // A duration of -1 means no end, so the sparkle runs until the finger lifts.
            sparkleParticle_->setDuration(-1);
            sparkleParticle_->resetSystem();
            break;
        case Follower::None:
        // The towel has nothing to start; its picture comes to the finger with the first move.
        case Follower::Towel:
            break;
    }
    // The id is stored twice so that stopLoops can tell whether SFX still belongs to this salon.
    if (row.loop) SFX = toolLoopId_ = playLoop(row.loop);
    // Worked out anew for each stroke because setPanel clears it: tool 17 gives 17 - 13 = 4.
    if (tool.kind == ToolKind::Colour) hairColorIndex = selectedTool_ - (kFirstColourBottle - 1);
    applying_ = tool.kind;
}

// Collects the strands under the comb together with their rotation at the start of the stroke. The
// lists are emptied on release, so each stroke starts afresh.
void hairSalon::grabForComb() {
    auto grab = [this](const NodeList& strands, std::vector<Grab>& into) {
        for (int i = 0; i < int(strands.size()); ++i) {
            const vel::Sprite& strand = *strands[std::size_t(i)];
            // A rough test on the bounding box, which for a turned strand is larger than the
            // strand; the test in its own space below settles it.
            if (!circleMeetsRect(touchPoint_, kCombReach, strand.getBoundingBox())) continue;
            if (strand.getScaleY() < kCombShortest) continue;
            // In the strand's own space its rotation and scale drop out. For a picture 60 wide the
            // centre line is at 30, and x has to lie strictly between 10 and 50.
            vel::Vec2 local = strand.getParentToNodeTransform().apply(touchPoint_);
            if (std::abs(local.x - strand.getContentSize().width / 2) < kCombCentreLine)
                into.push_back({i, strand.getRotation()});
        }
    };
    grab(frontHair_, combGrabFront_);
    grab(backHair_, combGrabBack_);
}

void hairSalon::onTouchesMoved(vel::Touch* touch, vel::Event* event) {
    ActivityFrame::onTouchesMoved(touch, event);
    touchPoint_ = touchLocation();
    // The eyes follow the finger even when no tool is in use.
    eyes().follow(convertToWorldSpace(touchPoint_), kEyeFollow);
    if (applying_ == ToolKind::None) return;
    const KindRow& row = kindRow(applying_);
    switch (row.follower) {
        case Follower::Shower:
            showerParticle_->setPosition(touchPoint_);
            break;
        case Follower::Towel:
            towelPicture_->setPosition(touchPoint_);
            break;
        case Follower::Steamer:
            steamerParticle_->setPosition(touchPoint_);
            break;
        case Follower::Blower:
            blowerParticle_->setPosition(touchPoint_);
            break;
        case Follower::Sparkle:
            sparkleParticle_->setPosition(touchPoint_);
            break;
        case Follower::None:
            break;
    }
    if (row.rub) paceRubbing(row.rub, row.pace);
    if (applying_ == ToolKind::Shampoo) spawnLooseBubble();
}

void hairSalon::paceRubbing(const char* sound, float pace) {
    if (!isIdle(soundPacer_)) return;
    soundPacer_->runAction(vel::DelayTime::create(pace));
    playSFX(sound);
}

// Leaves one bubble at the finger for each move event; it belongs to no pool and removes itself.
void hairSalon::spawnLooseBubble() {
    vel::RefPtr<vel::Sprite> bubble = vel::Sprite::createWithTexture(bubbleTexture_);
    addChild(bubble, kLooseBubbleZ);
    bubble->setPosition(touchPoint_);
    bubble->setScale(0.3f + 0.2f * float(vel::randomFraction()));
    // Between one and two seconds, drawn anew for each bubble.
    float life = 1 + randomUnit();
    std::vector<vel::RefPtr<vel::FiniteTimeAction>> drift;
    // The shares add up to 1, so the drift lasts exactly as long as the shrinking: a life of 1.5 s
    // gives legs of 0.6, 0.45, 0.3 and 0.15 s.
    for (float share : {0.4f, 0.3f, 0.2f, 0.1f}) {
        float qx = randomUnit();
        float qy = randomUnit();
        // Each leg goes up to 50 units either way on each axis.
        drift.push_back(vel::MoveBy::create(share * life, {100 * qx - 50, 100 * qy - 50}));
    }
    bubble->runAction(vel::Sequence::create({
        vel::Spawn::create({
            vel::ScaleTo::create(life, 0),
            vel::Sequence::create(std::move(drift)),
        }),
        vel::RemoveSelf::create(),
    }));
}

// Undoes what the stroke started but leaves selectedTool_ alone, so the next touch on the hair
// uses the same tool again.
void hairSalon::onTouchesEnded(vel::Touch* touch, vel::Event* event) {
    ActivityFrame::onTouchesEnded(touch, event);
    touchPoint_ = touchLocation();
    eyes().home();
    playSFX("");
    // Only some kinds close the eyes; otherwise the blinking was never stopped and needs no
    // restart.
    if (blink_.eyesClosed()) startEyeBlinkFromStop();
    LipAction(-1);
    for (vel::ParticleSystem* system : {showerParticle_, steamerParticle_, blowerParticle_, sparkleParticle_})
        system->stopSystem();
    // Moved away whichever tool was in use; for the others it is already there.
    towelPicture_->setPosition(kParked);
    applying_ = ToolKind::None;
    combGrabFront_.clear();
    combGrabBack_.clear();
}

// Whichever way the salon leaves, no loop of its own may play on in the next scene.
void hairSalon::onLeave() { stopLoops(); }

// Can be called more than once: the ids are zeroed, so a later call no longer refers to the old
// sounds.
void hairSalon::stopLoops() {
    vel::AudioEngine* audio = vel::AudioEngine::getInstance();
    audio->stopEffect(steamSoundId_);
    audio->stopEffect(toolLoopId_);
    steamSoundId_ = 0;
    // Called again when the layer is cleaned up, by then SFX may be the next scene's.
    if (SFX == toolLoopId_) SFX = 0;
    // Cleared only after the comparison with SFX, which needs the old id.
    toolLoopId_ = 0;
}

}  // namespace game
