#include "game/activities/car/car_play.h"

namespace game {
namespace {

using Do = PlayStep::Do;

constexpr PlayStep kCarDecoration[] = {
    {.act = Do::TapPicture, .picture = "CD_PanelTool_1.png", .scene = "CarDecoration", .settle = 1.0},
    {.act = Do::TapRightmost, .picture = "PanelNext.png", .scene = "CarDecoration", .settle = 0.8},
    // A locked tool pushes the video screen; the simulated video plays to the end.
    {.act = Do::TapPicture,
     .picture = "CD_PanelTool_2.png",
     .scene = "LoadingVideo",
     .settle = 1.0,
     .shot = "LoadingVideo"},
    {.scene = "CarDecoration", .settle = 0.5},
    {.act = Do::TapPicture, .picture = "CD_PanelTool_2.png", .scene = "CarDecoration", .settle = 1.0},
    {.act = Do::TapRightmost, .picture = "PanelNext.png", .scene = "CarDecoration", .settle = 0.8},
    {.act = Do::TapPicture, .picture = "CD_PanelTool_3.png", .scene = "LoadingVideo", .settle = 1.0},
    {.scene = "CarDecoration", .settle = 0.5},
    // The next button comes up 2 s after the last decoration lands (0.4 s after its tap).
    {.act = Do::TapPicture,
     .picture = "CD_PanelTool_3.png",
     .scene = "CarDecoration",
     .settle = 3.0,
     .shot = "CarDecoration_decorated"},
    // The show at its sparkle, half-way through.
    {.act = Do::TapPicture,
     .picture = "setting_Back.png",
     .scene = "CarView",
     .settle = 9.0,
     .shot = "CarView"},
};

}  // namespace

PlayPath carDecorationPlay() { return kCarDecoration; }

}  // namespace game
