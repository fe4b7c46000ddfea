/*
 * Keeps one process-wide design size, starting at 768 x 1024, that scenes copy into their content
 * size, and derives short class names for logs from run-time type information.
 */
#include "engine/scene/scene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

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

std::string typeName(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Template arguments go first because they may hold "::" themselves: ns::Box<ns::Item> becomes
    // ns::Box, then Box.
    if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

std::string sceneClassName(const Scene& scene) {
    // The exact type is compared, so a class derived from Scene keeps its own name even with
    // children.
    if (typeid(scene) == typeid(Scene) && !scene.getChildren().empty())
        return typeName(*scene.getChildren().front());
    return typeName(scene);
}

}  // namespace vel
