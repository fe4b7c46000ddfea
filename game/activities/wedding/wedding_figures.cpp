#include "game/activities/wedding/wedding_figures.h"

#include <span>

#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "game/kit/scene_helpers.h"

namespace game {
namespace {

struct Part {
    const char* picture;
    vel::Vec2 at;
    int z;
};

const Part kPriestBody{"WV_Priest_Body.png", {-636, 568}, 0};
const Part kPriestParts[] = {
    {kPriestLipsClosed, {170, 770.5f}, 0},
    {"WV_Priest_EyeWhite.png", {168, 807.5f}, -1},
    {"WV_Priest_EyeBall.png", {168, 802.5f}, -1},
};

const Part kGroomBody{"WV_Boy_Body.png", {-872, 513}, 0};
const Part kGroomParts[] = {
    {kGroomHandFree, {118.5f, 617}, 0},
    {kGroomLipsClosed, {195.5f, 840}, 0},
    {"WV_Boy_EyewhitePart.png", {192.5f, 884}, -1},
    {"WV_Boy_EyeBall.png", {193.5f, 885}, -1},
};

vel::Sprite* place(vel::Node* parent, const Part& part) {
    return createSprite(parent, part.picture, part.at, unsigned(part.z), 1, 1);
}

// 2 to 4 s, drawn once per wait when the figure is built.
float glanceWait() { return float(2.0 + 2.0 * vel::randomFraction()); }

vel::RefPtr<vel::FiniteTimeAction> by(float seconds, vel::Vec2 delta) {
    return vel::MoveBy::create(seconds, delta);
}

// The priest looks down twice, the second time round the congregation too.
void glancePriest(vel::Sprite* eyes) {
    vel::Vec2 home = eyes->getPosition();
    eyes->runAction(vel::RepeatForever::create(vel::Sequence::create({
                                                                         vel::DelayTime::create(glanceWait()),
                                                                         by(0.5f, {0, 2}),
                                                                         vel::MoveTo::create(0.3f, home),
                                                                         vel::DelayTime::create(glanceWait()),
                                                                         by(0.5f, {0, 2}),
                                                                         by(0.5f, {-2, 0}),
                                                                         by(1.0f, {4, 0}),
                                                                         by(0.5f, {-2, 0}),
                                                                         vel::MoveTo::create(0.3f, home),
                                                                         vel::DelayTime::create(glanceWait()),
                                                                     })
                                                   .get())
                        .get());
}

// The couple glance left, then right.
void glanceSideways(vel::Sprite* eyes) {
    vel::Vec2 home = eyes->getPosition();
    eyes->runAction(vel::RepeatForever::create(vel::Sequence::create({
                                                                         vel::DelayTime::create(glanceWait()),
                                                                         by(0.5f, {-2, 0}),
                                                                         vel::MoveTo::create(0.3f, home),
                                                                         vel::DelayTime::create(glanceWait()),
                                                                         by(0.5f, {2, 0}),
                                                                         vel::MoveTo::create(0.3f, home),
                                                                     })
                                                   .get())
                        .get());
}

}  // namespace

PriestFigure createPriest(vel::Node* layer) {
    PriestFigure f;
    f.body = place(layer, kPriestBody);
    f.lips = place(f.body, kPriestParts[0]);
    f.eyeWhite = place(f.body, kPriestParts[1]);
    f.eyeBall = place(f.body, kPriestParts[2]);
    glancePriest(f.eyeBall);
    return f;
}

GroomFigure createBoy(vel::Node* layer) {
    GroomFigure f;
    f.body = place(layer, kGroomBody);
    f.hand = place(f.body, kGroomParts[0]);
    f.lips = place(f.body, kGroomParts[1]);
    f.eyeWhite = place(f.body, kGroomParts[2]);
    f.eyeBall = place(f.body, kGroomParts[3]);
    glanceSideways(f.eyeBall);
    return f;
}

int ceremonyLipCycles(float seconds) { return int(double(seconds) / 0.1 * 0.5); }

void ceremonyTwoPictureLips(vel::Sprite* lips, const char* closed, const char* open, float seconds) {
    lips->stopAllActions();
    lips->setTexture(closed);
    int n = ceremonyLipCycles(seconds);
    if (n <= 0) return;
    lips->runAction(vel::Repeat::create(vel::Animate::create({open, closed}, 0.1f).get(), unsigned(n)).get());
}

void ceremonyMouthPulses(vel::Sprite* overlay, int cycles) {
    overlay->stopAllActions();
    overlay->setOpacity(0);
    if (cycles <= 0) return;
    overlay->runAction(
        vel::Repeat::create(
            vel::Sequence::create({vel::FadeIn::create(0.1f), vel::FadeOut::create(0.1f)}).get(),
            unsigned(cycles))
            .get());
}

BrideFigure createGirl(vel::Node* layer) {
    BrideFigure f;
    f.body = createSprite(layer, "WV_Girl_Body.png", {1514, 701}, 0, 1, 1);
    f.hand = createSprite(f.body, kBrideHandFree, {155.5f, 211}, unsigned(-1), 1, 1);
    f.mouth = createSprite(f.body, "WV_Girl_Lips1.png", {164.5f, 318}, 2, 1, 1);
    f.mouth->setOpacity(0);
    f.eyes = createSprite(f.body, "WV_Girl_MV_4_0.png", {166.5f, 357}, unsigned(-1), 1, 1);
    glanceSideways(f.eyes);
    return f;
}

}  // namespace game
