#include "engine/runtime/director.h"
#include "game/bridge/host_events.h"
#include "game/globals/globals.h"

namespace game {

// The host may press back on its own thread; ending the program belongs to the engine's
// thread, which also owns keyBackPopupAction.
void callBackOnKeyBack() {
    vel::Director::getInstance()->postToMainThread([] {
        if (keyBackPopupAction == -1) vel::Director::getInstance()->end();
    });
}

}  // namespace game
