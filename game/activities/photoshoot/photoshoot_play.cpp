#include "game/activities/photoshoot/photoshoot_play.h"

#include "game/activities/photoshoot/photoshoot.h"

namespace game {
namespace {

using Do = PlayStep::Do;

constexpr vel::Vec2 kSwipe[] = {{600, 500}, {300, 500}};

// Up the wheel as it stands on this screen, one move a frame: past the largest zoom in 2 s.
bool zoomToFull(PlayDriver& d) {
    vel::Scene* scene = d.runningScene();
    auto* p = scene && !scene->getChildren().empty()
                  ? dynamic_cast<Photoshoot*>(scene->getChildren().front().get())
                  : nullptr;
    if (!p || !p->isCameraMode()) return false;
    vel::Node* wheel = p->wheel();
    vel::Rect box = wheel->getBoundingBox();
    vel::Vec2 up[] = {p->convertToWorldSpace({box.getMidX(), box.getMinY() + 4}),
                      p->convertToWorldSpace({box.getMidX(), box.getMaxY() - 4})};
    d.drag(up, 2.0);
    return p->couple()->getScale() == Photoshoot::kMaxZoom;
}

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
    {.act = Do::Run, .run = &zoomToFull, .scene = "Photoshoot", .settle = 0.3, .shot = "Photoshoot_zoom"},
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
