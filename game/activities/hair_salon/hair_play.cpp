#include "game/activities/hair_salon/hair_play.h"

namespace game {
namespace {

using Do = PlayStep::Do;

constexpr const char* kSalon = "hairSalon";
// The tools scale in for 0.3 s; a tap before that is ignored.
constexpr double kPageSettle = 0.5;

// Strokes over the hair, in design units (portrait).
constexpr vel::Vec2 kShowerOnCrown[] = {{250, 760}, {400, 820}, {560, 760}, {400, 700}, {250, 700}};
constexpr vel::Vec2 kTowelStroke[] = {{230, 640}, {300, 600}};
// A rounded fringe above the brows; the sides stay long.
constexpr vel::Vec2 kScissorsCut[] = {{210, 665}, {400, 705}, {590, 665}};
constexpr vel::Vec2 kBlowFromAbove[] = {{330, 1000}, {470, 1000}};
constexpr vel::Vec2 kCurlerStroke[] = {{200, 640}, {400, 700}, {600, 640}, {400, 600}, {200, 560}};
constexpr vel::Vec2 kColourStroke[] = {{210, 700}, {400, 780}, {590, 700},
                                       {590, 560}, {400, 640}, {210, 560}};

constexpr PlayStep nextPage() {
    return {.act = Do::TapRightmost, .picture = "PanelNext.png", .scene = kSalon, .settle = kPageSettle};
}
constexpr PlayStep pick(const char* tool) {
    return {.act = Do::TapPicture, .picture = tool, .scene = kSalon, .settle = 0.1};
}
constexpr PlayStep stroke(std::span<const vel::Vec2> points, double seconds, double settle,
                          const char* shot = nullptr) {
    return {.act = Do::Drag,
            .points = points,
            .seconds = seconds,
            .scene = kSalon,
            .settle = settle,
            .shot = shot};
}

constexpr PlayStep kHairSalon[] = {
    // The hood swings over the head and the hair hangs straight.
    {.act = Do::TapPicture,
     .picture = "HV_HairTreatment_PanelTool.png",
     .scene = kSalon,
     .settle = 1.5,
     .shot = "hairSalon_treatment"},
    nextPage(),
    pick("Spa_Shower_PanelTool.png"),
    stroke(kShowerOnCrown, 1.5, 0.3, "hairSalon_wet"),
    pick("Spa_Towel_PanelTool.png"),
    stroke(kTowelStroke, 0.5, 0.2),
    nextPage(),
    nextPage(),
    pick("HV_Scissor.png"),
    // The last pieces are still falling.
    stroke(kScissorsCut, 0.8, 0.1, "hairSalon_cut"),
    nextPage(),
    pick("HV_blower.png"),
    stroke(kBlowFromAbove, 0.6, 0.3),
    nextPage(),
    pick("HV_CURLER.png"),
    stroke(kCurlerStroke, 1.2, 0.2),
    nextPage(),
    pick("HV_Color_bottle.png"),
    stroke(kColourStroke, 1.5, 0.5, "hairSalon_styled"),
    // The spa takes input 2 s after it is built.
    {.act = Do::TapPicture, .picture = "setting_Back.png", .scene = "SpaView", .settle = 2.2},
};

}  // namespace

PlayPath hairSalonPlay() { return kHairSalon; }

}  // namespace game
