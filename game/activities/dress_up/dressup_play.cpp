#include "game/activities/dress_up/dressup_play.h"

#include <algorithm>

#include "game/activities/dress_up/dressup_view.h"
#include "game/kit/screen.h"

namespace game {
namespace {

using Do = PlayStep::Do;

constexpr const char* kScene = "DressupView";

// The next-page arrow sits below the panel; in landscape its centre is under the screen's
// bottom edge, so the finger goes to the middle of the part that shows.
bool nextPage(PlayDriver& d) {
    vel::Scene* scene = d.runningScene();
    auto* v = scene && !scene->getChildren().empty()
                  ? dynamic_cast<DressupView*>(scene->getChildren().front().get())
                  : nullptr;
    vel::Sprite* arrow = v ? v->panel().nextArrow() : nullptr;
    if (!arrow || !arrow->getParent()) return false;
    vel::Rect box = arrow->getBoundingBox();
    vel::Vec2 lo = arrow->getParent()->convertToWorldSpace({box.getMinX(), box.getMinY()});
    vel::Vec2 hi = arrow->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
    vel::Size area = designArea();
    float x0 = std::max(lo.x, 0.0f), x1 = std::min(hi.x, area.width);
    float y0 = std::max(lo.y, 0.0f), y1 = std::min(hi.y, area.height);
    if (x0 >= x1 || y0 >= y1) return false;
    d.tap({(x0 + x1) / 2, (y0 + y1) / 2});
    return true;
}

constexpr PlayStep use(const char* thumbnail) {
    return {.act = Do::TapPicture, .picture = thumbnail, .scene = kScene, .settle = 0.5};
}
// A locked thumbnail pushes the video screen; it is free 0.1 s after the scene is back.
constexpr PlayStep unlock(const char* thumbnail) {
    return {.act = Do::TapPicture, .picture = thumbnail, .scene = "LoadingVideo", .settle = 1.0};
}
constexpr PlayStep back{.scene = kScene, .settle = 0.5};

constexpr PlayStep kDressup[] = {
    use("DV_MainThumb_1.png"),
    use("DV_MainThumb_1.png"),
    use("DV_MainThumb_2.png"),
    use("DV_MainThumb_3.png"),
    {.act = Do::Run, .run = &nextPage, .scene = kScene, .settle = 1.1},
    unlock("DV_MainThumb_4.png"),
    back,
    use("DV_MainThumb_4.png"),
    unlock("DV_MainThumb_5.png"),
    back,
    use("DV_MainThumb_5.png"),
    unlock("DV_MainThumb_6.png"),
    back,
    use("DV_MainThumb_6.png"),
    // A tap beside the panel slides it away; the celebration comes 2.4 s after the last tap.
    {.act = Do::Tap, .at = {600, 500}, .scene = kScene, .settle = 2.5, .shot = "DressupView_dressed"},
    {.act = Do::TapPicture,
     .picture = "setting_Back.png",
     .scene = "WeddingView",
     .settle = 2.2,
     .shot = "WeddingView_next"},
};

}  // namespace

PlayPath dressupPlay() { return kDressup; }

}  // namespace game
