#include "engine/core/log.h"
#include "engine/runtime/director.h"
#include "engine/scene/render_texture.h"
#include "game/bridge/bridge_class.h"
#include "game/bridge/host.h"
#include "game/bridge/picture_write.h"
#include "game/globals/globals.h"

namespace game {
namespace {

// The running scene, as it stands, into a picture of the design size; null when there is
// no scene or no picture.
vel::RefPtr<vel::RenderTexture> captureRunningScene(vel::Scene* scene) {
    vel::Director* director = vel::Director::getInstance();
    // The design area, whichever way it stands: the picture covers it from its centre.
    vel::Size area = director->getWinSize();
    vel::RefPtr<vel::RenderTexture> picture = vel::RenderTexture::create(int(area.width), int(area.height));
    if (!scene || !picture) return nullptr;
    picture->setPosition(area.width / 2, area.height / 2);
    // The picture is taken unsqueezed, whatever vertical scale the scene runs at.
    float scaleY = scene->getScaleY();
    scene->setScaleY(1.0f);
    picture->begin();
    picture->drawNode(scene);
    // Drawn on a worker; the one that encodes it waits for its pixels.
    picture->endInBackground();
    scene->setScaleY(scaleY);
    return picture;
}

void openShare() { callHost(AppActivityClassName, "openShare", "()V"); }

// Never destroyed: a share still being written at exit is not reported to a host that may
// already be gone.
PictureWrite& shareWrite() {
    static PictureWrite* write = new PictureWrite;
    return *write;
}

}  // namespace

void BridgeClass::shareImage() {
    const std::string path = shareImagePath();
    vel::logFormat("%s", path.c_str());
    vel::Scene* scene = vel::Director::getInstance()->getRunningScene();
    if (!scene) vel::logLine("shareImage: no running scene to capture");
    vel::RefPtr<vel::RenderTexture> picture = captureRunningScene(scene);
    // Nothing to write: the host is asked to share all the same, at once.
    if (!picture) {
        shareWrite().finish();
        openShare();
        return;
    }
    // The host hears of the share at a fixed time after the tap, on the director's clock (the
    // tap may lead to another scene meanwhile), once the worker has encoded and written the
    // picture. A failed write is logged and the host is asked to share all the same.
    shareWrite().start(picture, path, [path](bool written) {
        if (!written) vel::logFormat("shareImage: %s not written", path.c_str());
        openShare();
    });
}

}  // namespace game
