#include "game/kit/play_path.h"

namespace game {

bool doStep(PlayDriver& d, const PlayStep& step, std::string& why) {
    using Do = PlayStep::Do;
    switch (step.act) {
        case Do::Nothing:
            return true;
        case Do::Tap:
            d.tap(step.at);
            return true;
        case Do::TapPicture:
        case Do::TapRightmost:
            if (step.picture && d.tapPicture(step.picture, step.act == Do::TapRightmost)) return true;
            why = std::string("no picture \"") + (step.picture ? step.picture : "") + "\" to tap";
            return false;
        case Do::Drag:
            if (step.points.size() < 2) {
                why = "a drag needs two points";
                return false;
            }
            d.drag(step.points, step.seconds);
            return true;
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
