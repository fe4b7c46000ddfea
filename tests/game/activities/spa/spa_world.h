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
    // A mask step through: mask, shower, towel.
    void maskStep(int mask) {
        coverWith(mask);
        showerWith(mask + 1);
        coverWith(mask + 2);
    }
    // Puts the tool's point `own` (in its picture, from the lower-left corner) on each target.
    void touchEach(int t, const game::NodeList& targets, vel::Vec2 own) {
        pick(t);
        const vel::Size size = spa->carriedTool()->getContentSize();
        const vel::Vec2 offset = own - vel::Vec2{size.width / 2, size.height / 2};
        for (const auto& target : targets) {
            if (spa->selectedTool() == SpaView::kNoTool) break;
            if (target->getOpacity() != 255) continue;
            carryTo(target->getPosition() - offset, 1000);
            w.h.advance(0.65);  // the tool's shake or pluck
        }
        lift();
        w.h.advance(0.6);
    }
    // Both pieces of a pair (8 and 9, or 10 and 11) onto the eyes.
    void pairOn(int first, Part layer) {
        for (int i : {0, 1}) {
            pick(first + i);
            carryTo(part(layer, i)->getPosition() + vel::Vec2{0, 100});
            carryTo(part(layer, i)->getPosition(), 1000);
            lift();
            w.h.advance(0.6);
        }
    }
    // A covering tool over the face until it is done.
    void coverWith(int t) {
        pick(t);
        coverAll();
        lift();
        w.h.advance(0.6);
    }
    // A shower over the face until it is done.
    void showerWith(int t) {
        pick(t);
        showerAll();
        lift();
        w.h.advance(0.6);
    }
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
