#include "engine/core/log.h"
#include "engine/runtime/director.h"
#include "engine/scene/render_texture.h"
#include "game/bridge/bridge_class.h"
#include "game/bridge/host.h"
#include "game/globals/globals.h"

namespace game {
namespace {

// The running scene, as it stands, into a picture of the design size saved at path.
void captureRunningScene(const std::string& path) {
    vel::Director* director = vel::Director::getInstance();
    vel::Scene* scene = director->getRunningScene();
    // The design area, whichever way it stands: the picture covers it from its centre.
    vel::Size area = director->getWinSize();
    vel::RefPtr<vel::RenderTexture> picture = vel::RenderTexture::create(int(area.width), int(area.height));
    if (picture) picture->setPosition(area.width / 2, area.height / 2);
    if (scene && picture) {
        // The picture is taken unsqueezed, whatever vertical scale the scene runs at.
        float scaleY = scene->getScaleY();
        scene->setScaleY(1.0f);
        picture->begin();
        picture->drawNode(scene);
        picture->end();
        scene->setScaleY(scaleY);
    }
    vel::logFormat("%s", path.c_str());
    // A failed save is logged by the render texture; the host is asked to share all the same.
    if (!scene)
        vel::logLine("shareImage: no running scene to capture");
    else if (picture)
        picture->saveToFile(path);
}

}  // namespace

void BridgeClass::shareImage() {
    captureRunningScene(shareImagePath());
    callHost(AppActivityClassName, "openShare", "()V");
}

}  // namespace game
