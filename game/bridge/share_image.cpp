#include "engine/core/log.h"
#include "game/app/globals.h"
#include "game/bridge/bridge_class.h"
#include "game/bridge/host.h"

namespace game {

void BridgeClass::shareImage() {
    std::string path = shareImagePath();
    vel::logFormat("%s", path.c_str());
    callHost(AppActivityClassName, "openShare", "()V");
}

}  // namespace game
