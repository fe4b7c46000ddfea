// Activity 1: the hair salon. The bride's hair is drawn as strands (hair_strands.h) that 29
// panel tools wash, dry, cut, grow, comb, blow, curl and colour while a finger is down; the
// per-frame effect of each tool is in hair_tools.cpp. There is no done check: the next button
// shows from the start.
#pragma once

#include <array>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/scene/layer.h"
#include "game/activities/hair_salon/hair_panel.h"
#include "game/activities/hair_salon/hair_strands.h"
#include "game/bride/bride.h"
#include "game/kit/activity_frame.h"

namespace game {

class hairSalon final : public ActivityFrame {
public:
    static vel::RefPtr<vel::Scene> createScene();
    hairSalon();
    ~hairSalon() override;

    static constexpr int kFigureParts = 10;
    static constexpr int kLeftEye = 2, kRightEye = 3, kBlinkLayer = 6, kEyeLid = 8, kLips = 9;
    // A comb stroke takes the strands under the finger with their rotation at that moment.
    struct Grab {
        int strand;
        float rotation;
    };

    // --- Strands --------------------------------------------------------------------
    void setHair();
    void setHairStyle();
    static std::string getHairName(int tag) { return game::getHairName(tag); }
    vel::Color3B getHairColor() const { return hairColour(hairColorIndex); }
    void addShmpooBubbleFront(vel::Vec2 at, int strand) { bubblesFront.add(at, strand); }
    void addShmpooBubbleBack(vel::Vec2 at, int strand) { bubblesBack.add(at, strand); }
    void addShowerDropFront(vel::Vec2 at, int strand) { dropsFront.add(at, strand, dropPulse()); }
    void addShowerDropBack(vel::Vec2 at, int strand) { dropsBack.add(at, strand, dropPulse()); }
    void removeShmpooBubbleFront(int k) { bubblesFront.remove(k); }
    void removeShmpooBubbleBack(int k) { bubblesBack.remove(k); }
    void removeShowerDropFront(int k) { dropsFront.remove(k); }
    void removeShowerDropBack(int k) { dropsBack.remove(k); }

    // --- Scene ----------------------------------------------------------------------
    void createCharacter();
    void createPanel();
    void setPanel();
    void LipAction(int mode);
    void startEyeBlink();
    void startEyeBlinkFromStop();
    void stopEyeBlink(bool close);

    bool onTouchesBegan(vel::Touch* touch, vel::Event* event) override;
    void onTouchesMoved(vel::Touch* touch, vel::Event* event) override;
    void onTouchesEnded(vel::Touch* touch, vel::Event* event) override;
    // The frame update: the tool being applied works on the strands at the finger.
    void update(float dt) override;

    // --- What tests and benchmarks look at -----------------------------------------
    const NodeList& frontHair() const { return frontHair_; }
    const NodeList& backHair() const { return backHair_; }
    const NodeList& panelTools() const { return panelTools_; }
    const NodeList& figureParts() const { return figure_; }
    vel::Sprite* panel() const { return panel_; }
    vel::Sprite* previousArrow() const { return previousArrow_; }
    vel::Sprite* nextArrow() const { return nextArrow_; }
    vel::Sprite* towelPicture() const { return towelPicture_; }
    vel::Sprite* machineBase() const { return machine_.base; }
    vel::Sprite* machineArm() const { return machine_.arm; }
    vel::Sprite* machineHood() const { return machine_.hood; }
    vel::ParticleSystem* hoodSteam(int i) const { return machine_.steam[std::size_t(i)]; }
    vel::ParticleSystem* showerParticle() const { return showerParticle_; }
    vel::ParticleSystem* steamerParticle() const { return steamerParticle_; }
    vel::ParticleSystem* blowerParticle() const { return blowerParticle_; }
    vel::ParticleSystem* sparkleParticle() const { return sparkleParticle_; }
    vel::Layer* figureLayer() const { return figureLayer_; }
    vel::Sprite* squintLid() const { return squintLid_; }
    int panelPage() const { return panelPage_; }
    int selectedTool() const { return selectedTool_; }
    ToolKind applying() const { return applying_; }
    unsigned steamSoundId() const { return steamSoundId_; }
    bool eyesClosed() const { return blink_.eyesClosed(); }
    vel::Vec2 touchPoint() const { return touchPoint_; }
    const std::vector<Grab>& combGrabFront() const { return combGrabFront_; }
    const std::vector<Grab>& combGrabBack() const { return combGrabBack_; }
    // Benchmarks and tests drive the frame update without a finger: the state a touch that
    // began at `at` with that kind leaves (the comb takes its strands).
    void applyForTest(ToolKind kind, vel::Vec2 at) {
        applying_ = kind;
        touchPoint_ = at;
        combGrabFront_.clear();
        combGrabBack_.clear();
        if (kind == ToolKind::Comb) grabForComb();
    }

    AttachmentPool bubblesFront{AttachmentKind::Bubble};
    AttachmentPool bubblesBack{AttachmentKind::Bubble};
    AttachmentPool dropsFront{AttachmentKind::Drop};
    AttachmentPool dropsBack{AttachmentKind::Drop};
    int hairColorIndex = 0;

protected:
    void buildContent() override;
    void startState() override;
    void onActivityTouch() override;
    void onLeave() override;

private:
    struct Machine {
        vel::Sprite* base = nullptr;
        vel::Sprite* arm = nullptr;
        vel::Sprite* hood = nullptr;
        std::array<vel::ParticleSystem*, 2> steam{};
    };
    // One side of the hair: its strands, their pools, the comb's grabs and the flutters.
    struct Side {
        const NodeList& strands;
        AttachmentPool& bubbles;
        AttachmentPool& drops;
        const std::vector<Grab>& grabs;
        std::vector<vel::RefPtr<vel::Action>>& flutter;
    };

    void buildPools();
    void buildMachine();
    void buildParticles();
    vel::Sprite* addStrands(NodeList& list, const vel::Vec2* roots, int count, int z);
    DropPulse dropPulse() const;

    // Touch began, after the frame's gate and buttons.
    bool tapArrow(vel::Sprite* arrow, int step);
    bool tapTool();
    void startTreatment();
    void activateTool();
    void grabForComb();
    void spawnLooseBubble();
    void paceRubbing(const char* sound, float pace);
    void stopLoops();

    // The frame update, one branch per tool kind (hair_tools.cpp).
    Side front() { return {frontHair_, bubblesFront, dropsFront, combGrabFront_, flutterFront_}; }
    Side back() { return {backHair_, bubblesBack, dropsBack, combGrabBack_, flutterBack_}; }
    void applyTo(const Side& side);
    void sweepAttachments(AttachmentPool& pool, const NodeList& strands, float radius);
    void shampooUpdate(Side side);
    void showerUpdate(Side side);
    void combUpdate(const std::vector<Grab>& grabs, const NodeList& strands);
    void blowerUpdate(const NodeList& strands, std::vector<vel::RefPtr<vel::Action>>& flutter);
    void growerUpdate(const NodeList& strands);
    void cutUpdate(const NodeList& strands, ToolKind kind);
    void textureUpdate(const NodeList& strands, ToolKind kind);
    void colourUpdate(const NodeList& strands);
    void steamerUpdate(Side side);
    void dropCutPiece(const vel::Sprite& strand, float from, float to);
    vel::Action* flutterFor(vel::Sprite* strand, vel::RefPtr<vel::Action>& slot);

    vel::Vec2 touchPoint_;
    vel::Layer* figureLayer_ = nullptr;
    NodeList figure_;
    vel::Vec2 eyeHomeLeft_, eyeHomeRight_;
    EyePair eyes() const {
        return {figure_[kLeftEye].get(), figure_[kRightEye].get(), eyeHomeLeft_, eyeHomeRight_};
    }
    vel::Sprite* squintLid_ = nullptr;
    EyeBlink blink_;
    ReactingFace face_;

    NodeList frontHair_, backHair_;
    vel::Texture2D* bubbleTexture_ = nullptr;

    vel::Sprite* panel_ = nullptr;
    vel::Sprite* previousArrow_ = nullptr;
    vel::Sprite* nextArrow_ = nullptr;
    NodeList panelTools_;
    int panelPage_ = 0;
    int selectedTool_ = -1;
    ToolKind applying_ = ToolKind::None;
    std::vector<Grab> combGrabFront_, combGrabBack_;

    vel::Node* soundPacer_ = nullptr;
    vel::ParticleSystem* showerParticle_ = nullptr;
    vel::ParticleSystem* steamerParticle_ = nullptr;
    vel::ParticleSystem* blowerParticle_ = nullptr;
    vel::ParticleSystem* sparkleParticle_ = nullptr;
    vel::Sprite* towelPicture_ = nullptr;
    Machine machine_;
    unsigned steamSoundId_ = 0;
    // The tool loop this salon started (its id also sits in SFX while it plays).
    unsigned toolLoopId_ = 0;
    // One flutter animation per strand, made on first use and run again while blowing.
    std::vector<vel::RefPtr<vel::Action>> flutterFront_, flutterBack_;
};

}  // namespace game
