#include "game/activities/photoshoot/photoshoot_play.h"

namespace game {
namespace {

using Do = PlayStep::Do;

constexpr vel::Vec2 kSwipe[] = {{600, 500}, {300, 500}};
// Up the wheel a little more than a unit a frame: past the largest zoom in 2 s.
constexpr vel::Vec2 kWheelUp[] = {{484, 110}, {484, 260}};

constexpr PlayStep kPhotoshoot[] = {
    // The first change comes 5 s after the scene is built.
    {.scene = "Photoshoot", .settle = 3.0, .shot = "Photoshoot_autochange"},
    {.act = Do::Drag,
     .points = kSwipe,
     .seconds = 0.3,
     .scene = "Photoshoot",
     .settle = 0.6,
     .shot = "Photoshoot_swipe"},
    {.act = Do::TapPicture,
     .picture = "setting_CameraView.png",
     .scene = "Photoshoot",
     .settle = 1.5,
     .shot = "Photoshoot_camera"},
    {.act = Do::Drag,
     .points = kWheelUp,
     .seconds = 2.0,
     .scene = "Photoshoot",
     .settle = 0.3,
     .shot = "Photoshoot_zoom"},
    {.act = Do::TapPicture,
     .picture = "PSV_Camera_button.png",
     .scene = "Photoshoot",
     .settle = 2.3,
     .shot = "Photoshoot_photo"},
    {.act = Do::TapPicture, .picture = "setting_Save.png", .scene = "Photoshoot", .settle = 1.2},
    {.act = Do::TapPicture, .picture = "setting_Share.png", .scene = "Photoshoot", .settle = 1.2},
    {.act = Do::TapPicture,
     .picture = "setting_Right.png",
     .scene = "Photoshoot",
     .settle = 1.2,
     .shot = "Photoshoot_closed"},
    {.act = Do::TapPicture,
     .picture = "setting_Back.png",
     .scene = "CarDecoration",
     // The car takes input (the tour's back key) 2 s after it is built.
     .settle = 2.2,
     .shot = "Photoshoot_next"},
};

}  // namespace

PlayPath photoshootPlay() { return kPhotoshoot; }

}  // namespace game
