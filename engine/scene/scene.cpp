#include "engine/scene/scene.h"

namespace vel {

namespace {
Size& designSizeSlot() {
    static Size size{768, 1024};
    return size;
}
}  // namespace

Size designSize() { return designSizeSlot(); }
void setDesignSize(Size size) { designSizeSlot() = size; }

RefPtr<Scene> Scene::create() { return vel::create<Scene>(); }

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setContentSize(designSize());
}

bool Scene::init() {
    setContentSize(designSize());
    return true;
}

}  // namespace vel
