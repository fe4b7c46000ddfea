#include "game/activities/makeup/makeup_play.h"

namespace game {
namespace {

using Do = PlayStep::Do;

constexpr const char* kScene = "MakeupView";

constexpr PlayStep use(const char* tool) {
    return {.act = Do::TapPicture, .picture = tool, .scene = kScene, .settle = 0.5};
}
// A locked tool pushes the video screen; the simulated video plays to the end and the tool is
// free 0.1 s after the scene is back.
constexpr PlayStep unlock(const char* tool) {
    return {.act = Do::TapPicture, .picture = tool, .scene = "LoadingVideo", .settle = 1.0};
}
constexpr PlayStep back{.scene = kScene, .settle = 0.5};
// A page change keeps the panel busy for 1 s.
constexpr PlayStep nextPage{
    .act = Do::TapRightmost, .picture = "PanelNext.png", .scene = kScene, .settle = 1.1};

constexpr PlayStep kMakeup[] = {
    use("MV_PanelTool_1.png"),
    use("MV_PanelTool_1.png"),
    use("MV_PanelTool_2.png"),
    nextPage,
    use("MV_PanelTool_3.png"),
    use("MV_PanelTool_4.png"),
    use("MV_PanelTool_4.png"),
    nextPage,
    use("MV_PanelTool_5.png"),
    unlock("MV_PanelTool_6.png"),
    back,
    use("MV_PanelTool_6.png"),
    nextPage,
    unlock("MV_PanelTool_7.png"),
    back,
    use("MV_PanelTool_7.png"),
    use("MV_PanelTool_7.png"),
    use("MV_PanelTool_7.png"),
    unlock("MV_PanelTool_8.png"),
    back,
    use("MV_PanelTool_8.png"),
    nextPage,
    unlock("MV_PanelTool_9.png"),
    back,
    use("MV_PanelTool_9.png"),
    unlock("MV_PanelTool_10.png"),
    back,
    // The celebration comes 2 s after the last tool's change, 0.4 s after its tap.
    {.act = Do::TapPicture,
     .picture = "MV_PanelTool_10.png",
     .scene = kScene,
     .settle = 3.0,
     .shot = "MakeupView_done"},
    {.act = Do::TapPicture,
     .picture = "setting_Back.png",
     .scene = "DressupView",
     .settle = 2.2,
     .shot = "DressupView_next"},
};

}  // namespace

PlayPath makeupPlay() { return kMakeup; }

}  // namespace game
