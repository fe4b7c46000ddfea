/*
 * Plays scripted steps through the driver in three layers: doStep performs the action alone,
 * playStep adds the wait for the scene, the settle time and the shot, and playPath runs the steps
 * in order and stops at the first that fails. The reason for a failure is left in why, which is
 * not written on success.
 */
#include "game/kit/play_path.h"

#include <vector>

namespace game {
namespace {

// Points in a path are the scene layer's own, as in the scene's tables; a narrow screen
// squeezes that layer, so the finger goes where the layer shows the point.
vel::Vec2 onScreen(const PlayDriver& d, vel::Vec2 at) {
    // The scene's first child is taken as its layer. With no running scene, or an empty one, the
    // point is used unchanged.
    vel::Scene* scene = d.runningScene();
    if (!scene || scene->getChildren().empty()) return at;
    return scene->getChildren().front()->convertToWorldSpace(at);
}

}  // namespace

bool doStep(PlayDriver& d, const PlayStep& step, std::string& why) {
    using Do = PlayStep::Do;
    switch (step.act) {
        case Do::Nothing:
            return true;
        case Do::Tap:
            d.tap(onScreen(d, step.at));
            return true;
        case Do::TapPicture:
        case Do::TapRightmost:
            // A null name is tested before the driver sees it, and the message shows it as empty
            // quotes, since a std::string cannot be built from null.
            if (step.picture && d.tapPicture(step.picture, step.act == Do::TapRightmost)) return true;
            why = std::string("no picture \"") + (step.picture ? step.picture : "") + "\" to tap";
            return false;
        case Do::Drag: {
            if (step.points.size() < 2) {
                why = "a drag needs two points";
                return false;
            }
            std::vector<vel::Vec2> points;
            points.reserve(step.points.size());
            for (vel::Vec2 p : step.points) points.push_back(onScreen(d, p));
            d.drag(points, step.seconds);
            return true;
        }
        case Do::Back:
            d.back();
            return true;
        case Do::Run:
            if (step.run && step.run(d)) return true;
            why = "a scripted step could not be played";
            return false;
    }
    return false;
}

bool playStep(PlayDriver& d, const PlayStep& step, std::string& why) {
    if (!doStep(d, step, why)) return false;
    // The settle time starts only once the named scene runs. A step without a scene goes straight
    // on to it.
    if (step.scene && !d.waitForScene(step.scene, kStepTimeout)) {
        why = std::string(step.scene) + " did not come up";
        return false;
    }
    d.wait(step.settle);
    if (step.shot && !d.shot(step.shot)) {
        why = std::string("cannot keep the shot ") + step.shot;
        return false;
    }
    return true;
}

bool playPath(PlayDriver& d, PlayPath path, std::string& why) {
    for (const PlayStep& step : path) {
        if (!playStep(d, step, why)) return false;
    }
    return true;
}

}  // namespace game
