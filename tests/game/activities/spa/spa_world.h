// What the spa tests start from: the game world with the spa open and taking input, and a
// finger that carries tools to places on the face.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/runtime/director.h"
#include "engine/runtime/input_queue.h"
#include "game/activities/spa/spa_view.h"
#include "tests/game/app/game_world.h"

namespace spatest {

using game::SpaView;
using game::spa::Part;

inline vel::Vec2 centreOf(const vel::Node* n) {
    vel::Rect box = n->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

class SpaTest : public ::testing::Test {
protected:
    explicit SpaTest(vel::Size window = {768, 1024}) : w(window) {}

    SpaView* open() {
        w.h.run(SpaView::createScene().get());
        w.h.advance(2.1);
        spa = w.layer<SpaView>();
        return spa;
    }
    vel::Sprite* tool(int i) const { return spa->panelTools()[std::size_t(i)].get(); }
    vel::Sprite* icon(int i) const { return spa->panelIcons()[std::size_t(i)].get(); }
    vel::Sprite* part(Part p, int i = 0) const { return spa->part(p, i); }

    // The right arrow until the step shows, each time waiting out the step's busy second.
    void toStep(int step) {
        while (spa->panelStep() < step) {
            w.h.tap(centreOf(spa->rightArrow()));
            w.h.advance(1.05);
        }
    }
    // Finger down on a panel tool.
    void pick(int i) {
        finger = centreOf(tool(i));
        w.h.press(finger);
    }
    // Moves the finger so the carried tool stands at `held`, a move every `step` units.
    void carryTo(vel::Vec2 held, float step = 12) {
        vel::Vec2 to = held - game::spa::kLift;
        const int moves = std::max(1, int(std::ceil(finger.distance(to) / step)));
        const vel::Vec2 from = finger;
        for (int i = 1; i <= moves; ++i) w.h.move(from + (to - from) * (float(i) / float(moves)));
        finger = to;
    }
    // The carried tool over every check point.
    void coverAll(float step = 12) {
        for (vel::Vec2 at : game::spa::kCheckPointsAt) {
            if (spa->selectedTool() == SpaView::kNoTool) return;
            carryTo(at, step);
        }
    }
    // Holds the shower so its drops land on each check point not yet wet, until it is done.
    void showerAll() {
        const vel::Vec2 aim{178, 116};  // from the shower head to where its drops land
        for (int round = 0; round < 8 && spa->selectedTool() != SpaView::kNoTool; ++round) {
            for (std::size_t i = 0; i < game::spa::kCheckPointsAt.size(); ++i) {
                if (spa->selectedTool() == SpaView::kNoTool) return;
                if (spa->checkState()[i] == SpaView::kWet) continue;
                carryTo(game::spa::kCheckPointsAt[i] + aim, 40);
                w.h.advance(0.5);
            }
            carryTo(finger + game::spa::kLift + vel::Vec2{3, 0});  // completion is tested on moves
        }
    }
    void lift() { w.h.release(finger); }
    // A second finger, as the window would send it.
    void otherFinger(vel::InputEvent::Kind kind, vel::Vec2 p) {
        vel::Director::getInstance()->getInputQueue().pushTouch(kind, 9999, p,
                                                                vel::InputEvent::Space::Design);
        w.h.advanceFrames(1);
    }
    bool isLooping(const std::string& file) const {
        for (const vel::AudioCall& c : w.h.audio().callsOf(vel::AudioCall::Op::PlayEffect)) {
            if (c.file == file && c.loop && w.h.audio().isEffectPlaying(c.id)) return true;
        }
        return false;
    }
    int played(const std::string& file) const { return w.effectsPlayed(file); }

    apptest::GameWorld w;
    SpaView* spa = nullptr;
    vel::Vec2 finger;
};

}  // namespace spatest
