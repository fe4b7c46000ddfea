// Activity 2: the spa. The bride's face is cleaned and treated with seventeen tools offered
// on a bottom panel in six steps; each tool is picked from the panel, carried over the face
// and flies back when the finger lifts or its work is done. Done when all seventeen are.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/scene/sprite_batch_node.h"
#include "game/activities/spa/paint_surface.h"
#include "game/activities/spa/spa_layout.h"
#include "game/bride/bride.h"
#include "game/kit/activity_frame.h"

namespace game {

class SpaView final : public ActivityFrame {
public:
    // Check point states.
    static constexpr int kDry = 1, kCovered = 2, kWet = 3;
    // Splashes a check point takes to be wet, counted in its tag from 1.
    static constexpr int kWetTag = 4;
    static constexpr int kNoTool = -1;

    static vel::RefPtr<vel::Scene> createScene();
    // What its build shows of the player's choices (the bride's look), appended to into.
    static void choicePictures(std::vector<std::string>& into);
    SpaView();
    ~SpaView() override;

    void createCharacter();
    void createPanel();
    // Resets the scene for panelStep: unfinished work of the step is thrown away, the
    // done flags are kept.
    void setPanel();

    // The paint surface: snapshot of the face; erasing along the touch's last move; one
    // shower splash, counted on the check points near it.
    void reSetDraw();
    void drawTexture(vel::Touch* touch, vel::Vec2 offset, vel::Vec2 scale);
    void WaterDraw(vel::Vec2 point);

    void startEyeBlink() { blink_.startEyeBlink(); }
    void stopEyeBlink(bool close) { blink_.stopEyeBlink(close); }
    void startEyeBlinkFromStop() { blink_.startEyeBlinkFromStop(); }
    bool eyesClosed() const { return blink_.eyesClosed(); }

    bool onTouchesBegan(vel::Touch* touch, vel::Event* event) override;
    void onTouchesMoved(vel::Touch* touch, vel::Event* event) override;
    void onTouchesEnded(vel::Touch* touch, vel::Event* event) override;
    void update(float dt) override;

    // --- What the scene shows, for tests and tours --------------------------------------
    vel::Sprite* part(spa::Part part, int index = 0) const;
    const NodeList& hairs() const { return hairs_; }
    const NodeList& pimples() const { return pimples_; }
    const NodeList& checkPoints() const { return checkPoints_; }
    const std::array<int, spa::kCheckPoints>& checkState() const { return checkState_; }
    const NodeList& panelTools() const { return panelTools_; }
    const NodeList& panelIcons() const { return panelIcons_; }
    vel::Sprite* leftArrow() const { return leftArrow_; }
    vel::Sprite* rightArrow() const { return rightArrow_; }
    vel::Sprite* carriedTool() const { return heldTool_; }
    vel::ParticleSystem* steamParticle() const { return steamParticle_; }
    const PaintSurface& paintSurface() const { return paintSurface_; }
    int panelStep() const { return panelStep_; }
    int selectedTool() const { return selectedTool_; }
    int dropsInFlight() const { return liveDrops_; }
    bool isBusy() const;

protected:
    void buildContent() override;
    void startState() override;
    void onActivityTouch() override;
    void onLeave() override;

private:
    struct Drop {
        vel::Sprite* sprite = nullptr;
        vel::Vec2 start, jump;
        float height = 0, flight = 0, t = 0, scaleAtLanding = 0, splashScale = 0;
        bool live = false, splashed = false;
    };
    // How each kind of tool acts.
    enum class Kind : uint8_t { Mask, Shower, Towel, PimpleRemover, Plucker, Patch, Cucumber, Steamer, Glow };
    struct ToolRule;
    static const ToolRule& rule(int tool);

    // --- Panel and carrying (spa_view.cpp) -------------------------------------------------
    void createCheckPoints();
    void tapArrow(vel::Sprite* arrow, int direction);
    void pickUp(int tool);
    void iconHint(int icon);
    void makeBusy(float seconds);
    // The tool flies back to its panel place, then `done` runs, then it is parked.
    void returnTool(std::function<void()> done);
    void putBack();
    bool cucumberOn() const;
    void resetCheckPoints();
    void popIn(vel::Node* item);
    void startLoop(const char* sound);
    void stopLoop();

    // --- Tools (spa_tools.cpp) ----------------------------------------------------------
    void toolPickedUp(int tool);
    void toolDragged(int tool, vel::Touch* touch);
    void rubSound(const ToolRule& r);
    // Covers the check points near the carried tool; true once all are covered.
    bool cover(float radius);
    bool allCheckPoints(int state) const;
    vel::Vec2 carriedPoint(vel::Vec2 own) const;
    void finishMask(int step);
    void dragShower(int step);
    void dragTowel(int step);
    void dragPimpleRemover();
    void dragPlucker();
    void dragPair(int tool, spa::Part layer, float radius, const char* sound);
    void pairOn(int tool);
    void dragSteamer();
    void dragGlow(vel::Touch* touch);
    void dropDone(std::initializer_list<int> flags);

    // --- Shower drops (spa_tools.cpp) ---------------------------------------------------
    void fillDropPool();
    void emitDrop();
    void stepDrop(Drop& drop, float dt);
    void releaseDrop(Drop& drop);
    void clearDrops();

    Figure figure_;  // by row of the figure table
    EyeBlink blink_;
    NodeList hairs_, pimples_, checkPoints_, panelTools_, panelIcons_;
    std::array<int, spa::kCheckPoints> checkState_{};
    PaintSurface paintSurface_;
    vel::SpriteBatchNode* dropBatch_ = nullptr;
    std::vector<Drop> drops_;
    int liveDrops_ = 0;
    vel::Sprite* bottomPanel_ = nullptr;
    vel::Sprite* leftArrow_ = nullptr;
    vel::Sprite* rightArrow_ = nullptr;
    vel::Sprite* heldTool_ = nullptr;
    vel::ParticleSystem* steamParticle_ = nullptr;
    int panelStep_ = 1;
    int selectedTool_ = kNoTool;
    // The finger that carries the tool; other fingers reach the top bar only.
    int carryingTouch_ = -1;
    int beganTouch_ = -1;
    bool showering_ = false;
    // The looping shower or steam sound, stopped whenever the scene is left.
    unsigned loop_ = 0;
};

}  // namespace game
