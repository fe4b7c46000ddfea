#include "game/activities/dress_up/dressup_play.h"

namespace game {
namespace {

using Do = PlayStep::Do;

constexpr const char* kScene = "DressupView";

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
    // Both page arrows sit on the panel's axis; the next one is at the bottom (portrait).
    {.act = Do::Tap, .at = {82.5f, 112}, .scene = kScene, .settle = 1.1},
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
